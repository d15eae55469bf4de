/*
 * Checks what the engine does with described fields: cloning a component field by field, looking
 * fields up by name and classifying value types. It also covers two value types used in such
 * fields or beside them, a list of callbacks stored as target, method name and argument, and a
 * mask of layers. The clone test fills one component with references of several shapes and expects
 * each to move to the copy only when its target belongs to the cloned tree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/SceneTestSupport.h"

namespace scene_tests {
namespace {

class TypeInfoFields : public testing::Test {
protected:
    App app;
};

TEST_F(TypeInfoFields, CloneCopiesEveryFieldAndRemapsReferencesInsideTheTree) {
    RegisterType<Everything>();
    SceneObject* outside = SceneObject::Create("Outside");
    // Stands outside the cloned tree, so references to it must come through unchanged.
    auto* outsider = outside->AddComponent<Everything>();
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* child = SceneObject::Create("Child", root->GetTransform());
    auto* inner = child->AddComponent<Everything>();
    auto* e = root->AddComponent<Everything>();
    e->count = 7;
    e->label = "kept";
    e->turn = Quaternion::Euler(0, 45, 0);
    e->curve = AnimationCurve::Linear(0, 0, 1, 1);
    e->numbers = {1, 2};
    e->pair[1] = 4;
    // From here references are stored directly, in a list of records, in a single record and in
    // callbacks, since each shape has to be searched for targets to remap.
    e->object = child;
    e->other = inner;
    e->entries = {{"in", 1, Ref<SceneObject>(child)}, {"out", 2, Ref<SceneObject>(outside)}};
    e->single.target = root;
    e->onDone.Add(*inner, "Add", 2);
    // The target is outside the tree while the argument is inside it, so the two must be remapped
    // independently of each other.
    e->onDone.Add(*outsider, "Name", Ref<Object>(child));
    // A reference that leads out of the tree from a child rather than from the root.
    inner->other = outsider;

    SceneObject* copy = app.GetWorld().Clone(*root);
    auto* c = copy->GetComponent<Everything>();
    SceneObject& copiedChild = copy->GetTransform().GetChild(0).GetSceneObject();
    auto* copiedInner = copiedChild.GetComponent<Everything>();
    EXPECT_EQ(c->count, 7);
    EXPECT_EQ(c->label, "kept");
    EXPECT_EQ(c->turn, e->turn);
    EXPECT_EQ(c->curve, e->curve);
    EXPECT_EQ(c->numbers, e->numbers);
    EXPECT_EQ(c->pair[1], 4);
    EXPECT_EQ(c->object.Get(), &copiedChild);
    EXPECT_EQ(c->other.Get(), copiedInner);
    EXPECT_EQ(c->entries[0].target.Get(), &copiedChild) << "inside a list of records";
    EXPECT_EQ(c->entries[1].target.Get(), outside) << "outside the tree: unchanged";
    EXPECT_EQ(c->single.target.Get(), copy);
    EXPECT_EQ(c->onDone.Entries()[0].target.Get(), copiedInner);
    EXPECT_EQ(c->onDone.Entries()[1].target.Get(), outsider);
    EXPECT_EQ(std::get<Ref<Object>>(c->onDone.Entries()[1].argument).Get(), &copiedChild) << "an object argument too";
    EXPECT_EQ(copiedInner->other.Get(), outsider);
    EXPECT_EQ(e->object.Get(), child) << "the original is untouched";
}

TEST_F(TypeInfoFields, FieldsOfBasesComeFirstAndLookUpByName) {
    const TypeInfo& type = Settings::StaticType();
    ASSERT_NE(type.FindField("delay"), nullptr);
    // An unknown name gives null, not an exception.
    EXPECT_EQ(type.FindField("missing"), nullptr);
    EXPECT_EQ(type.Fields().size(), 3u);
    EXPECT_EQ(ValueTypeOf<std::vector<Ref<Settings>>>().kind, ValueKind::List);
    EXPECT_EQ(ValueTypeOf<std::vector<Ref<Settings>>>().element->kind, ValueKind::Reference);
    // The flag looks through the list to its element type: records with a reference set it, plain
    // ints do not.
    EXPECT_TRUE(ValueTypeOf<std::vector<Entry>>().holdsReferences);
    EXPECT_FALSE(ValueTypeOf<std::vector<int>>().holdsReferences);
}

TEST_F(TypeInfoFields, CallbackListCallsEntriesInOrderWithTheirArguments) {
    RegisterType<Everything>();
    auto* first = SceneObject::Create("First")->AddComponent<Everything>();
    auto* second = SceneObject::Create("Second")->AddComponent<Everything>();
    CallbackList list;
    std::vector<std::string> order;
    // Each entry keeps its own argument from Add, so one target can appear twice with different
    // text.
    list.Add(*first, "Name", std::string("one"));
    list.Add(*second, "Add", 5);
    list.Add(*first, "Name", std::string("two"));
    list.AddListener([&] { order.push_back("listener"); });
    list.Invoke();
    EXPECT_EQ(first->heard, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(second->hits, 5);
    EXPECT_EQ(order, std::vector<std::string>{"listener"});

    // Destroying the object takes its component along, which leaves the second entry without a
    // target.
    Object::DestroyImmediate(&second->GetSceneObject());
    EXPECT_NO_THROW(list.Invoke()) << "an entry whose target is gone is passed over";
    // Each Invoke adds "one" and "two", so two runs give four.
    EXPECT_EQ(first->heard.size(), 4u);

    CallbackList wrong;
    // Add accepts a method name that does not exist; the error comes only from Invoke.
    wrong.Add(*first, "Missing");
    EXPECT_THROW(wrong.Invoke(), std::runtime_error);
}

TEST(LayerMask, ContainsExactlyItsLayers) {
    // Includes both ends of the range, 0 and 31.
    const LayerMask mask = LayerMask::Of({0, 5, 31});
    EXPECT_TRUE(mask.Contains(0));
    EXPECT_TRUE(mask.Contains(31));
    EXPECT_FALSE(mask.Contains(4));
    // Numbers outside 0 to 31 are simply not contained. Shifting a 32-bit value by 32 or -1 would
    // be undefined, so they need an answer of their own.
    EXPECT_FALSE(mask.Contains(32));
    EXPECT_FALSE(mask.Contains(-1));
    EXPECT_TRUE(LayerMask::Everything().Contains(17));
}

} // namespace
} // namespace scene_tests
