/*
 * Checks how a table of named preferences, loaded from an asset file, keeps its cache and the
 * stored preferences in step. The fixture points Prefs at a temporary folder, and LoadTable writes
 * a table as JSON and loads it. Tests then call Initialize, which stores missing defaults and
 * fills the cache that the getters read, and go on to sets and look-ups by identifier. Both the
 * store and PrefsManager::Instance are static state, so the tests have to set them up and let them
 * go.
 */
#include <gtest/gtest.h>

#include "engine/core/Asset.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Resources.h"
#include "prefs/TempFolder.h"
#include "quorvel/core/prefs/PrefsManager.h"
#include "scene/SceneTestSupport.h"

namespace {

using engine::Prefs;
using engine::Resources;
using Quorvel::Managers::PrefsManager;

class PrefsManagerTest : public scene_tests::TempAssets {
protected:
    PrefsManagerTest() {
        Prefs::UseFolder(prefsFolder.Path());
        engine::RegisterType<PrefsManager>();
    }
    // A destructor's body runs before its members are destroyed, so the store is closed while
    // prefsFolder still exists.
    ~PrefsManagerTest() override { Prefs::Close(); }

    // Writes the table's file and loads it afresh, as a new run of the game would.
    PrefsManager& LoadTable(const std::string& fields, const std::string& path = "Managers/Prefs.asset") {
        // Destroying the loaded asset makes the next Load read the new file instead of finding the
        // old object. A reference from an earlier call with the same path dangles from here on.
        if (engine::AssetExists(path)) engine::Object::DestroyImmediate(Resources::LoadAsset(path));
        Write(path, R"({"type": "Quorvel.Managers.PrefsManager", "fields": )" + fields + "}");
        return *Resources::Load<PrefsManager>(path);
    }

    testing_support::TempFolder prefsFolder;
};

TEST_F(PrefsManagerTest, ANewInstallationStoresTheDefaultsAndLaterRunsKeepTheStoredValues) {
    PrefsManager& first = LoadTable(R"({"StringPrefs": [{"PrefName": "string1", "DefaultValue": "hello"}],
                                         "FloatPrefs": [{"PrefName": "float1", "DefaultValue": 0.5}],
                                         "IntPrefs": [{"PrefName": "int1", "DefaultValue": 3}]})");
    EXPECT_EQ(first.GetInt(PrefIntID::int1), 0) << "a get before Initialize reads the empty cache";
    EXPECT_FALSE(Prefs::HasKey("int1"));

    first.Initialize();
    EXPECT_EQ(Prefs::GetString("string1"), "hello");
    EXPECT_EQ(Prefs::GetFloat("float1"), 0.5f);
    EXPECT_EQ(Prefs::GetInt("int1"), 3);
    EXPECT_EQ(first.GetString(PrefStringID::string1), "hello");
    EXPECT_EQ(first.GetFloat(PrefFloatID::float1), 0.5f);
    EXPECT_EQ(first.GetInt(PrefIntID::int1), 3);

    first.SetInt(PrefIntID::int1, 7);
    first.SetString(PrefStringID::string1, "changed");
    EXPECT_EQ(Prefs::GetInt("int1"), 7) << "a set writes through to the store";
    EXPECT_EQ(Prefs::GetString("string1"), "changed");

    PrefsManager& next = LoadTable(R"({"StringPrefs": [{"PrefName": "string1", "DefaultValue": "new default"}],
                                        "FloatPrefs": [{"PrefName": "float1", "DefaultValue": 9.5}],
                                        "IntPrefs": [{"PrefName": "int1", "DefaultValue": 100}]})");
    next.Initialize();
    EXPECT_EQ(next.GetInt(PrefIntID::int1), 7) << "the stored value wins over a changed default";
    EXPECT_EQ(next.GetString(PrefStringID::string1), "changed");
    // No one ever set float1, so 0.5 can only come from the default that the first Initialize
    // stored; the new default 9.5 is ignored.
    EXPECT_EQ(next.GetFloat(PrefFloatID::float1), 0.5f);
}

TEST_F(PrefsManagerTest, ARepeatedPrefNameIsSetFromOneStoredValueAndLookUpsReachTheFirstEntry) {
    PrefsManager& table = LoadTable(R"({"IntPrefs": [{"PrefName": "int1", "DefaultValue": 1},
                                                     {"PrefName": "int1", "DefaultValue": 2}]})");
    table.Initialize();
    EXPECT_EQ(table.IntPrefs[0].GetIntValue(), 1);
    EXPECT_EQ(table.IntPrefs[1].GetIntValue(), 1) << "the first entry stored its default before the second was read";

    table.SetInt(PrefIntID::int1, 5);
    EXPECT_EQ(table.IntPrefs[0].GetIntValue(), 5);
    // A set changes the cache of the first matching entry only, so the second still holds the 1 it
    // read during Initialize.
    EXPECT_EQ(table.IntPrefs[1].GetIntValue(), 1);
    EXPECT_EQ(table.GetInt(PrefIntID::int1), 5);
}

TEST_F(PrefsManagerTest, AnIdentifierThatNamesNoEntryFailsAndWritesNothing) {
    PrefsManager& table = LoadTable(R"({"IntPrefs": [{"PrefName": "Int1", "DefaultValue": 1}]})");
    table.Initialize();
    try {
        table.SetInt(PrefIntID::int1, 4);
        FAIL() << "names are compared exactly, so Int1 is not int1";
    } catch (const engine::MissingReference& error) {
        EXPECT_STREQ(error.what(), R"(PrefsManager Managers/Prefs.asset: IntPrefs has no entry named "int1")");
    }
    EXPECT_FALSE(Prefs::HasKey("int1"));
    // The file gives no FloatPrefs or StringPrefs, so these look-ups meet empty lists and throw as
    // well.
    EXPECT_THROW(table.GetFloat(PrefFloatID::float1), engine::MissingReference);
    EXPECT_THROW(table.GetString(PrefStringID::string1), engine::MissingReference);
    EXPECT_THROW(table.GetInt(static_cast<PrefIntID>(4)), engine::MissingReference) << "a value without a name";
}

TEST_F(PrefsManagerTest, InstanceIsTheFirstTableInitialisedUntilItIsGone) {
    PrefsManager& first = LoadTable(R"({})", "Managers/A.asset");
    PrefsManager& second = LoadTable(R"({})", "Managers/B.asset");
    // Instance is static, and a live table left in it would keep its place, so it is emptied
    // before the first Initialize.
    PrefsManager::Instance = nullptr;
    first.Initialize();
    second.Initialize();
    EXPECT_EQ(PrefsManager::Instance.Get(), &first);
    engine::Object::DestroyImmediate(&first);
    // The destroyed table reads as null instead of dangling, which lets the next Initialize claim
    // the place.
    EXPECT_EQ(PrefsManager::Instance.Get(), nullptr);
    second.Initialize();
    EXPECT_EQ(PrefsManager::Instance.Get(), &second);
    PrefsManager::Instance = nullptr;
}

} // namespace
