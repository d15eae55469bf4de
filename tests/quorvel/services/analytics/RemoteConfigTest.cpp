/*
 * Checks that a RemoteConfigGetter asks its variables to refresh, in list order, once when it is
 * initialized and again when a level load is raised on the event bus. One test loads variables
 * from JSON assets and confirms that a refresh leaves their authored values alone. The other uses
 * variables that write their names to a shared journal, which is emptied by each read, so a read
 * shows only the refreshes since the one before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Resources.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/services/analytics/ConfigVariable.h"
#include "quorvel/services/analytics/RemoteConfigGetter.h"
#include "scene/SceneTestSupport.h"
#include "support/Journal.h"

namespace remote_config_tests {

using engine::Resources;
using Quorvel::Managers::Events::EventManager;
using Quorvel::Managers::Events::LevelLoadedArgs;
using namespace Quorvel::Utility;
using testing::ElementsAre;
using testing_support::TakeJournal;

// Notes each refresh it is asked for.
class CountedVariable : public ConfigVariable {
    ENGINE_OBJECT(CountedVariable, ConfigVariable, "Tests.CountedVariable")
public:
    void GetFromRemote() override { testing_support::Journal().push_back(name); }
};

class RemoteConfigTest : public scene_tests::TempAssets {
protected:
    RemoteConfigTest() {
        // The asset files name their type as text, so the types have to be registered before the
        // first load.
        engine::RegisterType<BoolVariable>();
        engine::RegisterType<FloatVariable>();
        engine::RegisterType<IntVariable>();
        engine::RegisterType<CountedVariable>();
        bus.Initialize();
        getter = engine::SceneObject::Create("Config")->AddComponent<RemoteConfigGetter>();
    }
    EventManager bus;
    RemoteConfigGetter* getter = nullptr;
};

TEST_F(RemoteConfigTest, RefreshingKeepsTheAuthoredValues) {
    Write("Config/Sound.asset", R"({"type": "Quorvel.Utility.BoolVariable", "fields": {"name": "sound", "value": true}})");
    Write("Config/Speed.asset", R"({"type": "Quorvel.Utility.FloatVariable", "fields": {"name": "speed", "value": 2.5}})");
    Write("Config/Lives.asset", R"({"type": "Quorvel.Utility.IntVariable", "fields": {"name": "lives", "value": 3}})");
    auto* sound = Resources::Load<BoolVariable>("Config/Sound.asset");
    auto* speed = Resources::Load<FloatVariable>("Config/Speed.asset");
    auto* lives = Resources::Load<IntVariable>("Config/Lives.asset");
    getter->variables = {sound, speed, lives};
    getter->Initialize(bus);
    // The bus receives a pointer to this local object, which stays alive for the whole raise.
    LevelLoadedArgs args(0, 5, false, true, false);
    bus.InvokeEvent(EventTypes::LevelLoaded, &args);
    EXPECT_EQ(sound->name, "sound");
    EXPECT_TRUE(sound->value);
    EXPECT_EQ(speed->value, 2.5f);
    EXPECT_EQ(lives->value, 3);
}

TEST_F(RemoteConfigTest, EveryVariableIsAskedInOrderAtInitializeAndAtEachLevelLoad) {
    auto* first = engine::Asset::Create<CountedVariable>();
    auto* second = engine::Asset::Create<CountedVariable>();
    first->name = "first";
    second->name = "second";
    getter->variables = {first, second};
    // Empties the journal, which is shared state, so that entries from earlier work cannot mix
    // with the ones expected below.
    TakeJournal();
    getter->Initialize(bus);
    EXPECT_THAT(TakeJournal(), ElementsAre("first", "second"));
    bus.InvokeEvent(EventTypes::LevelLoaded);
    EXPECT_THAT(TakeJournal(), ElementsAre("first", "second"));

    // The list keeps its slot for the destroyed variable, which is why the error can name index 0.
    engine::Object::DestroyImmediate(first);
    try {
        getter->GetVariablesFromRemote();
        ADD_FAILURE() << "a missing variable went unnoticed";
    } catch (const engine::MissingReference& error) {
        EXPECT_STREQ(error.what(), "RemoteConfigGetter Config: variables[0] is not set");
    }
    // The exception leaves the loop at the first bad slot, so the second variable, though still
    // alive, is not reached.
    EXPECT_THAT(TakeJournal(), testing::IsEmpty()) << "the variables after it are not asked";
}

} // namespace remote_config_tests
