// The audio callback's promise: no allocation, no freeing and no blocking lock while it renders,
// whatever the main thread does at the same time. This program replaces the global allocation
// functions and the mutex and condition calls with counting ones that count only on a thread inside
// the mixer's Render; it is a program of its own so that no other test runs with them.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "../AudioTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"

namespace {

std::atomic<int> allocations{0};
std::atomic<int> frees{0};
std::atomic<int> locks{0};

void* Allocate(std::size_t size) {
    if (engine::InAudioRender()) ++allocations;
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (engine::InAudioRender()) ++allocations;
    const std::size_t align = static_cast<std::size_t>(alignment);
    if (void* memory = std::aligned_alloc(align, (size + align - 1) / align * align)) return memory;
    throw std::bad_alloc();
}

void Free(void* memory) {
    if (memory && engine::InAudioRender()) ++frees;
    std::free(memory);
}

template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using LockFn = int (*)(pthread_mutex_t*);
using WaitFn = int (*)(pthread_cond_t*, pthread_mutex_t*);
// Looked up at the first call, which libraries make while they load, long before any rendering.
LockFn realLock = nullptr;
WaitFn realWait = nullptr;

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { Free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { Free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { Free(memory); }

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
    if (engine::InAudioRender()) ++locks;
    if (!realLock) realLock = Real<LockFn>("pthread_mutex_lock");
    return realLock(mutex);
}

extern "C" int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
    if (engine::InAudioRender()) ++locks;
    if (!realWait) realWait = Real<WaitFn>("pthread_cond_wait");
    return realWait(condition, mutex);
}

namespace {

using namespace audio_support;

TEST(RenderThread, TheCountersSeeWhatARenderingThreadDoes) {
    const int allocationsBefore = allocations, freesBefore = frees, locksBefore = locks;
    {
        const engine::AudioRenderScope rendering;
        // Called as functions: a new-expression and its delete are a pair the compiler may drop.
        void* made = ::operator new(sizeof(int));
        ::operator delete(made);
        pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
        pthread_mutex_lock(&mutex);
        pthread_mutex_unlock(&mutex);
    }
    EXPECT_EQ(allocations - allocationsBefore, 1);
    EXPECT_EQ(frees - freesBefore, 1);
    EXPECT_EQ(locks - locksBefore, 1);
}

TEST(RenderThread, RendersWithoutAllocatingOrLockingWhileTheMainThreadPlays) {
    engine::App app;
    engine::AudioSystem& audio = engine::AudioSystem::Current();
    audio.SetExternalOutput(true);
    engine::AudioMixer* mixer = GameLikeMixer();
    auto* sounds = engine::SceneObject::Create("Sounds")->AddComponent<engine::AudioSource>();
    sounds->SetOutputAudioMixerGroup({mixer, "Sounds"});
    auto* music = engine::SceneObject::Create("Music")->AddComponent<engine::AudioSource>();
    music->SetOutputAudioMixerGroup({mixer, "Music"});
    music->SetClip(engine::AudioClip::Create("bed", Sine(220.0f, 0.2f, 0.5f)));
    music->SetLoop(true);
    engine::AudioClip* shot = engine::AudioClip::Create("shot", Sine(880.0f, 0.3f, 0.01f));

    std::atomic<bool> running{true};
    std::atomic<int> passes{0};
    std::atomic<float> loudest{0.0f};
    const int before = allocations + frees + locks;
    std::thread device([&] {
        std::vector<float> buffer(1024 * 2);
        const int sizes[] = {1024, 441, 256, 7};
        for (int pass = 0; running; ++pass) {
            audio.Render(buffer.data(), sizes[pass % 4]);
            loudest = std::max(loudest.load(), Peak(buffer));
            ++passes;
        }
    });
    for (int i = 0; i < 3000; ++i) {
        sounds->SetPitch(1.0f + float(i % 10) / 10.0f);
        sounds->PlayOneShot(shot, 0.5f);
        if (i % 50 == 0) music->Play();
        if (i % 70 == 0) music->Stop();
        mixer->SetFloat("MusicLowpass", i % 2 ? 100.0f : 5000.0f);
        mixer->SetFloat("SoundVolume", -float(i % 80));
        if (i % 500 == 0) shot = engine::AudioClip::Create("shot", Sine(660.0f + float(i), 0.3f, 0.01f));
        // Each round of changes meets the renderer mid-flight, as a frame's changes meet the device.
        for (const int seen = passes; passes == seen;) std::this_thread::yield();
    }
    running = false;
    device.join();

    EXPECT_EQ(allocations + frees + locks - before, 0) << allocations << " allocations, " << frees << " frees, " << locks
                                                       << " locks";
    EXPECT_GT(loudest.load(), 0.0f);
    EXPECT_EQ(audio.DroppedCommands(), 0u);
}

} // namespace
