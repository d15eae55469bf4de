#pragma once
// Recorder: records the play of an app, from its next frame on, into a PlayRecord: what the run
// starts with (taken when the recorder is made, before the first frame), then every frame's time and
// screen, the raw input events reported to the app (through InputSystem::Observe), the levels that
// come in with their seeds, the outcomes and FrameCheck of every frame as it ends.
//
//     replay::Recorder recorder(app);   // before the first frame
//     ... run frames (a backend, a bot, a person) ...
//     recorder.Save("play.json");

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Ref.h"
#include "game/replay/FrameCheck.h"
#include "game/replay/PlayRecord.h"

namespace engine {
class App;
}
class FreshStart;

namespace replay {

class Recorder {
public:
    explicit Recorder(engine::App& app);
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // What was recorded up to the last frame that ended (events for later frames are left out).
    PlayRecord Record() const;
    // The last frame's values, for a caller that compares them itself.
    const FrameCheck::Values& LastValues() const { return last_; }
    // Writes the record to `path`; throws std::runtime_error naming the file when it cannot.
    void Save(const std::string& path) const;

private:
    void BeginFrame();
    void EndFrame();

    engine::App& app_;
    PlayRecord record_;
    FrameCheck check_;
    FrameCheck::Values last_{};
    // The frame whose input step comes next: events reported now are first seen in it.
    std::int64_t inputFrame_ = 1;
    engine::Ref<FreshStart> level_;
    bool won_ = false;
    bool lost_ = false;
    engine::ScopedConnection begin_, input_, end_, events_;
};

} // namespace replay
