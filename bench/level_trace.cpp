// level_trace: plays every shipped level headless as GameBot.h does, first steered (every level in
// turn from a fresh start), then each with a finger that never moves, and writes what the game did
// frame by frame as raw float bits: the runner's pose (its root, the steered model and the camera),
// the scale's tilt and balance, every item's position, and digests of the frame's 3D draw list (the
// first camera's, as the GL device would build it) and of its 2D overlay; then each level's outcome.
// Two builds that behave alike write the same file: run it before and after a change and compare.
//
//     level_trace --out before.trace   ...change, rebuild...   level_trace --out after.trace
//     cmp before.trace after.trace
//
// It prints one line per level play with its outcome, frames and a digest of its part of the trace.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "GameBot.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSystem.h"

namespace {

// FNV-1a over bytes.
class Digest {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 1099511628211ull;
    }
    template <class T>
    void AddValue(const T& value) {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return value_; }

private:
    std::uint64_t value_ = 1469598103934665603ull;
};

class Trace {
public:
    explicit Trace(std::ofstream& out) : out_(out) {}

    void Float(float value) { Word(std::bit_cast<std::uint32_t>(value)); }
    void Vector(const engine::Vector3& v) { Float(v.x), Float(v.y), Float(v.z); }
    void Rotation(const engine::Quaternion& q) { Float(q.x), Float(q.y), Float(q.z), Float(q.w); }
    void Word(std::uint64_t word) {
        line_ += fmt::format(" {:x}", word);
        digest_.AddValue(word);
    }
    void Text(const std::string& text) {
        line_ += " " + text;
        digest_.Add(text.data(), text.size());
    }
    void EndLine() {
        out_ << line_ << '\n';
        line_.clear();
    }
    // The digest of everything written since the last call.
    std::uint64_t TakeDigest() {
        const std::uint64_t value = digest_.Value();
        digest_ = {};
        return value;
    }

private:
    std::ofstream& out_;
    std::string line_;
    Digest digest_;
};

// The first camera's draw list: what each instance is drawn with (its batch's queue and sub-mesh) and
// its matrices and colour. Within a queue the order of batches, and of the instances in a batch, follows
// the addresses of shaders, materials and meshes, which differ from build to build; so the instances'
// digests are combined in an order of their own.
std::uint64_t DrawListDigest(engine::RenderQueue& queue) {
    engine::RenderSystem* system = engine::RenderSystem::Find();
    if (!system || system->Cameras().empty()) return 0;
    queue.Build(*system->Cameras().front(), *system);
    std::vector<std::uint64_t> instances;
    for (const engine::DrawBatch& batch : queue.Batches())
        for (std::uint32_t i = 0; i < batch.instanceCount; ++i) {
            Digest digest;
            digest.AddValue(batch.subMesh), digest.AddValue(batch.queue), digest.AddValue(batch.mirrored);
            digest.AddValue(queue.Instances()[batch.firstInstance + i]);
            instances.push_back(digest.Value());
        }
    std::sort(instances.begin(), instances.end());
    Digest digest;
    for (std::uint64_t instance : instances) digest.AddValue(instance);
    digest.AddValue(queue.Batches().size());
    digest.AddValue(queue.Culled());
    return digest.Value();
}

// The UI's overlay as the canvases fill it now.
std::uint64_t OverlayDigest(engine::DrawList2D& list) {
    list.Clear();
    engine::ui::CanvasSystem::Current().Build(list);
    Digest digest;
    for (const engine::Vertex2D& vertex : list.Vertices()) digest.AddValue(vertex);
    for (std::uint32_t index : list.Indices()) digest.AddValue(index);
    for (const engine::DrawCommand2D& command : list.Commands()) {
        digest.AddValue(command.clip), digest.AddValue(command.clipped);
        digest.AddValue(command.firstIndex), digest.AddValue(command.indexCount);
        digest.AddValue(command.texture != nullptr), digest.AddValue(command.material != nullptr);
    }
    return digest.Value();
}

void PlayAndTrace(bench::GameBot& bot, bool steer, Trace& trace, const std::string& play) {
    engine::RenderQueue queue;
    engine::DrawList2D overlay;
    bot.afterFrame = [&](int frame) {
        trace.Text(fmt::format("{} {}", play, frame));
        if (PathFollowerMove* move = bot.Move()) {
            trace.Vector(bot.Follower()->GetTransform().GetPosition());
            trace.Rotation(bot.Follower()->GetTransform().GetRotation());
            trace.Vector(move->GetTransform().GetPosition());
            trace.Rotation(move->GetTransform().GetRotation());
            trace.Float(bot.Scale()->currentfloat);
            trace.Float(bot.Scale()->Cubbies[1]->TotalMass - bot.Scale()->Cubbies[0]->TotalMass);
        }
        if (engine::Camera* camera = engine::Camera::Main()) {
            trace.Vector(camera->GetTransform().GetPosition());
            trace.Rotation(camera->GetTransform().GetRotation());
        }
        for (CollectableItem* item : engine::World::Current().FindObjectsOfType<CollectableItem>(true))
            trace.Vector(item->GetTransform().GetPosition());
        trace.Word(DrawListDigest(queue));
        trace.Word(OverlayDigest(overlay));
        trace.EndLine();
    };
    const bench::LevelResult result = bot.PlayLevel(steer);
    bot.afterFrame = {};
    trace.Text(fmt::format("{} {} after {} frames, caught mass", play, result.won ? "won" : "lost", result.frames));
    trace.Float(result.caughtMass);
    trace.EndLine();
    std::printf("%s: %s after %d frames, digest %016llx\n", play.c_str(), result.won ? "won" : "lost", result.frames,
                static_cast<unsigned long long>(trace.TakeDigest()));
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli("Plays every shipped level headless and writes what the game did, frame by frame", "level_trace");
    std::string path = "level.trace";
    cli.add_option("--out", path, "The trace file to write (default: level.trace)");
    int only = 0;
    cli.add_option("--levels", only, "Play only the first N levels (default: all)")->check(CLI::PositiveNumber);
    CLI11_PARSE(cli, argc, argv);
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "level_trace: cannot write %s\n", path.c_str());
        return 2;
    }
    engine::Log::SetConsoleEnabled(false);
    Trace trace(out);
    try {
        int levels = 0;
        {
            bench::GameBot bot;
            bot.Boot();
            levels = only > 0 ? std::min(only, bench::GameBot::ShippedLevels()) : bench::GameBot::ShippedLevels();
            for (int level = 0; level < levels; ++level)
                PlayAndTrace(bot, true, trace, fmt::format("steered level {}", level + 1));
        }
        for (int level = 0; level < levels; ++level) {
            bench::GameBot bot;
            engine::Prefs::SetInt("Level", level);
            bot.Boot();
            PlayAndTrace(bot, false, trace, fmt::format("idle level {}", level + 1));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "level_trace: %s\n", error.what());
        return 1;
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "level_trace: cannot write %s\n", path.c_str());
        return 2;
    }
    return 0;
}
