#pragma once
// Shared by the scene tests: a temporary assets folder, and component and asset types with a field
// of every kind. Their registrations and the folder's set-up are in SceneTestSupport.cpp, compiled once
// rather than in each test file.

#include <array>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/CallbackList.h"
#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/SceneManager.h"

namespace scene_tests {

using namespace engine;

enum class Flavor { Plain, Sweet, Sour };

struct Entry {
    std::string key;
    int count = 0;
    Ref<SceneObject> target;
    static void Bind(RecordBuilder<Entry>& record) {
        record.Field("key", &Entry::key).Field("count", &Entry::count).Field("target", &Entry::target);
    }
};

class Settings : public DataAsset {
    ENGINE_OBJECT(Settings, DataAsset, "Tests.Settings")
public:
    float delay = 1.0f;
    Flavor flavor = Flavor::Plain;
    Ref<Settings> next;
    static void Bind(TypeBuilder<Settings>& type);
};

class OtherSettings : public DataAsset {
    ENGINE_OBJECT(OtherSettings, DataAsset, "Tests.OtherSettings")
};

// A component with a field of every kind the registry knows.
class Everything : public Component {
    ENGINE_OBJECT(Everything, Component, "Tests.Everything")
public:
    bool flag = false;
    int count = 0;
    std::int64_t big = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string label;
    Flavor flavor = Flavor::Plain;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Vector2Int i2;
    Vector3Int i3;
    Quaternion turn;
    Color tint = Color::white;
    Rect area;
    LayerMask mask;
    AnimationCurve curve;
    std::vector<int> numbers;
    std::array<float, 3> triple{};
    int pair[2] = {0, 0};
    std::vector<Entry> entries;
    Entry single;
    Ref<SceneObject> object;
    Ref<Everything> other;
    Ref<Settings> settings;
    Ref<Transform> anchor;
    CallbackList onDone;
    std::map<std::string, Color> colors;
    std::vector<std::uint32_t> indices;

    // Refuses indices past 99, as a mesh refuses triangles past its vertices.
    void CheckLoaded() {
        for (std::uint32_t index : indices)
            if (index > 99)
                throw std::invalid_argument("index " + std::to_string(index) + " is past the last vertex (99)");
        ++checks;
    }
    int checks = 0;

    void Hit() { ++hits; }
    void Add(int amount) { hits += amount; }
    void Name(std::string text) { heard.push_back(text); }
    int hits = 0;
    std::vector<std::string> heard;

    static void Bind(TypeBuilder<Everything>& type);
};

// A folder of its own for each test's files; the assets root points at it while the test runs.
class TempAssets : public testing::Test {
protected:
    TempAssets();
    ~TempAssets() override;

    void Write(const std::string& path, const std::string& text) { WriteAssetText(path, text); }
    // Writes scene files and puts them in the build list.
    void Scenes(const std::vector<std::pair<std::string, std::string>>& files) {
        std::vector<std::string> paths;
        for (const auto& [path, text] : files) {
            Write(path, text);
            paths.push_back(path);
        }
        SceneManager::SetBuildList(paths);
    }

    App app;

private:
    std::filesystem::path folder_;
    std::string previous_;
};

} // namespace scene_tests
