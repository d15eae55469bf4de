// Threads that post work to the main thread and write to the log while frames run. These run in the
// plain and sanitizer suites, and under ThreadSanitizer by scripts/test-threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/backends/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/runtime/App.h"

namespace {

using engine::App;

constexpr int kThreads = 4;
constexpr int kPostsEach = 500;

TEST(MainThreadInbox, PostsFromSeveralThreadsWhileFramesRunEachRunOnceInOrderPerThread) {
    App app;
    engine::HeadlessBackend backend(app);
    // Touched on the main thread only, by the posted calls: no lock, so a call run elsewhere is a race.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> started{0};
    std::atomic<int> framesRun{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++started;
            // In batches, each after another frame has run, so posting and draining overlap.
            for (int i = 0; i < kPostsEach; ++i) {
                if (i % 100 == 0)
                    while (framesRun.load() < i / 100) std::this_thread::yield();
                engine::PostToMainThread([&seen, t, i] { seen[static_cast<std::size_t>(t)].push_back(i); });
            }
        });
    int frames = 0;
    const auto total = [&] {
        std::size_t count = 0;
        for (const auto& list : seen) count += list.size();
        return count;
    };
    while (total() < std::size_t(kThreads * kPostsEach) && frames < 100000) {
        backend.RunFrames(1);
        framesRun = ++frames;
    }
    for (std::thread& thread : threads) thread.join();
    backend.RunFrames(1);
    ASSERT_EQ(started.load(), kThreads);
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        const auto& list = seen[static_cast<std::size_t>(t)];
        ASSERT_EQ(list.size(), std::size_t(kPostsEach)) << "every call ran once";
        for (int i = 0; i < kPostsEach; ++i) ASSERT_EQ(list[static_cast<std::size_t>(i)], i) << "in the order posted";
    }
}

TEST(ThreadSafeLog, LinesWrittenFromSeveralThreadsAreEachDeliveredWholeOnce) {
    engine::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) engine::Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    // The main thread attaches and detaches sinks meanwhile, as tests and tools do.
    for (int i = 0; i < 50; ++i) {
        engine::ScopedConnection sink = engine::Log::AddSink([](const engine::LogLine&) {});
    }
    for (std::thread& thread : threads) thread.join();
    const std::vector<std::string> texts = capture.Texts();
    ASSERT_EQ(texts.size(), std::size_t(kThreads * 200));
    for (int t = 0; t < kThreads; ++t) {
        int next = 0;
        for (const std::string& text : texts) {
            if (text.rfind("thread " + std::to_string(t) + " ", 0) != 0) continue;
            EXPECT_EQ(text, "thread " + std::to_string(t) + " line " + std::to_string(next++));
        }
        EXPECT_EQ(next, 200);
    }
}

} // namespace
