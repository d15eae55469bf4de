/*
 * Checks that a transform class with extra fields keeps its kind and values when it is saved,
 * loaded, cloned or overridden in a placed template, and that bad input is reported with its
 * place. A small derived transform supplies one plain member and one property whose setter can
 * refuse a value. Scene text goes through the temporary assets folder and the scene manager, while
 * field bindings are tried directly on live objects. The last test covers module registration.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/FieldPath.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/scene/Serializer.h"
#include "scene/SceneTestSupport.h"

namespace scene_tests {
namespace {

using testing::HasSubstr;

// A transform that carries more, as a UI rectangle does: a plain member and a checked property.
class Anchored : public Transform {
    ENGINE_OBJECT(Anchored, Transform, "Tests.Anchored")
public:
    Vector2 pivot{0.5f, 0.5f};
    float GetWidth() const { return width_; }
    // Refuses before changing anything, so a rejected width leaves both the old value and the
    // write count as they were.
    void SetWidth(float width) {
        if (width < 0) throw std::invalid_argument("A width cannot be negative");
        width_ = width;
        ++widthWrites;
    }
    // Counts accepted writes. It is not bound, so it is neither saved nor loaded, and a count of 1
    // on a loaded or cloned object means the setter ran once on that object.
    int widthWrites = 0;

    static void Bind(TypeBuilder<Anchored>& type) {
        type.Field("pivot", &Anchored::pivot).Property("width", &Anchored::GetWidth, &Anchored::SetWidth);
    }

private:
    float width_ = 100;
};

class TransformKinds : public TempAssets {
protected:
    // The type must be registered before a file names it, or loading would report an unknown type.
    TransformKinds() { RegisterType<Anchored>(); }
    HeadlessBackend backend{app};
};

TEST_F(TransformKinds, ADerivedTransformIsSavedByTypeNameAndLoadedAndClonedAsItsKind) {
    Scene& scene = app.GetWorld().CreateScene("Panels");
    app.GetWorld().SetActiveScene(scene);
    SceneObject* root = SceneObject::Create("Root", &scene);
    SceneObject* panel = SceneObject::CreateWith<Anchored>("Panel", &root->GetTransform());
    auto& anchored = static_cast<Anchored&>(panel->GetTransform());
    anchored.pivot = {0, 1};
    anchored.SetWidth(240);
    anchored.SetLocalPosition({1, 2, 0});
    // A reference from the root to its own child, used at the end to see that a clone points at
    // its own panel and not at the original one.
    root->AddComponent<Everything>()->object = panel;

    const std::string text = SaveScene(scene);
    // The derived fields follow the base ones. Rotation and scale were left at their defaults and
    // do not appear.
    EXPECT_THAT(text, HasSubstr(R"("transform": {
            "type": "Tests.Anchored",
            "position": [1.0, 2.0, 0.0],
            "pivot": [0.0, 1.0],
            "width": 240.0
          })"));
    Scenes({{"scenes/Panels.scene", text}});
    // Loaded additively because the first scene has to stay: its root is cloned further down.
    Scene& loaded = SceneManager::System().LoadSceneNow("Panels", LoadSceneMode::Additive);
    SceneObject& again = loaded.RootObjects()[0]->GetTransform().GetChild(0).GetSceneObject();
    auto* read = dynamic_cast<Anchored*>(&again.GetTransform());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->pivot, Vector2(0, 1));
    EXPECT_EQ(read->GetWidth(), 240);
    EXPECT_EQ(read->widthWrites, 1) << "loading ran the setter";
    EXPECT_EQ(read->GetLocalPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(again.GetComponent<Anchored>(), read) << "found like any component";
    EXPECT_EQ(SaveScene(loaded), text);

    SceneObject* copy = app.GetWorld().Clone(*root);
    auto* cloned = dynamic_cast<Anchored*>(&copy->GetTransform().GetChild(0));
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->pivot, Vector2(0, 1));
    EXPECT_EQ(cloned->GetWidth(), 240);
    EXPECT_EQ(cloned->widthWrites, 1) << "cloning wrote through the setter";
    EXPECT_EQ(copy->GetComponent<Everything>()->object.Get(), &cloned->GetSceneObject());
}

// The template's width of 50 is replaced by 80. Keys starting with "transform." reach the
// transform's fields, while a bare key such as "layer" belongs to the object. Saving writes the
// width back as an override under the same key.
TEST_F(TransformKinds, OverridesOfAPlacedTemplateWriteTheDerivedFieldsThroughTheirSetters) {
    Write("templates/Panel.template",
          R"({"object": {"name": "Panel", "transform": {"type": "Tests.Anchored", "width": 50}}})");
    Scenes({{"scenes/Menu.scene",
             R"({"objects": [{"template": "templates/Panel.template",
                 "overrides": {"transform.width": 80, "transform.pivot": [1, 0], "layer": 5}}]})"}});
    Scene& scene = SceneManager::System().LoadSceneNow("Menu");
    SceneObject& panel = *scene.RootObjects()[0];
    auto& anchored = dynamic_cast<Anchored&>(panel.GetTransform());
    EXPECT_EQ(anchored.GetWidth(), 80);
    EXPECT_EQ(anchored.pivot, Vector2(1, 0));
    EXPECT_EQ(panel.GetLayer(), 5);
    EXPECT_THAT(SaveScene(scene), HasSubstr(R"("transform.width": 80.0)"));
}

// The first string labels the case in a failure. The message leaves out the file name, which the
// check puts in front of it.
struct BadKind {
    const char* what;
    const char* scene;
    const char* message;
};

TEST_F(TransformKinds, BadTransformsAndRefusedValuesNameTheFileAndPlace) {
    const BadKind cases[] = {
        {"not a transform", R"({"objects": [{"name": "A", "transform": {"type": "Tests.Everything"}}]})",
         "objects[0].transform.type: 'Tests.Everything' is not a transform type that can be made"},
        {"unknown kind", R"({"objects": [{"name": "A", "transform": {"type": "Tests.None"}}]})",
         "objects[0].transform.type: unknown type 'Tests.None'"},
        {"member of another kind", R"({"objects": [{"name": "A", "transform": {"width": 3}}]})",
         "objects[0].transform.width: unexpected member; a transform has \"type\", \"position\", \"rotation\", "
         "\"scale\""},
        {"value the setter refuses",
         R"({"objects": [{"name": "A", "transform": {"type": "Tests.Anchored", "width": -1}}]})",
         "objects[0].transform.width: A width cannot be negative"},
        {"read-only property", R"({"objects": [{"name": "A", "transform": {"worldPosition": [1, 2, 3]}}]})",
         "objects[0].transform.worldPosition: 'worldPosition' is read-only"},
    };
    for (const BadKind& bad : cases) {
        SCOPED_TRACE(bad.what);
        Scenes({{"scenes/Bad.scene", bad.scene}});
        // A bad scene does not throw here; the load runs during the next frame and leaves its
        // message in the operation.
        AsyncOperation op = SceneManager::LoadSceneAsync("Bad", LoadSceneMode::Additive);
        backend.RunFrames(1);
        EXPECT_THAT(op.Error(), HasSubstr(std::string("scenes/Bad.scene: ") + bad.message));
    }
}

TEST_F(TransformKinds, BindingsNameWhatIsMissing) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject::Create("Arm", root->GetTransform())->AddComponent<Everything>()->numbers = {1, 2};
    // Finds the object by path, then the component by type, then the field. Indices count from 0,
    // so this is the element holding 2.
    FieldBinding count(*root, "Arm", Everything::StaticType(), "numbers[1]");
    count.Set(7);
    EXPECT_EQ(count.Get<int>(), 7);
    // The cases fail at successive stages: no such object, no such component, then a field path
    // that is unknown, out of range, goes into a plain number or is malformed. The constructor
    // itself throws, so no half-made binding results.
    const struct {
        const char* path;
        const TypeInfo* type;
        const char* field;
        const char* message;
    } cases[] = {
        {"Leg", &Everything::StaticType(), "count", "'Root' has no descendant 'Leg'"},
        {"Arm", &Anchored::StaticType(), "width", "'Arm' has no Tests.Anchored"},
        {"Arm", &Everything::StaticType(), "weight", "Tests.Everything has no field 'weight'"},
        {"Arm", &Everything::StaticType(), "numbers[2]", "index 2 is past the end (2 elements)"},
        {"Arm", &Everything::StaticType(), "count.x", "'count' is neither a record nor a map"},
        {"Arm", &Everything::StaticType(), "count[", "malformed path; an index is written [0]"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.field);
        try {
            FieldBinding(*root, bad.path, *bad.type, bad.field);
            ADD_FAILURE() << "bound";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), bad.message);
        }
    }
    EXPECT_THROW(count.Set(1.5f), std::invalid_argument) << "a float into an int";
    root->GetTransform().SetLocalPosition({5, 0, 0});
    // The arm sits at its parent's origin, so moving the root to x = 5 moves the arm's world
    // position there too.
    FieldBinding world(*root, "Arm", Transform::StaticType(), "worldPosition");
    EXPECT_EQ(world.Get<Vector3>(), Vector3(5, 0, 0)) << "a read-only property reads";
    try {
        world.Set(Vector3(1, 1, 1));
        ADD_FAILURE() << "a read-only property was written";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "'worldPosition' is read-only");
    }
    // Destroying the root takes the arm with it. The binding made earlier must notice that its
    // target is gone and refuse the write.
    Object::DestroyImmediate(root);
    EXPECT_FALSE(count.IsBound());
    EXPECT_THROW(count.Set(1), std::invalid_argument);
}

int registrations = 0;
void RegisterCounted() { ++registrations; }

// The same function is handed in twice but runs once, so code that needs a module can register it
// without asking whether that was already done.
TEST(Modules, AModuleRegistersItsTypesOnceHoweverOftenItIsHandedIn) {
    const App app;
    RegisterModule(&RegisterCounted);
    RegisterModule(&RegisterCounted);
    EXPECT_EQ(registrations, 1);
    EXPECT_NE(TypeRegistry::Find("Engine.BoxCollider"), nullptr) << "the app's start registered the engine's modules";
}

} // namespace
} // namespace scene_tests
