// Cost of loading a level-sized scene (1,000 objects, three components each) from its file, against
// parsing the same file with the JSON library alone: with the order-keeping JSON the loader reads
// (the baseline), and with the library's plain JSON for comparison.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <unistd.h>

#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Json.h"
#include "engine/scene/SceneSystem.h"

namespace {

using namespace engine;

// Each Mover points at another object, so loading has references between objects to resolve as
// well as plain values to read.
class Mover : public Component {
    ENGINE_OBJECT(Mover, Component, "Bench.Mover")
public:
    float speed = 0;
    Vector3 direction;
    Ref<SceneObject> target;
    // The names bound here are the keys used in the generated "fields" objects, so a rename has to
    // be made in both places.
    static void Bind(TypeBuilder<Mover>& type) {
        type.Field("speed", &Mover::speed).Field("direction", &Mover::direction).Field("target", &Mover::target);
    }
};

class Tinted : public Component {
    ENGINE_OBJECT(Tinted, Component, "Bench.Tinted")
public:
    Color color = Color::white;
    std::string label;
    static void Bind(TypeBuilder<Tinted>& type) { type.Field("color", &Tinted::color).Field("label", &Tinted::label); }
};

class Scorer : public Component {
    ENGINE_OBJECT(Scorer, Component, "Bench.Scorer")
public:
    int points = 0;
    std::vector<int> steps;
    // Refers to a component, not an object, so the generated file gives each Mover an id of its
    // own.
    Ref<Mover> mover;
    static void Bind(TypeBuilder<Scorer>& type) {
        type.Field("points", &Scorer::points).Field("steps", &Scorer::steps).Field("mover", &Scorer::mover);
    }
};

constexpr const char* kPath = "scenes/Bench.scene";

// A folder with the generated scene, made once for the whole run and removed at its end.
struct BenchFolder {
    // The process id keeps two runs at the same time out of each other's folder. As a member
    // initializer this is set before the constructor body uses it.
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("scene-bench-" + std::to_string(::getpid()));

    BenchFolder() {
        std::filesystem::create_directories(path / "scenes");
        SetAssetRoot(path.string());
        RegisterType<Mover>();
        RegisterType<Tinted>();
        RegisterType<Scorer>();
        std::string objects;
        // Item i has object id 2i + 1 and its Mover has id 2i + 2, so no two ids clash. Targets
        // lie seven items ahead and wrap round: item 0 refers to id 15, which stands later in the
        // file, and item 995 to id 5, which stands earlier.
        for (int i = 0; i < 1000; ++i)
            objects += fmt::format(
                R"({}{{"id": {}, "name": "Item {}", "tag": "Throwable", "transform": {{"position": [{}, 0.5, {}], "rotation": [0, {}, 0]}},
  "components": [
    {{"id": {}, "type": "Bench.Mover", "fields": {{"speed": {}, "direction": [0, 0, 1], "target": {{"ref": {}}}}}}},
    {{"type": "Bench.Tinted", "fields": {{"color": [0.2, 0.4, 0.6, 1], "label": "item {}"}}}},
    {{"type": "Bench.Scorer", "fields": {{"points": {}, "steps": [1, 2, 3], "mover": {{"ref": {}}}}}}}]}})",
                i ? ",\n" : "", i * 2 + 1, i, i * 0.5, i * 1.5, i % 360, i * 2 + 2, 1.5 + i, ((i + 7) % 1000) * 2 + 1,
                i, i, ((i + 3) % 1000) * 2 + 2);
        WriteAssetText(kPath, "{\"objects\": [\n" + objects + "\n]}\n");
    }
    ~BenchFolder() {
        // With an error code the removal reports failure without throwing, which would end the
        // program from inside a destructor.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

// The local static is built on the first call, so the benchmarks share one folder, and each calls
// this before its timed loop to keep the file's creation out of the figures.
void Folder() { static const BenchFolder folder; }

void BM_LoadScene1000(benchmark::State& state) {
    Folder();
    App app;
    SceneSystem& scenes = app.Subsystem<SceneSystem>();
    scenes.SetBuildList({kPath});
    for (auto _ : state) {
        Scene& scene = scenes.LoadSceneNow(kPath, LoadSceneMode::Additive);
        // Unloading is left out of the time but has to happen in each pass, or the additively
        // loaded scenes would pile up.
        state.PauseTiming();
        scenes.UnloadScene(scene);
        state.ResumeTiming();
    }
    state.SetLabel("baseline:BM_ParseScene1000");
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMicrosecond);

void BM_ParseScene1000(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        // Reading the file is timed along with the parsing, as it is part of loading too.
        const std::string text = ReadAssetText(kPath);
        Json document = Json::parse(text);
        // Keeps the compiler from dropping a parse whose result is otherwise unused.
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_ParseScene1000)->Unit(benchmark::kMicrosecond);

void BM_ParseScene1000PlainJson(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        const std::string text = ReadAssetText(kPath);
        nlohmann::json document = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_ParseScene1000PlainJson)->Unit(benchmark::kMicrosecond);

} // namespace
