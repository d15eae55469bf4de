/*
 * Checks how a sound device is put in place, started and stopped, using a fake device that pulls
 * the mix on its own thread and the SDL device on SDL's dummy driver. The slot starts a device
 * with a format and a render callback; the device's thread then calls back while the test thread
 * changes sources. What the device saw returns through the atomics in Seen, which tests poll with
 * WaitFor because the two threads run at their own pace. Stopping must be complete when the call
 * returns: no callback may come after it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/backends/AudioDevice.h"
#include "engine/backends/SdlAudioDevice.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"

using namespace audio_support;

namespace {

// What a test device saw, kept beyond the device's life.
struct Seen {
    std::atomic<int> calls{0};
    std::atomic<float> loudest{0.0f};
    std::atomic<bool> shutDown{false};
    // Needs no atomic: Start writes it before the pulling thread is created, and that thread never
    // touches it.
    engine::AudioFormat format;
};

// Pulls on a thread of its own, as a sound card's driver would.
class ThreadDevice final : public engine::AudioDevice {
public:
    ThreadDevice(Seen& seen, bool fails = false) : seen_(seen), fails_(fails) {}
    // Destroying a std::thread that is still joinable ends the program, so the destructor has to
    // join. Shutdown may already have run by then; its joinable check makes a second call
    // harmless.
    ~ThreadDevice() override { Shutdown(); }
    bool Start(const engine::AudioFormat& format, RenderCallback render, void* user, std::string& error) override {
        seen_.format = format;
        if (fails_) {
            error = "the card is unplugged";
            return false;
        }
        // Must be set before the thread starts, or the loop could see false and end without one
        // pull.
        running_ = true;
        // The thread outlives this call, so the format, callback and user pointer are captured by
        // value; only seen_ refers to something outside, which must outlive the device.
        thread_ = std::thread([this, format, render, user] {
            std::vector<float> buffer(std::size_t(format.bufferFrames) * 2);
            while (running_) {
                render(user, buffer.data(), format.bufferFrames);
                // Load, compare and store are not one atomic step, which is enough here because
                // this thread is the only writer.
                seen_.loudest = std::max(seen_.loudest.load(), Peak(buffer));
                ++seen_.calls;
                // Far shorter than the sound in a buffer (1024 frames at 48 kHz last about 21 ms),
                // so the mix can run ahead of real time and the tests need not wait long.
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        return true;
    }
    void Shutdown() override {
        // The order matters: clear the flag, wait for the last callback to finish, and only then
        // report. shutDown being true therefore means the callback is no longer running.
        running_ = false;
        if (thread_.joinable()) thread_.join();
        seen_.shutDown = true;
    }
    std::string Name() const override { return "thread"; }

private:
    Seen& seen_;
    bool fails_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

template <class Done>
bool WaitFor(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asks once more after the last sleep, so a condition that comes true during it still counts.
    // The wait gives up after 2000 sleeps, two seconds or a little more.
    return done();
}

TEST(AudioDeviceSlot, ADevicePlaysTheMixAndSilenceTakesOverAgain) {
    engine::App app;
    engine::HeadlessBackend headless(app);
    auto& slot = app.Subsystem<engine::AudioDeviceSlot>();
    auto& audio = engine::AudioSystem::Current();
    EXPECT_EQ(slot.Device(), nullptr);
    EXPECT_FALSE(audio.HasExternalOutput());

    Seen seen;
    std::string error;
    ASSERT_TRUE(slot.Use(std::make_unique<ThreadDevice>(seen), error)) << error;
    EXPECT_TRUE(audio.HasExternalOutput());
    EXPECT_EQ(seen.format.sampleRate, 48000);
    EXPECT_EQ(seen.format.channels, 2);
    EXPECT_LE(seen.format.bufferFrames, 1024);
    auto* source = engine::SceneObject::Create("Source")->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Create("hum", Sine(220.0f, 0.5f, 0.5f)));
    source->SetLoop(true);
    source->Play();
    // The tone peaks at 0.5; a threshold of 0.4 shows that it is really heard without demanding
    // the exact peak.
    EXPECT_TRUE(WaitFor([&] { return seen.loudest > 0.4f; }));

    slot.UseSilence();
    EXPECT_TRUE(seen.shutDown);
    EXPECT_FALSE(audio.HasExternalOutput());
    source->Stop();
    headless.RunFrames(2);  // the frame loop drains the mixer again
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioDeviceSlot, ADeviceThatCannotStartLeavesSilenceAndSaysWhy) {
    engine::App app;
    Seen seen;
    std::string error;
    auto& slot = app.Subsystem<engine::AudioDeviceSlot>();
    // The device's own error text has to reach the caller unchanged, and the slot must not keep a
    // device that failed to start.
    EXPECT_FALSE(slot.Use(std::make_unique<ThreadDevice>(seen, true), error));
    EXPECT_EQ(error, "the card is unplugged");
    EXPECT_EQ(slot.Device(), nullptr);
    EXPECT_FALSE(engine::AudioSystem::Current().HasExternalOutput());
}

TEST(AudioDeviceSlot, AnAppEndingWhileItsDevicePullsStopsTheDeviceFirst) {
    // Declared outside the inner block because the device writes to it until the App's destruction
    // has stopped the thread.
    Seen seen;
    {
        engine::App app;
        std::string error;
        ASSERT_TRUE(app.Subsystem<engine::AudioDeviceSlot>().Use(std::make_unique<ThreadDevice>(seen), error));
        engine::SceneObject::Create("Source")->AddComponent<engine::AudioSource>()->PlayOneShot(
            engine::AudioClip::Create("hum", Sine(220.0f, 0.5f, 2.0f)));
        // Waits until the device is truly pulling, so that the App is torn down in the middle of
        // rendering.
        ASSERT_TRUE(WaitFor([&] { return seen.calls > 3; }));
    }
    EXPECT_TRUE(seen.shutDown);
}

// A driver already named in the environment is kept, since setenv is told not to overwrite.
TEST(SdlAudioDevice, PullsOnSdlsThreadInBuffersOfAtMost1024Frames) {
    // SDL's dummy driver needs no sound card and calls back at the pace of real time.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    struct Pulled {
        std::atomic<int> calls{0};
        std::atomic<int> largest{0};
    } pulled;
    engine::SdlAudioDevice device;
    std::string error;
    // Captures nothing; the counters arrive through the user pointer given to Start.
    const auto render = [](void* user, float* out, int frames) {
        auto& p = *static_cast<Pulled*>(user);
        std::fill(out, out + frames * 2, 0.0f);
        p.largest = std::max(p.largest.load(), frames);
        ++p.calls;
    };
    ASSERT_TRUE(device.Start(engine::AudioDeviceSlot::Format(), render, &pulled, error)) << error;
    EXPECT_TRUE(WaitFor([&] { return pulled.calls > 2; }));
    device.Shutdown();
    const int calls = pulled.calls;
    // At 48 kHz a buffer of 1024 frames lasts about 21 ms, so a device still running would call
    // back at least once within 50 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pulled.calls, calls);
    EXPECT_GT(pulled.largest, 0);
    EXPECT_LE(pulled.largest, 1024);
}

} // namespace
