// Files that are missing or damaged, as a broken download leaves them: a sound or a picture is left
// out where it is used, with an error naming it; any other broken file fails the load that needs it,
// naming the file at fault; and nothing a failed load made stays behind, even when the load that
// asked for it goes on without it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"
#include "engine/ui/Image.h"
#include "scene/SceneTestSupport.h"

namespace scene_tests {
namespace {

using testing::HasSubstr;

// A data asset with a reference that may be left out and one that may not.
class Catalogue : public DataAsset {
    ENGINE_OBJECT(Catalogue, DataAsset, "Tests.Catalogue")
public:
    Ref<Settings> optional;
    Ref<Settings> required;
    static void Bind(TypeBuilder<Catalogue>& type) {
        type.Field("optional", &Catalogue::optional).NoneWhenBroken("the entry is left out").Field("required", &Catalogue::required);
    }
};

class BrokenFiles : public TempAssets {
protected:
    BrokenFiles() { RegisterType<Catalogue>(); }

    // Builds a scene document, returning the error it fails with.
    std::string SceneError(const std::string& text, std::string* brokenFile = nullptr) {
        Scene& scene = app.GetWorld().CreateScene("Broken", "scenes/Broken.scene");
        try {
            BuildScene(ParseJson(text, "scenes/Broken.scene"), scene, "scenes/Broken.scene");
        } catch (const LoadError& error) {
            if (brokenFile) *brokenFile = error.BrokenFile();
            return error.what();
        }
        return {};
    }

    LogCapture log;
};

TEST_F(BrokenFiles, ASoundOrAPictureThatCannotBeReadIsLeftOutWithAnErrorNamingIt) {
    Write("sounds/Cut.wav", "RIFF\x24\x08\x00\x00WAVEfmt ");
    Write("ui/Gone.asset", R"({"type": "Engine.Sprite", "fields": {"texture": {"asset": "ui/Gone.png"}}})");
    Scene& scene = app.GetWorld().CreateScene("Menu", "scenes/Menu.scene");
    const BuiltObjects built = BuildScene(ParseJson(R"({"objects": [
        {"name": "Button", "transform": {"type": "Engine.UI.RectTransform"},
         "components": [{"type": "Engine.UI.Image", "fields": {"sprite": {"asset": "ui/Gone.asset"}}}]},
        {"name": "Speaker", "components": [{"type": "Engine.AudioSource", "fields": {"clip": {"asset": "sounds/Cut.wav"}}}]}
    ]})", "scenes/Menu.scene"), scene, "scenes/Menu.scene");

    ASSERT_EQ(built.roots.size(), 2u);
    EXPECT_EQ(built.roots[0]->GetComponent<ui::Image>()->GetSprite(), nullptr);
    EXPECT_EQ(built.roots[1]->GetComponent<AudioSource>()->GetClip().Get(), nullptr);
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u) << testing::PrintToString(errors);
    EXPECT_THAT(errors[0], HasSubstr("cannot load asset 'ui/Gone.asset'"));
    EXPECT_THAT(errors[0], HasSubstr("ui/Gone.png: cannot read the file"));
    EXPECT_THAT(errors[0], HasSubstr("it is drawn as a plain rectangle"));
    EXPECT_THAT(errors[1], HasSubstr("sounds/Cut.wav"));
    EXPECT_THAT(errors[1], HasSubstr("that sound stays silent"));
}

TEST_F(BrokenFiles, AnyOtherBrokenFileFailsTheLoadNamingTheFileAtFault) {
    Write("data/Outer.asset", R"({"type": "Tests.Settings", "fields": {"next": {"asset": "data/Inner.asset"}}})");
    Write("data/Inner.asset", R"({"type": "Tests.Settings", "fields": {"delay": )");
    std::string broken;
    const std::string error = SceneError(R"({"objects": [
        {"name": "Holder", "components": [{"type": "Tests.Everything", "fields": {"settings": {"asset": "data/Outer.asset"}}}]}
    ]})", &broken);
    EXPECT_THAT(error, HasSubstr("cannot load asset 'data/Outer.asset'"));
    EXPECT_EQ(broken, "data/Inner.asset") << "the message names the file a player would have to replace";

    SceneError(R"({"objects": [{"name": "Holder", "components": [{"type": "Tests.Everything", "fields": {"count": "x"}}]}]})",
               &broken);
    EXPECT_EQ(broken, "") << "a fault in the document being read is that document's";

    Scenes({{"scenes/Cut.scene", R"({"objects": [)"}});
    const AsyncOperation load = SceneManager::LoadSceneAsync("Cut");
    app.Frame(1.0 / 60.0);
    EXPECT_TRUE(load.HasError());
    EXPECT_EQ(load.FailedFile(), "scenes/Cut.scene");
}

TEST_F(BrokenFiles, AnAssetLeftOutTakesWhatItHalfLoadedWithIt) {
    Write("data/Catalogue.asset", R"({"type": "Tests.Catalogue", "fields": {"optional": {"asset": "data/Entry.asset"}}})");
    // The entry joins the store before its fields are read; its own reference then fails.
    Write("data/Entry.asset", R"({"type": "Tests.Settings", "fields": {"delay": 4, "next": {"asset": "data/Gone.asset"}}})");
    const Catalogue* catalogue = Resources::Load<Catalogue>("data/Catalogue.asset");
    EXPECT_EQ(catalogue->optional.Get(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "data/Gone.asset: cannot read the file"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "the entry is left out"));
    EXPECT_THROW(Resources::Load<Settings>("data/Entry.asset"), LoadError) << "a half-read entry was kept";

    Write("data/Strict.asset", R"({"type": "Tests.Catalogue", "fields": {"required": {"asset": "data/Entry.asset"}}})");
    try {
        Resources::Load<Catalogue>("data/Strict.asset");
        ADD_FAILURE() << "a reference that may not be left out loaded without its asset";
    } catch (const LoadError& error) {
        EXPECT_EQ(error.BrokenFile(), "data/Gone.asset");
    }
}

} // namespace
} // namespace scene_tests
