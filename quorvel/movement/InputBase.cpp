/*
 * Holds three static input slots, shared by all users of the class. Each Slot keeps its callbacks
 * twice, in list_ and in callbacks_, and changes to one have to be matched in the other.
 */
#include "quorvel/movement/InputBase.h"

#include <algorithm>

InputBase::Slot InputBase::OnInputPressed;
InputBase::Slot InputBase::OnInputReleased;
InputBase::Slot InputBase::OnInputDrag;

void InputBase::Slot::Add(Callback callback) {
    const auto dead = std::remove_if(callbacks_.begin(), callbacks_.end(), [](const Callback& c) { return !c.IsLive(); });
    if (dead != callbacks_.end()) {
        for (auto it = dead; it != callbacks_.end(); ++it) list_.RemoveLast(*it);
        callbacks_.erase(dead, callbacks_.end());
    }
    // The list takes its entry before the move below, which may empty callback.
    list_.Add(callback);
    callbacks_.push_back(std::move(callback));
}

bool InputBase::Slot::Remove(const Callback& callback) {
    if (!list_.RemoveLast(callback)) return false;
    // Searches from the back to match RemoveLast: removing A from A, B, A leaves A, B.
    for (std::size_t i = callbacks_.size(); i-- > 0;)
        if (callbacks_[i] == callback) {
            callbacks_.erase(callbacks_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    return true;
}

bool InputBase::Slot::HasCallbacks() const {
    // Entries can die while still stored, so a non-empty vector is not enough.
    return std::any_of(callbacks_.begin(), callbacks_.end(), [](const Callback& c) { return c.IsLive(); });
}

void InputBase::Slot::Clear() {
    list_ = {};
    callbacks_.clear();
}
