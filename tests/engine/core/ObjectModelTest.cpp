/*
 * Exercises the scene object model inside a live App: references that outlive their targets,
 * component lookup, required components, refused arguments, cloning and child order. Small
 * component types declared here register themselves under a text name and, where they have state
 * to copy or a requirement, describe it in a static Bind. In the clone tests a value travels from
 * the original through the type's Copier callback, whose CloneMap decides whether a reference
 * moves to the copy or stays as it is. Objects are created without naming a world, so the
 * fixture's App has to exist first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime/App.h"
#include "support/Journal.h"

using engine::Object;
using engine::Ref;
using engine::SceneObject;
using testing::ElementsAre;

namespace {

class Probe : public engine::Component {
    ENGINE_OBJECT(Probe, engine::Component, "Tests.Probe")
public:
    int value = 0;
    Ref<SceneObject> target;
    static void Bind(engine::TypeBuilder<Probe>& type) {
        // Remap yields the copy when the target lies inside the cloned tree and the same object
        // when it lies outside. A plain assignment would leave the clone pointing into the
        // original tree.
        type.Copier([](Probe& clone, const Probe& original, const engine::CloneMap& map) {
            clone.value = original.value;
            clone.target = map.Remap(original.target.Get());
        });
    }
};

// The registered name has dots and differs from the C++ class name, so the display text test can
// tell which of the two is used.
class LevelRoot : public engine::Component {
    ENGINE_OBJECT(LevelRoot, engine::Component, "Quorvel.Managers.LevelRoot")
};

class Body : public engine::Component {
    ENGINE_OBJECT(Body, engine::Component, "Tests.Body")
};

class Mover : public engine::Component {
    ENGINE_OBJECT(Mover, engine::Component, "Tests.Mover")
public:
    // Makes AddComponent<Mover> put a Body on the object first, unless one is already there.
    static void Bind(engine::TypeBuilder<Mover>& type) { type.Requires<Body>(); }
};

class ObjectModel : public testing::Test {
protected:
    engine::App app;
};

// A component reports the name of its object, so a list of probes reads as a list of objects in
// lookup order.
std::vector<std::string> Names(const std::vector<Probe*>& probes) {
    std::vector<std::string> names;
    for (const Probe* probe : probes) names.push_back(probe->GetName());
    return names;
}

TEST_F(ObjectModel, RefReadsNoneOnceItsTargetIsDestroyedEvenWhenMemoryIsReused) {
    SceneObject* first = SceneObject::Create("First");
    const Ref<SceneObject> ref(first);
    const engine::ObjectId oldId = first->Id();
    // Held as a plain address because it is only compared after the object is gone, never
    // dereferenced.
    const void* oldAddress = first;
    Object::DestroyImmediate(first);
    // A dead ref reads as empty through the bool test, Get and comparison with nullptr; only going
    // through the arrow throws.
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_THROW((void)ref->GetName(), engine::MissingReference);

    // The freed slot and (most likely) the freed memory go to the next objects; neither revives the ref.
    bool sameAddressSeen = false;
    for (int i = 0; i < 64; ++i) {
        SceneObject* next = SceneObject::Create("Next");
        EXPECT_NE(next->Id(), oldId);
        sameAddressSeen |= static_cast<const void*>(next) == oldAddress;
    }
    EXPECT_FALSE(ref);
    (void)sameAddressSeen;  // allocator-dependent; the id check above holds either way
}

TEST_F(ObjectModel, ComponentLookupsFollowTheHierarchyOrder) {
    // Root ─┬─ A ── A1
    //       └─ B (inactive) ── B1
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", root->GetTransform());
    SceneObject* a1 = SceneObject::Create("A1", a->GetTransform());
    SceneObject* b = SceneObject::Create("B", root->GetTransform());
    SceneObject* b1 = SceneObject::Create("B1", b->GetTransform());
    // Probes are added against the hierarchy order, so a lookup that merely followed creation
    // order would give B1, A1, B, A, Root and fail.
    for (SceneObject* object : {b1, a1, b, a, root}) object->AddComponent<Probe>();
    // Two kinds of "off" are set up: B is inactive and takes B1 with it, while A stays active and
    // only its probe is disabled.
    b->SetActive(false);
    a->GetComponent<Probe>()->SetEnabled(false);

    std::vector<Probe*> found;
    // The child lookup leaves out inactive objects but keeps A's disabled probe. The list is
    // cleared between calls, so nothing here depends on whether a lookup appends or replaces.
    root->GetComponentsInChildren(found);
    EXPECT_THAT(Names(found), ElementsAre("Root", "A", "A1"));
    found.clear();
    root->GetComponentsInChildren(found, true);
    EXPECT_THAT(Names(found), ElementsAre("Root", "A", "A1", "B", "B1"));

    EXPECT_EQ(a->GetComponentInChildren<Probe>()->GetName(), "A") << "own object first";
    // B1 and B are both inactive, so the walk climbs to Root; with true it stops at B1 itself.
    EXPECT_EQ(b1->GetComponentInParent<Probe>()->GetName(), "Root") << "inactive objects are skipped";
    EXPECT_EQ(b1->GetComponentInParent<Probe>(true)->GetName(), "B1");
    found.clear();
    // The upward walk starts at the object itself and lists the nearest first.
    a1->GetComponentsInParent(found);
    EXPECT_THAT(Names(found), ElementsAre("A1", "A", "Root"));

    engine::World& world = app.GetWorld();
    // Stricter than the child lookup: A drops out for its disabled probe, B and B1 for being
    // inactive. A1 stays, because disabling a component does not affect the objects below it.
    EXPECT_THAT(Names(world.FindObjectsOfType<Probe>()), ElementsAre("Root", "A1"))
        << "active only: enabled components of active objects";
    EXPECT_THAT(Names(world.FindObjectsOfType<Probe>(true)), ElementsAre("Root", "A", "A1", "B", "B1"));
    EXPECT_EQ(world.FindObjectOfType<Probe>()->GetName(), "Root");
}

TEST_F(ObjectModel, RequiredComponentsAreAddedFirst) {
    SceneObject* object = SceneObject::Create("O");
    object->AddComponent<Mover>();
    // Three are the transform that the object starts with, the required Body and the Mover. The
    // assertion also guards the index on the next line.
    ASSERT_EQ(object->Components().size(), 3u);
    EXPECT_NE(dynamic_cast<Body*>(object->Components()[1].get()), nullptr);
    // A second Mover is allowed and finds the Body in place, so the count grows by one, from 3 to
    // 4.
    object->AddComponent<Mover>();
    EXPECT_EQ(object->Components().size(), 4u) << "a present requirement is not added again";
}

TEST_F(ObjectModel, DisplayTextIsObjectNameAndQualifiedType) {
    auto* root = SceneObject::Create("Root")->AddComponent<LevelRoot>();
    EXPECT_EQ(root->ToString(), "Root (Quorvel.Managers.LevelRoot)");
    // Compared by address: a lookup by name returns the very type object that StaticType gives.
    EXPECT_EQ(engine::TypeRegistry::Find("Quorvel.Managers.LevelRoot"), &LevelRoot::StaticType());
}

TEST_F(ObjectModel, BadArgumentsThrowInsteadOfCorrupting) {
    SceneObject* parent = SceneObject::Create("P");
    SceneObject* child = SceneObject::Create("C", parent->GetTransform());
    // The child already hangs below the parent, so this would close a loop in the hierarchy.
    EXPECT_THROW(parent->GetTransform().SetParent(&child->GetTransform()), std::invalid_argument);
    // Layers run from 0 to 31; 32 and -1 are the nearest values outside.
    EXPECT_THROW(parent->SetLayer(32), std::invalid_argument);
    EXPECT_THROW(parent->SetLayer(-1), std::invalid_argument);
    // A transform can be neither added a second time nor destroyed apart from its object.
    EXPECT_THROW(parent->AddComponent(engine::Transform::StaticType()), std::invalid_argument);
    EXPECT_THROW(Object::Destroy(&parent->GetTransform()), std::invalid_argument);
    EXPECT_THROW((void)parent->GetTransform().GetChild(1), std::out_of_range);
    // The refused SetParent left the hierarchy as it was.
    EXPECT_EQ(child->GetTransform().GetParent(), &parent->GetTransform());
}

TEST_F(ObjectModel, CloneCopiesTheTreeAndRemapsInnerReferences) {
    SceneObject* outside = SceneObject::Create("Outside");
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child", root->GetTransform());
    child->SetTag("Throwable");
    child->SetLayer(5);
    child->GetTransform().SetLocalPosition({1, 2, 3});
    auto* rootProbe = root->AddComponent<Probe>();
    rootProbe->value = 7;
    // One reference points into the cloned tree and the child's points out of it, which covers
    // both answers of Remap.
    rootProbe->target = child;
    auto* childProbe = child->AddComponent<Probe>();
    childProbe->target = outside;
    // Probe's copier does not touch the enabled flag, so finding it off on the copy shows that
    // cloning carries it separately.
    childProbe->SetEnabled(false);

    SceneObject* copy = app.GetWorld().Clone(*root);
    ASSERT_NE(copy, root);
    ASSERT_EQ(copy->GetTransform().ChildCount(), 1);
    SceneObject& copiedChild = copy->GetTransform().GetChild(0).GetSceneObject();
    EXPECT_EQ(copiedChild.GetName(), "Child");
    EXPECT_EQ(copiedChild.GetTag(), "Throwable");
    EXPECT_EQ(copiedChild.GetLayer(), 5);
    EXPECT_EQ(copiedChild.GetTransform().GetLocalPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(copy->GetComponent<Probe>()->value, 7);
    EXPECT_EQ(copy->GetComponent<Probe>()->target.Get(), &copiedChild) << "inside the tree: the clone";
    EXPECT_EQ(copiedChild.GetComponent<Probe>()->target.Get(), outside) << "outside the tree: unchanged";
    EXPECT_FALSE(copiedChild.GetComponent<Probe>()->IsEnabled());
}

// Awake checks that its partner already points at the copy, not the original.
class Checker : public engine::Component {
    ENGINE_OBJECT(Checker, engine::Component, "Tests.Checker")
public:
    // If Awake ran before the copiers, partner would still be empty and the flag would stay false.
    void Awake() override { sawPartner = partner.Get() != nullptr && partner.Get() != original; }
    Ref<Checker> partner;
    Checker* original = nullptr;
    bool sawPartner = false;
    static void Bind(engine::TypeBuilder<Checker>& type) {
        type.Copier([](Checker& clone, const Checker& source, const engine::CloneMap& map) {
            clone.partner = map.Remap(source.partner.Get());
            // Keeps the partner without remapping, so that Awake has the old object to compare
            // with. The flag itself is not copied, so a true on a clone comes from its own Awake.
            clone.original = source.partner.Get();
        });
    }
};

TEST_F(ObjectModel, CloneNotifiesOnlyOnceEveryReferenceIsInPlace) {
    SceneObject* root = SceneObject::Create("Root");
    auto* first = root->AddComponent<Checker>();
    auto* second = SceneObject::Create("Second", root->GetTransform())->AddComponent<Checker>();
    // The two point at each other, so whichever is copied first refers to one copied later.
    // Copying and waking them one at a time would fail for one of them.
    first->partner = second;
    second->partner = first;
    SceneObject* copy = app.GetWorld().Clone(*root);
    EXPECT_TRUE(copy->GetComponent<Checker>()->sawPartner);
    EXPECT_TRUE(copy->GetTransform().GetChild(0).GetSceneObject().GetComponent<Checker>()->sawPartner);
}

TEST_F(ObjectModel, ChildOrderAndPaths) {
    SceneObject* root = SceneObject::Create("Root");
    for (const char* name : {"A", "B", "C"}) SceneObject::Create(name, root->GetTransform());
    engine::Transform& transform = root->GetTransform();
    // Moves C to the front, turning A, B, C into C, A, B; index 1 is now A, which is where Deep
    // goes.
    transform.GetChild(2).SetAsFirstSibling();
    EXPECT_EQ(transform.GetChild(0).GetName(), "C");
    EXPECT_EQ(transform.GetChild(1).GetSiblingIndex(), 1);
    SceneObject::Create("Deep", transform.GetChild(1));
    // The path starts below the transform it is asked on, so Root is not part of it. A path that
    // leads nowhere gives null rather than an exception.
    ASSERT_NE(transform.Find("A/Deep"), nullptr);
    EXPECT_EQ(transform.Find("A/Missing"), nullptr);
}

} // namespace
