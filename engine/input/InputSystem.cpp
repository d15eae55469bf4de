/*
 * Collects raw pointer, key and text reports and turns them into state the game can poll frame by
 * frame. A report goes to the observers, then to the overlays, and joins the queue only if no
 * overlay claimed it. Update, hooked into the frame's input phase, plays the queue through Apply
 * into the touches, button masks and key sets; a finger event that comes too early stays queued
 * for the next frame. touches_ and fingers_ run in parallel and must grow and shrink together. The
 * static Input functions read the running app's instance.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Before anything else of the input step, so pointer delivery to the UI reads this frame's touches.
constexpr int kInputStepOrder = -100;

constexpr int kButtons = 3;

bool Finished(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

} // namespace

InputSystem::InputSystem(App& app) : app_(app) {
    hook_ = app_.AddHook(FramePhase::Input, [this] { Update(); }, kInputStepOrder);
}

// The hook's lambda holds `this`, and hook_ is declared before most members, so left alone it
// would be destroyed after them; cutting it here keeps Update off members already gone.
InputSystem::~InputSystem() { hook_.Disconnect(); }

InputSystem& InputSystem::Current() { return App::Current().Subsystem<InputSystem>(); }

ScopedConnection InputSystem::AddOverlay(InputOverlay& overlay) {
    overlays_.insert(overlays_.begin(), &overlay);
    return ScopedConnection(lifetime_, [this, &overlay] { std::erase(overlays_, &overlay); });
}

ScopedConnection InputSystem::Observe(std::function<void(const InputEvent&)> observer) {
    // std::function has no comparison, so the serial is what finds the entry again when the
    // connection goes.
    const int serial = nextObserver_++;
    observers_.emplace_back(serial, std::move(observer));
    return ScopedConnection(lifetime_, [this, serial] {
        std::erase_if(observers_, [serial](const auto& entry) { return entry.first == serial; });
    });
}

void InputSystem::Tell(const InputEvent& event) {
    // MouseButton for button 0 calls FingerDown while reporting_ is 1, so only the button is told;
    // a replay that repeated both would press the mouse's finger twice.
    if (reporting_ > 0 || observers_.empty()) return;
    const auto observers = observers_;  // an observer may go while it is told
    for (const auto& [serial, observer] : observers) observer(event);
}

// Marks a reported call under way, so that the calls it makes are not told again.
struct InputSystem::Reporting {
    explicit Reporting(int& depth) : depth_(depth) { ++depth_; }
    ~Reporting() { --depth_; }
    int& depth_;
};

bool InputSystem::OverlayTakesPointerAt(Vector2 position) const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [position](const InputOverlay* overlay) { return overlay->TakesPointerAt(position); });
}

bool InputSystem::OverlayTakesKeyboard() const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [](const InputOverlay* overlay) { return overlay->TakesKeyboard(); });
}

// The caller has already decided who owns the event, and the result is just the opposite of
// `shared`: true means do not queue it. Every overlay still registered is told, not only the one
// that claimed it. The early return relies on the finger kinds coming first in InputEvent::Kind.
bool InputSystem::Offer(const InputEvent& event, bool shared) {
    // The mouse's finger stands for its left button, which overlays are told of as a button.
    if (event.finger == kMouseFinger && event.kind <= InputEvent::Kind::FingerCancel) return false;
    // A copy: an overlay may go (and take its connection with it) while it is told.
    const std::vector<InputOverlay*> overlays = overlays_;
    for (InputOverlay* overlay : overlays)
        if (std::find(overlays_.begin(), overlays_.end(), overlay) != overlays_.end()) overlay->OnInput(event, shared);
    return !shared;
}

void InputSystem::QueueMove(EventKind kind, RawFinger finger, Vector2 position) {
    // Only the newest event is compared, so a move never slips past a press or another finger:
    // moves of fingers 1, 1, 2, 1 leave three entries, with the first holding the second position.
    if (!queue_.empty() && queue_.back().kind == kind && queue_.back().finger == finger) {
        queue_.back().position = position;
        return;
    }
    queue_.push_back({kind, finger, 0, position});
}

void InputSystem::FingerDown(RawFinger finger, Vector2 position) {
    Tell({InputEvent::Kind::FingerDown, finger, 0, Key::Unknown, position, {}});
    // Raised after Tell, so this call is told itself while calls made from within it are not.
    const Reporting reporting(reporting_);
    // The mouse's finger is left out because MouseButton settled the owner before calling here.
    const bool overlay = finger != kMouseFinger && OverlayTakesPointerAt(position);
    if (overlay && std::find(overlayFingers_.begin(), overlayFingers_.end(), finger) == overlayFingers_.end())
        overlayFingers_.push_back(finger);
    if (Offer({InputEvent::Kind::FingerDown, finger, 0, Key::Unknown, position, {}}, !overlay)) return;
    // down_ lists the fingers whose end is still owed to the game, once each, for CancelAll to go
    // through.
    if (std::find(down_.begin(), down_.end(), finger) == down_.end()) down_.push_back(finger);
    queue_.push_back({EventKind::Down, finger, 0, position});
}

void InputSystem::FingerMove(RawFinger finger, Vector2 position) {
    Tell({InputEvent::Kind::FingerMove, finger, 0, Key::Unknown, position, {}});
    const Reporting reporting(reporting_);
    // The owner was fixed by the press: a finger dragged off an overlay stays the overlay's, and
    // one dragged onto it stays the game's.
    const bool overlay = std::find(overlayFingers_.begin(), overlayFingers_.end(), finger) != overlayFingers_.end();
    if (Offer({InputEvent::Kind::FingerMove, finger, 0, Key::Unknown, position, {}}, !overlay)) return;
    QueueMove(EventKind::Move, finger, position);
}

void InputSystem::FingerUp(RawFinger finger, Vector2 position) {
    Tell({InputEvent::Kind::FingerUp, finger, 0, Key::Unknown, position, {}});
    const Reporting reporting(reporting_);
    const bool overlay = std::find(overlayFingers_.begin(), overlayFingers_.end(), finger) != overlayFingers_.end();
    std::erase(overlayFingers_, finger);
    if (Offer({InputEvent::Kind::FingerUp, finger, 0, Key::Unknown, position, {}}, !overlay)) return;
    std::erase(down_, finger);
    queue_.push_back({EventKind::Up, finger, 0, position});
}

void InputSystem::FingerCancel(RawFinger finger) {
    Tell({InputEvent::Kind::FingerCancel, finger, 0, Key::Unknown, {}, {}});
    const Reporting reporting(reporting_);
    const bool overlay = std::find(overlayFingers_.begin(), overlayFingers_.end(), finger) != overlayFingers_.end();
    std::erase(overlayFingers_, finger);
    if (Offer({InputEvent::Kind::FingerCancel, finger, 0, Key::Unknown, {}, {}}, !overlay)) return;
    std::erase(down_, finger);
    queue_.push_back({EventKind::Cancel, finger, 0, {}});
}

void InputSystem::CancelAll() {
    // Copies, because FingerCancel erases from the list being walked. No Reporting is raised here,
    // so observers are told each cancel as a report of its own.
    const std::vector<RawFinger> overlay = overlayFingers_;
    for (RawFinger finger : overlay) FingerCancel(finger);
    const std::vector<RawFinger> down = down_;
    for (RawFinger finger : down) FingerCancel(finger);
}

void InputSystem::MouseMove(Vector2 position) {
    Tell({InputEvent::Kind::MouseMove, kMouseFinger, 0, Key::Unknown, position, {}});
    const Reporting reporting(reporting_);
    pointerQueued_ = position;
    Offer({InputEvent::Kind::MouseMove, kMouseFinger, 0, Key::Unknown, position, {}}, true);
    QueueMove(EventKind::MouseMove, kMouseFinger, position);
    if (mouseFingerDown_) FingerMove(kMouseFinger, position);
}

void InputSystem::MouseButton(int button, bool down, Vector2 position) {
    // Dropped before Tell, so neither observers nor overlays hear of it; it also keeps the shift
    // below in range.
    if (button < 0 || button >= kButtons) return;
    Tell({down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp, kMouseFinger, button, Key::Unknown, position, {}});
    const Reporting reporting(reporting_);
    const unsigned bit = 1u << button;
    pointerQueued_ = position;
    // A press on an overlay is its own, and so is that button's release.
    const bool overlay = down ? OverlayTakesPointerAt(position) : (overlayButtons_ & bit) != 0;
    if (down && overlay) overlayButtons_ |= bit;
    if (!down) overlayButtons_ &= ~bit;
    const auto kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
    if (Offer({kind, kMouseFinger, button, Key::Unknown, position, {}}, !overlay)) return;
    queue_.push_back({down ? EventKind::ButtonDown : EventKind::ButtonUp, kMouseFinger, button, position});
    if (button != 0) return;
    // The press depends on the setting, the release only on mouseFingerDown_, so turning the
    // setting off in mid-press still lifts the finger.
    if (down && mouseActsAsTouch_ && !mouseFingerDown_) {
        mouseFingerDown_ = true;
        FingerDown(kMouseFinger, position);
    } else if (!down && mouseFingerDown_) {
        mouseFingerDown_ = false;
        FingerUp(kMouseFinger, position);
    }
}

void InputSystem::MouseWheel(Vector2 lines) {
    Tell({InputEvent::Kind::Wheel, kMouseFinger, 0, Key::Unknown, lines, {}});
    // The wheel turns what the pointer is over: the overlay's when a press there would be its.
    const bool overlay = OverlayTakesPointerAt(pointerQueued_);
    if (Offer({InputEvent::Kind::Wheel, kMouseFinger, 0, Key::Unknown, lines, {}}, !overlay)) return;
    queue_.push_back({EventKind::Wheel, kMouseFinger, 0, lines});
}

void InputSystem::KeyDown(Key key) {
    const std::size_t index = KeyIndex(key);
    // KeyIndex maps values from Key::Count up to 0, and index 0 is dropped before anyone is told.
    if (index == 0) return;
    Tell({InputEvent::Kind::KeyDown, 0, 0, key, {}, {}});
    const bool shared = !OverlayTakesKeyboard();
    // Remembered so that the release still reaches the game when an overlay takes the keyboard in
    // between; otherwise keysHeld_ would keep the key down.
    if (shared) gameKeysDown_.set(index);
    if (Offer({InputEvent::Kind::KeyDown, 0, 0, key, {}, {}}, shared)) return;
    queue_.push_back({EventKind::KeyDown, 0, 0, {}, key});
}

void InputSystem::KeyUp(Key key) {
    const std::size_t index = KeyIndex(key);
    if (index == 0) return;
    Tell({InputEvent::Kind::KeyUp, 0, 0, key, {}, {}});
    // The game hears the release of every key it heard go down.
    const bool shared = gameKeysDown_.test(index);
    gameKeysDown_.reset(index);
    if (Offer({InputEvent::Kind::KeyUp, 0, 0, key, {}, {}}, shared)) return;
    queue_.push_back({EventKind::KeyUp, 0, 0, {}, key});
}

void InputSystem::TypeText(std::string_view text) {
    if (text.empty()) return;
    Tell({InputEvent::Kind::Text, 0, 0, Key::Unknown, {}, text});
    if (Offer({InputEvent::Kind::Text, 0, 0, Key::Unknown, {}, text}, !OverlayTakesKeyboard())) return;
    queuedText_.append(text);
}

int InputSystem::FindTouch(RawFinger raw) const {
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].raw == raw) return static_cast<int>(i);
    return -1;
}

// The smallest id not in use: with 0 and 2 taken the answer is 1. A finished touch keeps its id
// until the next Update removes it.
int InputSystem::FreeFingerId() const {
    for (int id = 0;; ++id) {
        const bool taken =
            std::any_of(touches_.begin(), touches_.end(), [id](const Touch& touch) { return touch.fingerId == id; });
        if (!taken) return id;
    }
}

// Mouse and key events return true inside the switch; only finger events go past it and may have
// to wait.
bool InputSystem::Apply(const Event& event) {
    switch (event.kind) {
    case EventKind::MouseMove:
        pointer_ = event.position;
        return true;
    case EventKind::ButtonDown:
        held_ |= 1u << event.button;
        // Kept apart from held_: a press and release within one frame leave held_ clear but
        // pressed_ and released_ both set, so the click is not lost.
        pressed_ |= 1u << event.button;
        pointer_ = event.position;
        return true;
    case EventKind::ButtonUp:
        held_ &= ~(1u << event.button);
        released_ |= 1u << event.button;
        pointer_ = event.position;
        return true;
    case EventKind::Wheel:
        wheel_ += event.position;
        return true;
    case EventKind::KeyDown:
        keysHeld_.set(KeyIndex(event.key));
        keysPressed_.set(KeyIndex(event.key));
        return true;
    case EventKind::KeyUp:
        keysHeld_.reset(KeyIndex(event.key));
        keysReleased_.set(KeyIndex(event.key));
        return true;
    default:
        break;
    }

    const int found = FindTouch(event.finger);
    // Meaningless when found is -1; each use below comes after a check of found.
    const auto index = static_cast<std::size_t>(found);
    if (event.kind == EventKind::Down) {
        if (found >= 0) {
            // The finger lifted earlier in this frame: its new press is next frame's.
            if (Finished(touches_[index].phase)) return false;
            touches_[index].position = event.position;  // a press whose release was lost
        } else {
            touches_.push_back({FreeFingerId(), event.position, Vector2::zero, TouchPhase::Began});
            // previous starts at the press position, so a move in the same frame gives a delta
            // from there while the phase stays Began.
            fingers_.push_back({event.finger, event.position, true});
        }
    } else {
        if (found < 0 || Finished(touches_[index].phase)) return true;  // nothing is down for it
        Touch& touch = touches_[index];
        if (event.kind == EventKind::Move) {
            touch.position = event.position;
        } else {
            // A touch that began in this frame is seen as Began first; its end waits a frame.
            if (fingers_[index].beganThisFrame) return false;
            if (event.kind == EventKind::Up) touch.position = event.position;
            touch.phase = event.kind == EventKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        }
    }
    // On a touch screen the primary pointer is the first finger; the mouse moves it itself.
    if (event.finger != kMouseFinger && FindTouch(event.finger) == 0) pointer_ = touches_.front().position;
    return true;
}

void InputSystem::Update() {
    // Walked backwards, so an erase does not shift indices still to come. Finished touches go only
    // now, after a full frame in view.
    for (std::size_t i = touches_.size(); i-- > 0;) {
        if (Finished(touches_[i].phase)) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            fingers_.erase(fingers_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        touches_[i].phase = TouchPhase::Stationary;
        fingers_[i].previous = touches_[i].position;
        fingers_[i].beganThisFrame = false;
    }
    pressed_ = 0;
    released_ = 0;
    wheel_ = Vector2::zero;
    keysPressed_.reset();
    keysReleased_.reset();
    text_.swap(queuedText_);
    queuedText_.clear();

    // Kept lists: the queue and what waits swap storage each frame, so steady input allocates nothing.
    std::vector<Event>& waiting = waiting_;
    std::vector<RawFinger>& held = heldFingers_;  // fingers whose later events wait with the first that had to
    waiting.clear();
    held.clear();
    // Down, Up, Down, Up of one finger between two frames take four: the first frame applies the
    // Down and holds the rest, the second shows Ended, the third Began again, the fourth Ended.
    // Events of other fingers, keys and buttons are applied meanwhile.
    for (const Event& event : queue_) {
        const bool finger = event.kind == EventKind::Down || event.kind == EventKind::Move ||
                            event.kind == EventKind::Up || event.kind == EventKind::Cancel;
        // Once one event of a finger waits, its later ones must too, or a new press could overtake
        // the release before it.
        if (finger && std::find(held.begin(), held.end(), event.finger) != held.end()) {
            waiting.push_back(event);
            continue;
        }
        if (!Apply(event)) {
            held.push_back(event.finger);
            waiting.push_back(event);
        }
    }
    // Waiting events come first in the queue, ahead of what is reported before the next Update.
    queue_.swap(waiting);

    for (std::size_t i = 0; i < touches_.size(); ++i) {
        Touch& touch = touches_[i];
        // The whole frame's travel: from (10, 10) over (30, 10) to (20, 10) gives (10, 0). Only
        // Stationary becomes Moved, so Began, Ended and Canceled stand.
        touch.deltaPosition = touch.position - fingers_[i].previous;
        if (touch.phase == TouchPhase::Stationary && touch.deltaPosition != Vector2::zero)
            touch.phase = TouchPhase::Moved;
    }
}

bool InputSystem::ButtonHeld(int button) const {
    return button >= 0 && button < kButtons && (held_ & (1u << button)) != 0;
}

bool InputSystem::ButtonPressed(int button) const {
    return button >= 0 && button < kButtons && (pressed_ & (1u << button)) != 0;
}

bool InputSystem::ButtonReleased(int button) const {
    return button >= 0 && button < kButtons && (released_ & (1u << button)) != 0;
}

int Input::TouchCount() { return static_cast<int>(InputSystem::Current().Touches().size()); }

Touch Input::GetTouch(int index) {
    const std::vector<Touch>& touches = InputSystem::Current().Touches();
    // Tested as int, so a negative index is caught before the cast to size_t would make it huge.
    if (index < 0 || index >= static_cast<int>(touches.size()))
        throw std::out_of_range("Input::GetTouch: no touch at index " + std::to_string(index));
    return touches[static_cast<std::size_t>(index)];
}

// A reference to the live list: its contents change at the next Update, while GetTouch returns a
// copy.
const std::vector<Touch>& Input::Touches() { return InputSystem::Current().Touches(); }

Vector3 Input::MousePosition() {
    const Vector2 pointer = InputSystem::Current().PointerPosition();
    return {pointer.x, pointer.y, 0.0f};
}

bool Input::GetMouseButton(int button) { return InputSystem::Current().ButtonHeld(button); }
bool Input::GetMouseButtonDown(int button) { return InputSystem::Current().ButtonPressed(button); }
bool Input::GetMouseButtonUp(int button) { return InputSystem::Current().ButtonReleased(button); }
Vector2 Input::MouseScrollDelta() { return InputSystem::Current().WheelDelta(); }
bool Input::GetKey(Key key) { return InputSystem::Current().KeyHeld(key); }
bool Input::GetKeyDown(Key key) { return InputSystem::Current().KeyPressed(key); }
bool Input::GetKeyUp(Key key) { return InputSystem::Current().KeyReleased(key); }
const std::string& Input::InputString() { return InputSystem::Current().TextTyped(); }

} // namespace engine
