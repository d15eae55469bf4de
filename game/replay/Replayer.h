#pragma once
// Replayer: plays a recorded play back into an app from its first frame: it gives each frame the
// recorded time (through the backend's frame-time source, NextFrameTime), the recorded screen, and
// reports the recorded input events before the frames they were first seen in, then compares what
// this run does with the record, frame by frame. The app must be made afresh, with nothing run yet:
// the replayer sets the preferences and the generator the recording started with. Once the last
// recorded frame has run it asks the app to quit.
//
//     replay::Replayer replayer(app, replay::ReadPlayRecord(text, path));
//     headless.SetFrameTimes([&](double) { return replayer.NextFrameTime(); });
//     while (!replayer.Done()) headless.RunFrames(1);
//     replay::Replayer::Report report = replayer.Compare();

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "game/replay/PlayRecord.h"
#include "game/replay/Recorder.h"

namespace engine {
class App;
}

namespace replay {

class Replayer {
public:
    Replayer(engine::App& app, PlayRecord record);
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    // The time of the next frame (1/60 s once the recording's frames are all played).
    double NextFrameTime();
    // Whether every recorded frame has run.
    bool Done() const;
    std::int64_t Frames() const { return record_.Frames(); }
    const PlayRecord& Recorded() const { return record_; }
    // This run's own record so far.
    PlayRecord Replayed() const { return recorder_->Record(); }

    struct Report {
        bool same = false;
        std::int64_t frames = 0;           // frames compared
        std::int64_t firstDifference = 0;  // the first frame whose check differs; 0 when none does
        std::string text;                  // one line: what matched or where it went apart
    };
    // How this run compares with the record, so far.
    Report Compare() const;

private:
    void ApplyScreen();
    void Feed();

    engine::App& app_;
    PlayRecord record_;
    std::unique_ptr<Recorder> recorder_;
    std::int64_t timed_ = 0;       // frames given a time
    std::size_t nextEvent_ = 0;
    std::size_t nextScreen_ = 0;
    engine::ScopedConnection screen_, feed_, end_;
};

} // namespace replay
