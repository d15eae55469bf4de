#pragma once
// AsyncOperation: a shared handle on a scene load or unload that finishes in a later frame. Frame
// routines poll IsDone() or simply wait for it:
//
//     AsyncOperation op = SceneManager::LoadSceneAsync("Level1", LoadSceneMode::Additive);
//     co_await op;                                  // or co_await WaitUntil{[op] { return op.IsDone(); }};
//     if (op.HasError()) ...
//
// An operation that fails is done too, with its error set, so a routine waiting for it goes on.

#include <memory>
#include <string>

#include "engine/runtime/Routine.h"

namespace engine {

class AsyncOperation {
public:
    // A finished operation without error.
    AsyncOperation();
    // An operation still running; the system that runs it calls Complete.
    static AsyncOperation Pending();

    bool IsDone() const { return state_->done; }
    // 0 while running, 1 once done.
    float Progress() const { return state_->done ? 1.0f : 0.0f; }
    bool HasError() const { return !state_->error.empty(); }
    const std::string& Error() const { return state_->error; }
    // The file at fault when the operation failed on a bad or missing file (LoadError::BrokenFile).
    const std::string& FailedFile() const { return state_->file; }

    // Marks the operation done, failed when `error` is not empty, on `file` when one is at fault.
    void Complete(std::string error = {}, std::string file = {});

    bool await_ready() const noexcept { return IsDone(); }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}

private:
    struct State {
        bool done = false;
        std::string error;
        std::string file;
    };
    std::shared_ptr<State> state_;
};

} // namespace engine
