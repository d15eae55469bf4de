/*
 * Loads scenes that place a small template and checks what each placement becomes, how it is saved
 * again, and that the template itself stays out of the running world. The fixture writes the
 * template into the temporary assets folder; a test then writes a scene that refers to it, loads
 * it through the scene manager and compares live objects, saved text and the journal. The journal
 * is shared by the whole process, so old entries must be taken before a test reads its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"
#include "engine/scene/Template.h"
#include "scene/SceneTestSupport.h"
#include "support/Journal.h"

namespace scene_tests {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::TakeJournal;

// The muzzle's component refers to ids 1 and 2, so a copy of this tree must turn them into its own
// root and its own component. The recorder sits on the root alone, which is why a placement gives
// one pair of journal entries and not two.
constexpr const char* kGun = R"({"object": {"id": 1, "name": "Gun",
    "components": [{"id": 2, "type": "Tests.Everything", "fields": {"count": 1, "label": "gun"}}, {"type": "Tests.Recorder"}],
    "children": [{"id": 3, "name": "Muzzle", "transform": {"position": [0, 0, 1]},
                  "components": [{"type": "Tests.Everything", "fields": {"other": {"ref": 2}, "object": {"ref": 1}}}]}]}})";

// The first placement has id 11 and overrides values by path; the second overrides nothing and
// gives its child the scene id 12. Aimer refers to both, while the overridden entry refers to id
// 10, which is the scene's and not the template's.
constexpr const char* kRange = R"({"objects": [
    {"id": 10, "name": "Target"},
    {"template": "templates/Gun.template", "id": 11, "overrides": {
        "name": "Left", "transform.position": [-2, 0, 0], "components[0].fields.count": 7,
        "components[0].fields.pair[1]": 5, "components[0].fields.colors._TopColor": [0, 1, 0, 1], "children[0].name": "Tip",
        "children[0].components[0].fields.entries": [{"key": "k", "target": {"ref": 10}}]}},
    {"template": "templates/Gun.template", "ids": {"children[0]": 12}},
    {"name": "Aimer", "components": [{"type": "Tests.Everything", "fields": {"object": {"ref": 12}, "other": {"ref": 11}}}]}]})";

class Templates : public TempAssets {
protected:
    // The base class has been constructed by now, so the template is written into this test's own
    // folder. Taking the journal throws away whatever earlier tests in the same process left in
    // it.
    Templates() {
        RegisterType<testing_support::Recorder>();
        Write("templates/Gun.template", kGun);
        TakeJournal();
    }
    // A negative child means the object itself. The object picked must carry an Everything, since
    // the component is dereferenced at once.
    static Everything& Part(SceneObject& object, int child = -1) {
        SceneObject& at = child < 0 ? object : object.GetTransform().GetChild(child).GetSceneObject();
        return *at.GetComponent<Everything>();
    }
};

TEST_F(Templates, PlacementsCloneTheTemplateWithOverridesAndInnerReferencesOfTheirOwn) {
    Scenes({{"scenes/Range.scene", kRange}});
    Scene& scene = SceneManager::System().LoadSceneNow("Range");
    ASSERT_EQ(scene.RootObjects().size(), 4u);
    SceneObject& target = *scene.RootObjects()[0];
    SceneObject& left = *scene.RootObjects()[1];
    SceneObject& plain = *scene.RootObjects()[2];
    SceneObject& aimer = *scene.RootObjects()[3];

    EXPECT_EQ(left.GetName(), "Left");
    EXPECT_EQ(left.GetTransform().GetPosition(), Vector3(-2, 0, 0));
    EXPECT_EQ(Part(left).count, 7);
    EXPECT_EQ(Part(left).label, "gun") << "what the placement does not override comes from the template";
    EXPECT_EQ(Part(left).pair[1], 5);
    EXPECT_EQ(Part(left).colors.at("_TopColor"), Color::green) << "a map entry by name";
    EXPECT_EQ(left.GetTransform().GetChild(0).GetName(), "Tip");
    EXPECT_EQ(Part(left, 0).other.Get(), &Part(left)) << "inner references point into the placement";
    EXPECT_EQ(Part(left, 0).object.Get(), &left);
    ASSERT_EQ(Part(left, 0).entries.size(), 1u);
    EXPECT_EQ(Part(left, 0).entries[0].target.Get(), &target) << "override values use the scene's ids";

    EXPECT_EQ(plain.GetName(), "Gun");
    EXPECT_EQ(Part(plain).count, 1);
    EXPECT_EQ(plain.GetTransform().GetChild(0).GetName(), "Muzzle");
    EXPECT_EQ(Part(plain, 0).other.Get(), &Part(plain));
    EXPECT_EQ(Part(aimer).object.Get(), &plain.GetTransform().GetChild(0).GetSceneObject())
        << "reached through \"ids\"";
    EXPECT_EQ(Part(aimer).other.Get(), &Part(left)) << "an object's id stands for its component of the wanted type";

    // Two for each of the two placements and one for Aimer make five; counting the template's own
    // pair would make seven.
    EXPECT_EQ(app.GetWorld().FindObjectsOfType<Everything>(true).size(), 5u) << "the template's own objects are hidden";
    // The first two entries say Left and not Gun, so the name override was in place before Awake
    // ran.
    EXPECT_THAT(TakeJournal(), ElementsAre("Left:Awake", "Left:OnEnable", "Gun:Awake", "Gun:OnEnable"))
        << "the template itself is never notified";
}

TEST_F(Templates, SavingWritesPlacementsBackWithWhatDiffersIncludingChangesMadeInCode) {
    Scenes({{"scenes/Range.scene", kRange}});
    Scene& scene = SceneManager::System().LoadSceneNow("Range");
    // Changed after loading, on the placement without overrides, so the saved line for it cannot
    // have been carried over from the loaded text.
    Part(*scene.RootObjects()[2]).speed = 9;
    const std::string saved = SaveScene(scene);
    EXPECT_THAT(saved, HasSubstr(R"("template": "templates/Gun.template")"));
    EXPECT_THAT(saved, HasSubstr(R"("components[0].fields.count": 7)"));
    EXPECT_THAT(saved, HasSubstr(R"("components[0].fields.speed": 9.0)"));
    EXPECT_THAT(saved, HasSubstr(R"("children[0].name": "Tip")"));
    EXPECT_THAT(saved, testing::Not(HasSubstr(R"("label")"))) << "unchanged template values are not repeated";

    // The saved text is loaded under another name and saved once more. Equal text at the end means
    // a round trip loses and renumbers nothing.
    Scenes({{"scenes/Again.scene", saved}});
    Scene& again = SceneManager::System().LoadSceneNow("Again");
    EXPECT_EQ(Part(*again.RootObjects()[1], 0).entries[0].target.Get(), again.RootObjects()[0]);
    EXPECT_EQ(Part(*again.RootObjects()[3]).object.Get(),
              &again.RootObjects()[2]->GetTransform().GetChild(0).GetSceneObject());
    EXPECT_EQ(Part(*again.RootObjects()[2]).speed, 9.0f);
    EXPECT_EQ(SaveScene(again), saved);
}

TEST_F(Templates, ATemplateIsLoadedOnceAndClonedInCodeLikeAnyTree) {
    SceneObject* source = Resources::LoadTemplate("templates/Gun.template");
    EXPECT_EQ(Resources::LoadTemplate("templates/Gun.template"), source);
    EXPECT_EQ(*Resources::PathOf(*Resources::Load<Template>("templates/Gun.template")), "templates/Gun.template");
    SceneObject* copy = app.GetWorld().Clone(*source);
    EXPECT_EQ(Part(*copy, 0).other.Get(), &Part(*copy));
    // Loading the template left no entries; these two come from the clone, which keeps the name
    // Gun.
    EXPECT_THAT(TakeJournal(), ElementsAre("Gun:Awake", "Gun:OnEnable"));
    EXPECT_THAT(SaveTemplate(*copy), HasSubstr(R"("other": {"ref": 2})"));
}

TEST_F(Templates, AFieldReferringToATemplateGetsItsRoot) {
    Write("Managers/Levels.asset", R"({"type": "Tests.Settings", "fields": {}})");
    // Without a ref the asset stands for its root object; with ref 2 it stands for the component
    // that has id 2 in the template file. Both fields point into the shared template, not into a
    // copy, as the comparisons with LoadTemplate show.
    Scenes({{"scenes/Host.scene", R"({"objects": [{"name": "Host", "components": [{"type": "Tests.Everything",
        "fields": {"object": {"asset": "templates/Gun.template"}, "other": {"asset": "templates/Gun.template", "ref": 2}}}]}]})"}});
    Scene& scene = SceneManager::System().LoadSceneNow("Host");
    SceneObject* source = Resources::LoadTemplate("templates/Gun.template");
    EXPECT_EQ(Part(*scene.RootObjects()[0]).object.Get(), source);
    EXPECT_EQ(Part(*scene.RootObjects()[0]).other.Get(), source->GetComponent<Everything>());
    EXPECT_THAT(SaveScene(scene), HasSubstr(R"("object": {"asset": "templates/Gun.template"})"));
    EXPECT_THAT(SaveScene(scene), HasSubstr(R"("other": {"asset": "templates/Gun.template", "ref": 2})"));
}

} // namespace
} // namespace scene_tests
