/*
 * Runs a Dear ImGui context over the game, fed by the engine's input and drawn through its 2D
 * list. As an input overlay it gets raw events in OnInput and keeps them in pending_ while open;
 * BeginFrame plays them into ImGuiIO and starts the ImGui frame, and EndFrame turns the result
 * into clipped, textured triangles. Engine positions count up from the bottom and ImGui's down
 * from the top, so both directions flip y. ImGui works on one current context, so the entry points
 * that use it call Activate first.
 */
#include "engine/inspector/Gui.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <span>

#include <imgui.h>
#include <imgui_internal.h>

#include "engine/core/Log.h"
#include "engine/runtime/App.h"
#include "engine/ui/Font.h"

namespace engine::inspector {
namespace {

// The window size the inspector's sizes are made for; a wider screen scales them up.
constexpr float kReferenceWidth = 540.0f;
constexpr float kFontPixels = 15.0f;
// A tap of three fingers: all lifted within this long of the first touching, none straying further
// than this share of the screen's shorter side.
constexpr double kTapSeconds = 0.6;
// On a 1080 by 1920 screen a finger may stray 43.2 pixels.
constexpr float kTapSlop = 0.04f;

const ImVec4 kAccent(0.38f, 0.80f, 0.76f, 1.0f);

ImVec4 Tint(float r, float g, float b, float a = 1.0f) { return ImVec4(r, g, b, a); }

// Dark, slightly translucent panels with a soft teal accent, so the game stays in view around them.
ImGuiStyle MakeStyle(float scale) {
    // Built afresh for each scale: ScaleAllSizes multiplies in place, so reusing the last style
    // would compound the factors.
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 6.0f;
    style.ChildRounding = 4.0f;
    style.FrameRounding = 4.0f;
    style.GrabRounding = 4.0f;
    style.PopupRounding = 4.0f;
    style.ScrollbarRounding = 6.0f;
    style.ScrollbarSize = 16.0f;
    style.WindowPadding = ImVec2(8.0f, 8.0f);
    style.ItemSpacing = ImVec2(6.0f, 4.0f);
    style.IndentSpacing = 14.0f;
    ImVec4* colors = style.Colors;
    colors[ImGuiCol_WindowBg] = Tint(0.08f, 0.10f, 0.13f, 0.92f);
    colors[ImGuiCol_ChildBg] = Tint(0.05f, 0.07f, 0.09f, 0.55f);
    colors[ImGuiCol_PopupBg] = Tint(0.08f, 0.10f, 0.13f, 0.97f);
    colors[ImGuiCol_Border] = Tint(0.30f, 0.40f, 0.44f, 0.45f);
    colors[ImGuiCol_TitleBg] = Tint(0.10f, 0.14f, 0.17f, 0.95f);
    colors[ImGuiCol_TitleBgActive] = Tint(0.13f, 0.27f, 0.30f, 0.97f);
    colors[ImGuiCol_TitleBgCollapsed] = Tint(0.10f, 0.14f, 0.17f, 0.80f);
    colors[ImGuiCol_FrameBg] = Tint(0.15f, 0.19f, 0.23f, 0.90f);
    colors[ImGuiCol_FrameBgHovered] = Tint(0.20f, 0.30f, 0.33f, 0.90f);
    colors[ImGuiCol_FrameBgActive] = Tint(0.22f, 0.38f, 0.40f, 0.95f);
    colors[ImGuiCol_Button] = Tint(0.18f, 0.36f, 0.39f, 0.85f);
    colors[ImGuiCol_ButtonHovered] = Tint(0.24f, 0.48f, 0.50f, 0.95f);
    colors[ImGuiCol_ButtonActive] = Tint(0.30f, 0.58f, 0.58f, 1.0f);
    colors[ImGuiCol_Header] = Tint(0.18f, 0.36f, 0.39f, 0.60f);
    colors[ImGuiCol_HeaderHovered] = Tint(0.24f, 0.48f, 0.50f, 0.80f);
    colors[ImGuiCol_HeaderActive] = Tint(0.30f, 0.58f, 0.58f, 0.90f);
    colors[ImGuiCol_CheckMark] = kAccent;
    colors[ImGuiCol_SliderGrab] = kAccent;
    colors[ImGuiCol_SliderGrabActive] = Tint(0.55f, 0.92f, 0.88f, 1.0f);
    colors[ImGuiCol_TableRowBgAlt] = Tint(1.0f, 1.0f, 1.0f, 0.03f);
    colors[ImGuiCol_TextSelectedBg] = Tint(0.30f, 0.58f, 0.58f, 0.45f);
    colors[ImGuiCol_PlotHistogram] = kAccent;
    style.ScaleAllSizes(scale);
    return style;
}

// The bytes stay in memory because Rescale builds the font again at each new scale; empty bytes
// make it fall back to ImGui's font.
std::vector<unsigned char> ReadFont() {
    const std::string path = ui::Font::DefaultFolder() + "/DejaVuSans.ttf";
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty()) Log::Warning("Inspector: cannot read " + path + "; drawing with Dear ImGui's own font");
    return bytes;
}

bool Pressing(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::ButtonDown || kind == InputEvent::Kind::ButtonUp ||
           kind == InputEvent::Kind::FingerDown || kind == InputEvent::Kind::FingerUp ||
           kind == InputEvent::Kind::FingerCancel;
}

} // namespace

Gui::Gui(App& app) : app_(app), context_(ImGui::CreateContext()), fontBytes_(ReadFont()) {
    // CreateContext makes the new context current only when there is none, so it is chosen
    // explicitly before its IO is touched.
    Activate();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing is written beside the game: no settings file, no log.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "engine input";
    io.BackendRendererName = "engine 2D overlay";
    // A drag inside a window is its widgets'; only the title bar moves it.
    io.ConfigWindowsMoveFromTitleBarOnly = true;
    const std::pair<ImGuiKey, Key> keys[] = {
        {ImGuiKey_Tab, Key::Tab},         {ImGuiKey_LeftArrow, Key::Left},  {ImGuiKey_RightArrow, Key::Right},
        {ImGuiKey_UpArrow, Key::Up},      {ImGuiKey_DownArrow, Key::Down},  {ImGuiKey_PageUp, Key::PageUp},
        {ImGuiKey_PageDown, Key::PageDown}, {ImGuiKey_Home, Key::Home},     {ImGuiKey_End, Key::End},
        {ImGuiKey_Insert, Key::Insert},   {ImGuiKey_Delete, Key::Delete},   {ImGuiKey_Backspace, Key::Backspace},
        {ImGuiKey_Space, Key::Space},     {ImGuiKey_Enter, Key::Enter},     {ImGuiKey_Escape, Key::Escape},
        {ImGuiKey_KeyPadEnter, Key::KeypadEnter}, {ImGuiKey_A, Key::A},     {ImGuiKey_C, Key::C},
        {ImGuiKey_V, Key::V},             {ImGuiKey_X, Key::X},             {ImGuiKey_Y, Key::Y},
        {ImGuiKey_Z, Key::Z},
    };
    // KeysDown is indexed by the engine's own Key values; KeyMap tells ImGui which of them is its
    // Tab, its arrows and so on.
    for (const auto& [gui, key] : keys) io.KeyMap[gui] = static_cast<int>(key);
    atlas_ = std::make_unique<Texture>();
    atlas_->SetName("Inspector Type");
    atlas_->SetFilterMode(FilterMode::Bilinear);
    atlas_->SetWrapMode(TextureWrapMode::Clamp);
    atlas_->SetMipmaps(false);
    overlay_ = app_.Subsystem<InputSystem>().AddOverlay(*this);
}

Gui::~Gui() {
    // Before the context goes, since a report arriving afterwards would ask a destroyed one.
    overlay_.Disconnect();
    ImGui::DestroyContext(context_);
}

void Gui::Activate() const { ImGui::SetCurrentContext(context_); }

void Gui::SetOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    // Events from before the change and buttons held across it are dropped, so nothing is found
    // stuck down on reopening.
    pending_.clear();
    ReleaseAll();
}

void Gui::ReleaseAll() {
    Activate();
    ImGuiIO& io = ImGui::GetIO();
    std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
    std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
    // ImGui's way of saying there is no pointer, so nothing is hovered.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    fingerPointing_ = false;
    liftPointer_ = false;
}

// On a screen 800 high, y = 100 from the bottom becomes 700 from the top; x stays.
Vector2 Gui::ToGui(Vector2 screen) const { return {screen.x, static_cast<float>(app_.ScreenHeight()) - screen.y}; }

bool Gui::TakesPointerAt(Vector2 position) const {
    if (!open_) return false;
    if (takeAllPresses) return true;
    Activate();
    // A modal popup claims presses outside its own window too, so none falls through to the game.
    if (ImGui::GetTopMostPopupModal()) return true;
    const Vector2 at = ToGui(position);
    const ImVec2 point(at.x, at.y);
    // Tested against the windows as ImGui last laid them out. Windows flagged NoMouseInputs let
    // the press through to the game.
    for (const ImGuiWindow* window : context_->Windows)
        if (window->Active && !window->Hidden && !(window->Flags & ImGuiWindowFlags_NoMouseInputs) &&
            window->OuterRectClipped.Contains(point))
            return true;
    return false;
}

bool Gui::TakesKeyboard() const {
    if (!open_) return false;
    Activate();
    // Set by ImGui while a text field is being edited; an open inspector alone leaves the keyboard
    // to the game.
    return ImGui::GetIO().WantTextInput;
}

void Gui::TrackTap(const InputEvent& event) {
    const float slop = kTapSlop * static_cast<float>(std::min(app_.ScreenWidth(), app_.ScreenHeight()));
    auto finger = std::find_if(tapFingers_.begin(), tapFingers_.end(),
                               [&](const Finger& held) { return held.id == event.finger; });
    switch (event.kind) {
    case InputEvent::Kind::FingerDown:
        // The first finger to touch starts a new attempt; the flags then hold until the last one
        // lifts.
        if (tapFingers_.empty()) {
            tapPeak_ = 0;
            tapMoved_ = false;
            tapStart_ = now_;
        }
        if (finger == tapFingers_.end()) tapFingers_.push_back({event.finger, event.position});
        tapPeak_ = std::max(tapPeak_, tapFingers_.size());
        break;
    case InputEvent::Kind::FingerMove:
        // Measured from where the finger landed, so slow drift adds up; once set, tapMoved_ spoils
        // the whole attempt.
        if (finger != tapFingers_.end() && Vector2::Distance(finger->from, event.position) > slop) tapMoved_ = true;
        break;
    case InputEvent::Kind::FingerUp:
    case InputEvent::Kind::FingerCancel:
        if (finger == tapFingers_.end()) break;
        tapFingers_.erase(finger);
        // A cancel spoils the attempt, so losing the touches does not toggle the inspector.
        if (event.kind == InputEvent::Kind::FingerCancel) tapMoved_ = true;
        // Fingers landing at 0, 0.1 and 0.2 s with the last lifted at 0.5 s toggle it; a fourth
        // finger makes the peak 4 and does not.
        if (tapFingers_.empty() && tapPeak_ == 3 && !tapMoved_ && now_ - tapStart_ <= kTapSeconds && onToggle)
            onToggle();
        break;
    default: break;
    }
}

void Gui::OnInput(const InputEvent& event, bool shared) {
    using Kind = InputEvent::Kind;
    // Before the test of open_, so that the tap and the keys below can open a closed inspector.
    // The range relies on the finger kinds being adjacent in the enum.
    if (event.kind >= Kind::FingerDown && event.kind <= Kind::FingerCancel) TrackTap(event);
    if (event.kind == Kind::KeyDown) {
        const bool typing = open_ && TakesKeyboard();
        // While a text field is edited, a backquote is text to type; F1 toggles even then.
        if (event.key == Key::F1 || (event.key == Key::Backquote && !typing)) {
            if (onToggle) onToggle();
            return;
        }
    }
    if (!open_) return;
    switch (event.kind) {
    case Kind::MouseMove:
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::Text: break;  // pointer moves, keys and text: the inspector's shortcuts work either way
    default:
        if (shared) return;  // a press on the game, with its moves, is the game's alone
    }
    pending_.push_back({event.kind, event.finger, event.button, event.key, event.position, std::string(event.text)});
}

void Gui::ApplyPending() {
    using Kind = InputEvent::Kind;
    ImGuiIO& io = ImGui::GetIO();
    // Done one frame after the lift, because the release frame still needs the position for the
    // widget under it to see the click.
    if (liftPointer_) {
        // A finger that lifted leaves nothing hovered behind it.
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        liftPointer_ = false;
    }
    unsigned buttonsChanged = 0;
    std::vector<bool> keysChanged(static_cast<std::size_t>(Key::Count), false);
    std::size_t used = 0;
    for (; used < pending_.size(); ++used) {
        const Pending& event = pending_[used];
        const Vector2 at = ToGui(event.position);
        // One change of a button or key per frame: a press and a release in between two frames are
        // seen a frame apart, as ImGui needs to see a click.
        int button = event.button;
        if (event.kind == Kind::FingerDown || event.kind == Kind::FingerUp || event.kind == Kind::FingerCancel)
            button = 0;
        // This break leaves the loop, so this event and all after it wait and order is kept. Down,
        // Up, Down on one button take three frames.
        if (Pressing(event.kind) && button >= 0 && button < 5 && (buttonsChanged & (1u << button))) break;
        if ((event.kind == Kind::KeyDown || event.kind == Kind::KeyUp) &&
            keysChanged[static_cast<std::size_t>(event.key)])
            break;
        switch (event.kind) {
        case Kind::MouseMove:
            // A finger that points keeps the pointer; the mouse's moves are skipped until it
            // lifts.
            if (!fingerPointing_) io.MousePos = ImVec2(at.x, at.y);
            break;
        case Kind::ButtonDown:
        case Kind::ButtonUp:
            if (button < 0 || button >= 5) break;
            io.MousePos = ImVec2(at.x, at.y);
            io.MouseDown[button] = event.kind == Kind::ButtonDown;
            buttonsChanged |= 1u << button;
            break;
        case Kind::FingerDown:
            // Later fingers are ignored here, and their moves and lifts fail the pointerFinger_
            // test below.
            if (fingerPointing_ || io.MouseDown[0]) break;  // one finger points at a time
            fingerPointing_ = true;
            pointerFinger_ = event.finger;
            io.MousePos = ImVec2(at.x, at.y);
            io.MouseDown[0] = true;
            buttonsChanged |= 1u;
            break;
        case Kind::FingerMove:
            if (fingerPointing_ && event.finger == pointerFinger_) io.MousePos = ImVec2(at.x, at.y);
            break;
        case Kind::FingerUp:
        case Kind::FingerCancel:
            if (!fingerPointing_ || event.finger != pointerFinger_) break;
            // A cancel has no position, so the pointer stays where it was.
            if (event.kind == Kind::FingerUp) io.MousePos = ImVec2(at.x, at.y);
            io.MouseDown[0] = false;
            fingerPointing_ = false;
            liftPointer_ = true;
            buttonsChanged |= 1u;
            break;
        case Kind::Wheel:
            io.MouseWheel += event.position.y;
            io.MouseWheelH += event.position.x;
            break;
        case Kind::KeyDown:
        case Kind::KeyUp:
            io.KeysDown[static_cast<int>(event.key)] = event.kind == Kind::KeyDown;
            keysChanged[static_cast<std::size_t>(event.key)] = true;
            break;
        case Kind::Text: io.AddInputCharactersUTF8(event.text.c_str()); break;
        }
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    auto held = [&](Key a, Key b) { return io.KeysDown[static_cast<int>(a)] || io.KeysDown[static_cast<int>(b)]; };
    // Taken from both sides, so letting go of one Control while the other is held keeps it on.
    io.KeyCtrl = held(Key::LeftControl, Key::RightControl);
    io.KeyShift = held(Key::LeftShift, Key::RightShift);
    io.KeyAlt = held(Key::LeftAlt, Key::RightAlt);
    io.KeySuper = held(Key::LeftSuper, Key::RightSuper);
}

void Gui::Rescale() {
    const float side = static_cast<float>(std::max(1, std::min(app_.ScreenWidth(), app_.ScreenHeight())));
    // Rounded to quarter steps between 1 and 4: a shorter side of 720 gives 1.33, hence 1.25, and
    // 1080 gives 2. Small size changes then mostly leave the scale, and the font, as they are.
    const float scale = std::clamp(std::round(side / kReferenceWidth * 4.0f) / 4.0f, 1.0f, 4.0f);
    if (scale == scale_) return;
    scale_ = scale;
    ImGui::GetStyle() = MakeStyle(scale);
    ImFontAtlas& fonts = *ImGui::GetIO().Fonts;
    fonts.Clear();
    if (!fontBytes_.empty()) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the bytes stay ours, for the next size
        config.OversampleH = 2;
        fonts.AddFontFromMemoryTTF(fontBytes_.data(), static_cast<int>(fontBytes_.size()), kFontPixels * scale, &config);
    } else {
        ImFontConfig config;
        config.SizePixels = 13.0f * scale;
        fonts.AddFontDefault(&config);
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // The pixels belong to the atlas and last until ClearTexData below, so they must go into the
    // texture first.
    fonts.GetTexDataAsRGBA32(&pixels, &width, &height);
    // Rows go in as ImGui lays them out, top row first: its texture coordinates then sample them as
    // they are, though the texture counts rows from the bottom.
    atlas_->Resize(width, height);
    atlas_->SetPixels(std::span<const Color32>(reinterpret_cast<const Color32*>(pixels),
                                               static_cast<std::size_t>(width) * static_cast<std::size_t>(height)));
    // EndFrame gets this pointer back from the draw commands that use the font and casts it to
    // Texture.
    fonts.SetTexID(atlas_.get());
    fonts.ClearTexData();
}

void Gui::BeginFrame(double seconds) {
    Activate();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, app_.ScreenWidth())),
                            static_cast<float>(std::max(1, app_.ScreenHeight())));
    // ImGui needs a time step above zero, which a frame of no measured length would not give.
    io.DeltaTime = static_cast<float>(std::max(seconds, 1e-4));
    // Before NewFrame, which locks the font atlas against changes; the input must be in by then
    // too, as NewFrame reads it.
    Rescale();
    ApplyPending();
    ImGui::NewFrame();
}

void Gui::EndFrame(DrawList2D& list) {
    Activate();
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return;
    const float width = data->DisplaySize.x, height = data->DisplaySize.y;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList& commands = *data->CmdLists[n];
        vertices_.resize(static_cast<std::size_t>(commands.VtxBuffer.Size));
        for (int i = 0; i < commands.VtxBuffer.Size; ++i) {
            const ImDrawVert& v = commands.VtxBuffer[i];
            const ImU32 c = v.col;
            vertices_[static_cast<std::size_t>(i)] = {
                {v.pos.x, height - v.pos.y},
                {v.uv.x, v.uv.y},
                Color32(static_cast<std::uint8_t>(c >> IM_COL32_R_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_G_SHIFT),
                        static_cast<std::uint8_t>(c >> IM_COL32_B_SHIFT), static_cast<std::uint8_t>(c >> IM_COL32_A_SHIFT))};
        }
        for (const ImDrawCmd& command : commands.CmdBuffer) {
            if (command.UserCallback || command.ElemCount == 0) continue;
            const float x0 = std::max(command.ClipRect.x, 0.0f), y0 = std::max(command.ClipRect.y, 0.0f);
            const float x1 = std::min(command.ClipRect.z, width), y1 = std::min(command.ClipRect.w, height);
            if (x1 <= x0 || y1 <= y0) continue;
            // Indices count from the start of the list's vertices as long as the
            // RendererHasVtxOffset backend flag stays unset; with it, ImGui would also use
            // VtxOffset, which is not read here.
            const ImDrawIdx* first = commands.IdxBuffer.Data + command.IdxOffset;
            const auto [low, high] = std::minmax_element(first, first + command.ElemCount);
            indices_.resize(command.ElemCount);
            // Rebased to the slice below: indices 40 to 43 become 0 to 3 over 4 vertices.
            for (unsigned i = 0; i < command.ElemCount; ++i) indices_[i] = static_cast<std::uint32_t>(first[i] - *low);
            // Each command takes only the vertices its triangles use.
            const std::span<const Vertex2D> used(vertices_.data() + *low, static_cast<std::size_t>(*high - *low) + 1);
            // Top and bottom swap with the flip: at height 800, y0 = 100 and y1 = 300 give 500 to
            // 700.
            list.PushClip(Rect::MinMaxRect(x0, height - y1, x1, height - y0));
            list.AddTriangles(used, indices_, static_cast<const Texture*>(command.GetTexID()));
            list.PopClip();
        }
    }
}

void Gui::Recover() {
    Activate();
    // Outside a NewFrame and EndFrame pair there is nothing to close, so calling it then does
    // nothing.
    if (!context_->WithinFrameScope) return;
    // Closes the windows and stacks left open when drawing stopped halfway, which EndFrame would
    // otherwise trip over; without Render nothing of the frame is drawn.
    ImGui::ErrorCheckEndFrameRecover(nullptr);
    ImGui::EndFrame();
}

} // namespace engine::inspector
