/*
 * Copies of an operation share one state block, so completing one copy finishes it for every
 * holder.
 */
#include "engine/scene/AsyncOperation.h"

namespace engine {

AsyncOperation::AsyncOperation() : state_(std::make_shared<State>()) { state_->done = true; }

AsyncOperation AsyncOperation::Pending() {
    AsyncOperation operation;
    operation.state_->done = false;
    return operation;
}

void AsyncOperation::Complete(std::string error, std::string file) {
    state_->error = std::move(error);
    state_->file = std::move(file);
    state_->done = true;
}

void AsyncOperation::await_suspend(Routine::Handle handle) const {
    RoutineWait wait{RoutineWait::Kind::Condition};
    // Holds the shared state, not this handle, so the wait stays valid once the awaited handle is
    // gone.
    wait.condition = [state = state_] { return state->done; };
    detail::Suspend(handle, std::move(wait));
}

} // namespace engine
