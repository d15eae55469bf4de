// makeui: builds the menu layer of the manager scene and writes it under assets/: the canvas with its
// panels (templates/ui/Menu.template, placed in scenes/ManagerScene.scene), the game's own parts of it
// (the tilt meter and the item badges on the game panel, the stars and coins of the win panel, the
// shop, the hold-to-run hint), the currency counter the catalogue keys "CurrencyUI", the pooled reward
// objects, and the sprites, meshes and materials they are drawn with. The sprites are drawn in code (engine/ui/UiSprites.h) and saved as PNG files with a
// sprite asset beside each, so the saved trees refer to them by path.
//
//     build/tools/makeui            # writes into the source tree's assets/
//     build/tools/makeui --assets DIR

#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/FieldPath.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Image.h"
#include "engine/ui/IrisCover.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSprites.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/hud/HoldToRunHint.h"
#include "game/gameplay/hud/ItemMarkers.h"
#include "game/gameplay/hud/TiltMeter.h"
#include "game/gameplay/rewards/WinRewardsView.h"
#include "game/gameplay/shop/RunnerColours.h"
#include "game/gameplay/shop/ShopPanel.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/services/pool/PoolElement.h"
#include "quorvel/ui/currency/CurrencyDrop.h"
#include "quorvel/ui/currency/CurrencyUI.h"
#include "quorvel/ui/currency/IncrementText.h"
#include "quorvel/ui/menu/GamePanel.h"
#include "quorvel/ui/menu/MenuManager.h"
#include "quorvel/ui/menu/OutcomePanels.h"
#include "quorvel/ui/panels/SettingsPanel.h"
#include "quorvel/ui/panels/TutorialPanel.h"
#include "quorvel/ui/panels/ZKButton.h"
#include "quorvel/ui/panels/ZKToggle.h"
#include "quorvel/ui/transition/LooneyToonsScript.h"
#include "quorvel/ui/widgets/Widgets.h"

namespace {

using namespace engine;
using namespace engine::ui;
using Quorvel::Managers::MenuManager;
namespace Menu = Quorvel::Managers::Menu;

// The game's interface colours (shared/game.md): white cards, dark ink, the accent for buttons.
const Color kInk{0.16f, 0.19f, 0.30f};
const Color kAccent{1.00f, 0.55f, 0.22f};
// The fourth number is the alpha, so shadows, backdrops and other overlays let what lies behind
// them show through.
const Color kAccentShadow{0.45f, 0.20f, 0.0f, 0.35f};
const Color kCard{1.0f, 1.0f, 1.0f};
const Color kMuted{0.55f, 0.58f, 0.66f};
const Color kTrack{0.89f, 0.91f, 0.95f};
const Color kGold{1.0f, 0.80f, 0.20f};
const Color kFail{0.91f, 0.33f, 0.33f};
const Color kWin{0.33f, 0.78f, 0.47f};
const Color kTextShadow{0.0f, 0.0f, 0.0f, 0.35f};
const Color kBackdrop{0.05f, 0.07f, 0.15f, 0.55f};
const Color kCalm{0.36f, 0.80f, 0.50f};

// The sprites shared by all the builders, filled once by MakeSprites and passed on by const
// reference. Each pointer is the one loaded back from a saved asset; a sprite taken straight from
// UiSprites would have no path for the saved templates to refer to.
struct Sprites {
    Sprite* rounded;
    Sprite* circle;
    Sprite* ring;
    Sprite* gear;
    Sprite* coin;
    Sprite* check;
    Sprite* hand;
    Sprite* arrow;
    Sprite* arrowRight;
    Sprite* cross;
    Sprite* shade;
    Sprite* knobOn;
    Sprite* knobOff;
    Sprite* star;
};

// Turns an asset path into a file path, for WritePNG, which doesn't go through the asset
// functions.
std::string Absolute(const std::string& path) { return AssetRoot() + "/" + path; }

// Saves a texture made in code as `ui/sprites/<name>.png` with a sprite asset beside it, and returns
// the sprite as loaded from that asset, so that whatever refers to it is saved by path.
Sprite* Store(const Sprite& made, const std::string& name) {
    const Texture& texture = *made.GetTexture();
    // Qualified because engine::ui, also opened by a using directive here, has an Image of its
    // own: the interface component.
    engine::Image image;
    image.width = texture.Width();
    image.height = texture.Height();
    image.pixels.assign(texture.Pixels().begin(), texture.Pixels().end());
    const std::string png = "ui/sprites/" + name + ".png";
    // Puts an empty file at the path through the asset functions first; WritePNG then replaces it
    // with the picture.
    WriteAssetText(png, "");
    WritePNG(Absolute(png), image);
    Texture* loaded = Resources::Load<Texture>(png);
    // The sprite is made again over the loaded texture, so that its asset names the PNG and not
    // the texture in memory. Rectangle, pivot, scale and border are carried over; without the
    // border a sliced image would stretch its corners.
    Sprite* sprite = Sprite::Create(loaded, made.GetRect(), made.GetPivot(), made.GetPixelsPerUnit(), made.GetBorder());
    const std::string asset = "ui/sprites/" + name + ".asset";
    WriteAssetText(asset, SaveAsset(*sprite));
    fmt::print("wrote {} and {}\n", png, asset);
    // Loaded from the asset just written: `sprite` itself was made in memory and isn't the object
    // that belongs to that path.
    return Resources::Load<Sprite>(asset);
}

// A knob of the settings toggles: a disc of `fill`, with a check mark of `mark` when `checked`.
Sprite* Knob(const Color& fill, const Color& mark, bool checked) {
    // A multiple of 6, so the tick's margin below is a whole number of pixels: 96 / 6 = 16.
    constexpr int kSize = 96;
    const Texture& disc = *UiSprites::Circle(kSize)->GetTexture();
    const Texture& tick = *UiSprites::Checkmark(kSize)->GetTexture();
    Texture* texture = Texture::Create(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Only the alpha of the disc and the tick is used, as a coverage from 0 to 1; their
            // own colours play no part.
            const float cover = disc.Pixels()[static_cast<std::size_t>(y * kSize + x)].a / 255.0f;
            // The check mark drawn at two thirds of the disc's size, centred.
            const int tx = (x - kSize / 6) * 3 / 2, ty = (y - kSize / 6) * 3 / 2;
            float inked = 0.0f;
            // The bounds limit the tick to pixels 16 to 79 on each axis. For x = 79, tx is 63 * 3
            // / 2 = 94, the last column read; x = 80 gives 96 and is left out, and x = 15 gives
            // -1.
            if (checked && tx >= 0 && ty >= 0 && tx < kSize && ty < kSize)
                inked = tick.Pixels()[static_cast<std::size_t>(ty * kSize + tx)].a / 255.0f;
            Color c = Color::Lerp(fill, mark, inked);
            // Alpha comes from the disc alone, so the mark can't show outside it and the disc's
            // smooth rim is kept.
            c.a = cover;
            texture->SetPixel32(x, y, Color32(c));
        }
    return Sprite::Create(texture);
}

// A five-pointed star, its edges smoothed by sampling each pixel 4 x 4 times.
Sprite* StarSprite(int size) {
    constexpr int kSamples = 4;
    const double pi = 3.14159265358979;
    // The outline's ten corners, outer tips at even indices and inner notches at odd ones.
    double xs[10], ys[10];
    // Corners are 36 degrees apart, starting with a tip at 90 degrees. For a size of 192 the tips
    // lie 92.16 from the centre and the notches 38.4.
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0 ? 0.48 : 0.2) * size;
        const double angle = pi / 2.0 + i * pi / 5.0;
        xs[i] = size / 2.0 + radius * std::cos(angle);
        ys[i] = size * 0.53 + radius * std::sin(angle);
    }
    // Even-odd test: counts the edges crossed by a line from the point towards greater x, and an
    // odd count means inside. `j` trails `i` and starts at 9, which closes the outline. The first
    // condition skips edges that don't span y, level ones included, so the division is never by
    // zero.
    const auto inside = [&](double x, double y) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((ys[i] > y) != (ys[j] > y) && x < (xs[j] - xs[i]) * (y - ys[i]) / (ys[j] - ys[i]) + xs[i]) in = !in;
        return in;
    };
    Texture* texture = Texture::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int covered = 0;
            // Samples sit at the centres of a 4 x 4 grid within the pixel, at 0.125, 0.375, 0.625
            // and 0.875. Each hit adds one, as a bool converts to 0 or 1.
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    covered += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
            // Coverage goes into the alpha of a white pixel, so the image that shows the star can
            // tint it freely. A pixel with 8 of its 16 samples inside gets an alpha of 0.5.
            texture->SetPixel32(x, y, Color32(Color(1, 1, 1, float(covered) / (kSamples * kSamples))));
        }
    return Sprite::Create(texture);
}

// Draws, saves and reloads the whole set. It has to run before any builder, since they copy these
// pointers into the trees. The names become file names under ui/sprites, so they must differ from
// each other or a later sprite would overwrite an earlier one.
Sprites MakeSprites() {
    Sprites s{};
    s.rounded = Store(*UiSprites::RoundedRect(), "RoundedRect");
    s.circle = Store(*UiSprites::Circle(128), "Circle");
    s.ring = Store(*UiSprites::Ring(), "Ring");
    s.gear = Store(*UiSprites::Gear(), "Gear");
    s.coin = Store(*UiSprites::Coin(), "Coin");
    s.check = Store(*UiSprites::Checkmark(), "Checkmark");
    s.hand = Store(*UiSprites::Hand(), "Hand");
    s.arrow = Store(*UiSprites::Arrow(), "Arrow");
    s.arrowRight = Store(*UiSprites::Arrow(192, false), "ArrowRight");
    s.cross = Store(*UiSprites::Cross(), "Cross");
    s.shade = Store(*UiSprites::Shade(), "Shade");
    // The knobs have their colours drawn in, because disc and mark differ, so they are shown with
    // a white tint.
    s.knobOn = Store(*Knob(kAccent, Color::white, true), "KnobOn");
    s.knobOff = Store(*Knob(Color(0.70f, 0.73f, 0.80f), Color::white, false), "KnobOff");
    s.star = Store(*StarSprite(192), "Star");
    return s;
}

// Shorthand for the object's RectTransform. The object must have one, as those made by
// CreateUiObject do, because the result is dereferenced.
RectTransform& RT(SceneObject& object) { return *RectTransform::Of(object); }

// Makes a child of fixed size. Both anchors are the same point of the parent, so the size doesn't
// follow the parent's, and `position` is the offset of the child's pivot from that point. Anchor
// {0.5, 1} with position {0, -232}, for example, puts the pivot 232 below the middle of the
// parent's top edge.
SceneObject* Place(const char* name, SceneObject& parent, Vector2 anchor, Vector2 position, Vector2 size,
                   Vector2 pivot = {0.5f, 0.5f}) {
    SceneObject* object = CreateUiObject(name, &parent.GetTransform());
    RT(*object).SetAnchorsAndPivot(anchor, anchor, pivot);
    RT(*object).SetSizeDelta(size);
    RT(*object).SetAnchoredPosition(position);
    return object;
}

// Makes a child that fills its parent and follows its size: the anchors lie at opposite corners
// and the size delta adds nothing to the span between them.
SceneObject* Stretch(const char* name, SceneObject& parent) {
    SceneObject* object = CreateUiObject(name, &parent.GetTransform());
    RT(*object).SetAnchorsAndPivot(Vector2::zero, Vector2::one, {0.5f, 0.5f});
    RT(*object).SetSizeDelta(Vector2::zero);
    return object;
}

// Adds a one-line text. It isn't a raycast target, so a press on a button's label reaches the face
// behind it. Callers that need wrapping or a pressable text switch that on themselves, as the
// shop's message and the settings links do.
Text* Label(SceneObject& object, const char* text, int size, FontStyle style, const Color& color,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text* label = object.AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetFontStyle(style);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->SetWrap(false);
    label->SetRaycastTarget(false);
    return label;
}

// Adds an image that ignores presses unless `raycast` is set, as it is for button faces,
// backdrops, swatches and switch tracks. A null sprite is passed where a plain rectangle is
// wanted.
ui::Image* Picture(SceneObject& object, Sprite* sprite, const Color& color, ImageType type = ImageType::Simple,
                   bool raycast = false) {
    ui::Image* image = object.AddComponent<ui::Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    image->SetImageType(type);
    image->SetRaycastTarget(raycast);
    return image;
}

// A large rounded button in the accent colour that punches when clicked and calls `method` of `target`.
SceneObject* ActionButton(const char* name, SceneObject& parent, Vector2 anchor, Vector2 position, Vector2 size,
                          const char* text, const Sprites& s, Object& target, const char* method,
                          const Color& color = kAccent) {
    SceneObject* button = Place(name, parent, anchor, position, size);
    // The face takes the presses for the whole button, since labels and icons placed on it don't.
    ui::Image* face = Picture(*button, s.rounded, color, ImageType::Sliced, true);
    Button* control = button->AddComponent<Button>();
    control->targetGraphic = face;
    ZKButton* punch = button->AddComponent<ZKButton>();
    // The punch is added first and the caller's method last. BuildMenu depends on this order: it
    // redirects the last entry of two buttons to the real panels.
    control->onClick.Add(*punch, "OnClick");
    control->onClick.Add(target, method);
    // Buttons that show an icon, or a label in another size, pass null here and add their own
    // child.
    if (text) Label(*Stretch("Label", *button), text, 76, FontStyle::Bold, Color::white)->SetShadowColor(kAccentShadow);
    return button;
}

// A panel over the whole safe area, faded through its canvas group; hidden until it appears.
template <class T>
T* Panel(const char* name, SceneObject& parent, float appear, float disappear, bool startsHidden) {
    SceneObject* object = Stretch(name, parent);
    CanvasGroup* group = object->AddComponent<CanvasGroup>();
    T* panel = object->AddComponent<T>();
    // The fade times are set per panel by the builder, so T has to provide both of these members.
    panel->appearTime = appear;
    panel->disappearTime = disappear;
    // A panel hidden this way is switched off as well as clear. Builders that pass false keep the
    // object active, and those that need it clear or unpressable set up the group themselves.
    if (startsHidden) {
        group->SetAlpha(0.0f);
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
        object->SetActive(false);
    }
    return panel;
}

// A badge over each coming item (behind everything else of the game panel): a disc in the item's
// colour, ringed in white, with its mass in it.
void BuildItemMarkers(SceneObject& panel, const Sprites& s) {
    // Has to be the first child built in the game panel, since later siblings are drawn over
    // earlier ones.
    SceneObject* layer = Stretch("ItemMarkers", panel);
    auto* markers = layer->AddComponent<ItemMarkers>();
    SceneObject* badge = Place("Badge", *layer, {0.5f, 0.5f}, {0, 0}, {92, 92});
    Picture(*badge, s.circle, Color::white);
    // The ring is 12 larger than the disc of 92, so it reaches 6 beyond it on every side.
    Picture(*Place("Ring", *badge, {0.5f, 0.5f}, {0, 0}, {104, 104}), s.ring, Color::white);
    Text* mass = Label(*Stretch("Mass", *badge), "1", 56, FontStyle::Bold, Color::white);
    mass->SetShadowColor(kTextShadow);
    // The one badge is built as a pattern and saved switched off, so it doesn't show in the middle
    // of the screen by itself.
    badge->SetActive(false);
    markers->badge = badge;
}

// The scale's tilt under the top bar: a dark track with the fail zone marked red at either end and a
// needle that swings toward the heavier side, green when level, amber, then red and wobbling near
// the bound.
void BuildTiltMeter(SceneObject& panel, const Sprites& s) {
    constexpr float kWidth = 540, kHeight = 60, kNeedle = 68;
    SceneObject* meter = Place("TiltMeter", panel, {0.5f, 1}, {0, -232}, {kWidth, kHeight});
    auto* gauge = meter->AddComponent<TiltMeter>();
    Picture(*Stretch("Track", *meter), s.rounded, Color(0, 0, 0, 0.3f), ImageType::Sliced);
    // The share of each half of the track that lies beyond warnAt, on a scale ending at 42. The
    // value is read from the component just added, so the red matches its threshold: a warnAt of
    // 21 would give 270 * 0.5 = 135.
    const float zone = kWidth / 2 * (1.0f - gauge->warnAt / 42.0f);
    // The pivot on the left edge makes the zone grow inwards from the track's end, with a margin
    // of 8. The right zone mirrors it.
    Picture(*Place("DangerLeft", *meter, {0, 0.5f}, {8, 0}, {zone, kHeight - 16}, {0, 0.5f}), s.rounded,
            Color(kFail.r, kFail.g, kFail.b, 0.75f), ImageType::Sliced);
    Picture(*Place("DangerRight", *meter, {1, 0.5f}, {-8, 0}, {zone, kHeight - 16}, {1, 0.5f}), s.rounded,
            Color(kFail.r, kFail.g, kFail.b, 0.75f), ImageType::Sliced);
    Picture(*Place("Middle", *meter, {0.5f, 0.5f}, {0, 0}, {8, kHeight - 12}), nullptr, Color(1, 1, 1, 0.85f));
    SceneObject* needle = Place("Needle", *meter, {0.5f, 0.5f}, {0, 0}, {kNeedle, kNeedle});
    Picture(*needle, s.circle, Color::white);
    // Smaller than the needle by 18, which leaves a white rim 9 wide around the coloured middle.
    ui::Image* fill = Picture(*Place("Fill", *needle, {0.5f, 0.5f}, {0, 0}, {kNeedle - 18, kNeedle - 18}), s.circle, kCalm);
    gauge->needle = &RT(*needle);
    // How far the needle's centre may move from the middle: 270 - 34 = 236, so at full swing its
    // edge just meets the end of the track.
    gauge->travel = kWidth / 2 - kNeedle / 2;
    // Only the inner disc is listed for tinting, so the needle's rim stays white.
    gauge->tinted.emplace_back(fill);
    // The whole meter is handed over, so track, zones and needle wobble together.
    gauge->wobble = &meter->GetTransform();
}

// The top bar: the settings button at the left with the shop's button under it, the level and the
// next one in the centre, the currency counters at the right; the tilt meter below the bar.
Menu::GamePanel& BuildGamePanel(SceneObject& root, const Sprites& s, Object& settings, Object& shop) {
    auto* panel = Panel<Menu::GamePanel>("GamePanel", root, 0.25f, 0.25f, false);
    SceneObject& object = panel->GetSceneObject();
    // Left active but clear. Unlike a panel that starts hidden, its group stays interactable.
    object.GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    BuildItemMarkers(object, s);

    // `settings` and `shop` are stand-by targets from BuildMenu, because the real panels don't
    // exist yet. Both buttons call "Open" by name, so the panels that take over must offer a
    // method of that name.
    SceneObject* button = ActionButton("SettingsButton", object, {0, 1}, {100, -100}, {136, 136}, nullptr, s, settings,
                                       "Open");
    Picture(*Place("Gear", *button, {0.5f, 0.5f}, {0, 0}, {88, 88}), s.gear, Color::white);
    panel->settingsButton = button;

    SceneObject* level = Place("Level", object, {0.5f, 1}, {-20, -100}, {500, 120});
    // The row sets the positions of its children, so the zero positions given to the label, the
    // arrow and the next level's disc don't matter. The order in which they are created is their
    // order from left to right.
    auto* row = level->AddComponent<HorizontalLayoutGroup>();
    row->childAlignment = TextAnchor::MiddleCenter;
    row->spacing = 14;
    SceneObject* levelLabel = Place("LevelText", *level, {0.5f, 0.5f}, {0, 0}, {260, 110});
    // The label's width follows its text, so the arrow stays close behind it whether it reads
    // "Level 1" or "Level 100".
    levelLabel->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    Text* levelText = Label(*levelLabel, "Level 1", 66, FontStyle::Bold, Color::white);
    levelText->SetShadowColor(kTextShadow);
    panel->levelText = levelText;
    Picture(*Place("Arrow", *level, {0.5f, 0.5f}, {0, 0}, {52, 52}), s.arrowRight, Color(1, 1, 1, 0.9f));
    SceneObject* next = Place("Next", *level, {0.5f, 0.5f}, {0, 0}, {84, 84});
    Picture(*next, s.circle, kAccent);
    Text* nextText = Label(*Stretch("NextLevelText", *next), "2", 46, FontStyle::Bold, Color::white);
    nextText->SetShadowColor(kAccentShadow);
    panel->nextLevelText = nextText;

    // Anchored and pivoted on the right edge, so the row keeps its margin of 36 from the side of
    // the screen.
    SceneObject* currencies = Place("Currencies", object, {1, 1}, {-36, -100}, {250, 120}, {1, 0.5f});
    auto* counters = currencies->AddComponent<HorizontalLayoutGroup>();
    counters->childAlignment = TextAnchor::MiddleRight;
    counters->spacing = 16;
    // No counter is built here: the row is saved empty, as the parent for the counters, which have
    // a template of their own.
    panel->currencyParent = &currencies->GetTransform();

    // BuildMenu finds this button by the name "ShopButton", so the two have to change together.
    SceneObject* shopButton = ActionButton("ShopButton", object, {0, 1}, {110, -238}, {156, 84}, nullptr, s, shop, "Open");
    Label(*Stretch("Label", *shopButton), "Shop", 42, FontStyle::Bold, Color::white)->SetShadowColor(kAccentShadow);
    BuildTiltMeter(object, s);
    return *panel;
}

// The counter of one currency: a dark pill with the icon and the amount; flying icons land on the icon.
SceneObject& BuildCounter(const Sprites& s) {
    SceneObject* counter = CreateUiObject("CurrencyUI");
    RT(*counter).SetSizeDelta({230, 96});
    auto* ui = counter->AddComponent<Menu::CurrencyUI>();
    // Everything visible hangs under this child, which is the one handed over for the punch
    // animation. The counter's root, whose place is set by the row it is put in, is left alone.
    SceneObject* punch = Stretch("Punch", *counter);
    Picture(*punch, s.rounded, Color(0, 0, 0, 0.28f), ImageType::Sliced);
    SceneObject* icon = Place("Icon", *punch, {0, 0.5f}, {52, 0}, {70, 70});
    ui->currencyImage = Picture(*icon, s.coin, kGold);
    SceneObject* amount = Place("Amount", *punch, {0, 0.5f}, {100, 0}, {124, 90}, {0, 0.5f});
    Text* text = Label(*amount, "0$", 50, FontStyle::Bold, Color::white, TextAnchor::MiddleLeft);
    text->SetShadowColor(kTextShadow);
    ui->currencyAmountText = text;
    ui->punchAnimationParent = &punch->GetTransform();
    // Lies at the icon's centre, 52 from the left edge, but directly under the counter, so the
    // punch doesn't move the point that flying icons head for.
    ui->flyCurrencyTargetTransform = &Place("FlyTarget", *counter, {0, 0.5f}, {52, 0}, {10, 10})->GetTransform();
    return *counter;
}

// A dimmed backdrop and a white card, as every panel over the game has.
SceneObject& Card(SceneObject& panel, Vector2 size, const Sprites& s) {
    // The backdrop takes presses, so nothing behind the open panel can be used. The card isn't a
    // raycast target, and a press on its empty parts ends at the backdrop too.
    Picture(*Stretch("Backdrop", panel), nullptr, kBackdrop, ImageType::Simple, true);
    // BuildWinRewards looks this child up by its name.
    SceneObject* card = Place("Card", panel, {0.5f, 0.5f}, {0, 0}, size);
    Picture(*card, s.rounded, kCard, ImageType::Sliced);
    return *card;
}

// The panel after a level's outcome: the level's name, what happened, a badge and the one button.
template <class T>
T& BuildOutcomePanel(const char* name, SceneObject& root, const Sprites& s, const char* outcome, const Color& color,
                     const Color& badgeColor, Sprite* badgeIcon, const char* buttonName, const char* buttonText,
                     const char* method, float height = 880) {
    // Starts switched off. T must have a levelText member as well as what Panel needs, and
    // `method` must name a method of T, since the button calls it by name.
    auto* panel = Panel<T>(name, root, 0.3f, 0.2f, true);
    SceneObject& card = Card(panel->GetSceneObject(), {860, height}, s);
    panel->levelText = Label(*Place("LevelText", card, {0.5f, 1}, {0, -130}, {760, 130}), "Level 1", 104,
                             FontStyle::Bold, kInk);
    Label(*Place("Subtitle", card, {0.5f, 1}, {0, -245}, {760, 80}), outcome, 60, FontStyle::Normal, color);
    // A null icon leaves the middle of the card free; the win panel uses that space for its stars
    // and coins.
    if (badgeIcon) {
        SceneObject* badge = Place("Badge", card, {0.5f, 0.5f}, {0, 20}, {200, 200});
        Picture(*badge, s.circle, badgeColor);
        Picture(*Place("Icon", *badge, {0.5f, 0.5f}, {0, 0}, {150, 150}), badgeIcon, Color::white);
    }
    ActionButton(buttonName, card, {0.5f, 0}, {0, 150}, {560, 170}, buttonText, s, *panel, method);
    return *panel;
}

// The win panel's rewards in place of a badge: three stars, the middle one raised, and the coins the
// level paid counting up beside a coin.
void BuildWinRewards(Menu::WinPanel& panel, const Sprites& s) {
    // Relies on BuildOutcomePanel having made the card as a direct child called "Card", so it can
    // only run after it.
    SceneObject& card = panel.GetTransform().Find("Card")->GetSceneObject();
    SceneObject* rewards = Place("Rewards", card, {0.5f, 0.5f}, {0, -10}, {760, 360});
    auto* view = rewards->AddComponent<WinRewardsView>();
    // Left, middle and right star, in the order they enter the view's list. The middle one is 40
    // larger and sits 35 higher than its neighbours.
    const struct {
        float x, y, size;
    } places[] = {{-210, 60, 170}, {0, 95, 210}, {210, 60, 170}};
    for (const auto& place : places) {
        SceneObject* star = Place("Star", *rewards, {0.5f, 0.5f}, {place.x, place.y}, {place.size, place.size});
        // All three are saved in the view's colour for stars that were missed.
        view->stars.emplace_back(Picture(*star, s.star, view->missedColor));
    }
    SceneObject* coins = Place("Coins", *rewards, {0.5f, 0.5f}, {0, -115}, {420, 110});
    Picture(*Place("Coin", *coins, {0, 0.5f}, {60, 0}, {92, 92}), s.coin, kGold);
    SceneObject* amount = Place("Amount", *coins, {0, 0.5f}, {125, 0}, {300, 110}, {0, 0.5f});
    Text* label = Label(*amount, "+0", 80, FontStyle::Bold, kInk, TextAnchor::MiddleLeft);
    auto* count = amount->AddComponent<IncrementText>();
    count->myText = label;
    count->duration = 1.0f;
    count->ease = Ease::OutCubic;
    // Matches the "+0" the label is built with, so the sign is there both before and during the
    // count.
    count->before = "+";
    view->coins = count;
}

// One swatch per colour of the shop, three to a row: a disc in the colour, a tick on the one worn,
// and under it the price with a coin (or whether it is owned).
SceneObject& Swatch(SceneObject& grid, int index, const Sprites& s, ShopPanel& panel) {
    // The position is only provisional: BuildShopPanel moves the swatch to its place in the grid.
    SceneObject* swatch = Place("Swatch", grid, {0.5f, 0.5f}, {0, 0}, {230, 270});
    Picture(*swatch, s.rounded, kTrack, ImageType::Sliced, true);
    Button* button = swatch->AddComponent<Button>();
    // Picks up the image that Picture added above, so the background has to be made before the
    // button.
    button->targetGraphic = swatch->GetComponent<ui::Image>();
    ZKButton* punch = swatch->AddComponent<ZKButton>();
    auto* entry = swatch->AddComponent<ShopSwatch>();
    // Ties the swatch to the colour at the same index of the RunnerColours list.
    entry->index = index;
    button->onClick.Add(*punch, "OnClick");
    button->onClick.Add(*entry, "Pick");
    SceneObject* disc = Place("Disc", *swatch, {0.5f, 1}, {0, -100}, {150, 150});
    entry->disc = Picture(*disc, s.circle, Color::white);
    SceneObject* tick = Place("Tick", *disc, {0.5f, 0.5f}, {0, 0}, {96, 96});
    Picture(*tick, s.check, Color::white);
    entry->tick = tick;
    // Price and coin share the height of 48 above the bottom edge, the coin to the left at -78 and
    // the text shifted right by 22 to make room for it.
    SceneObject* price = Place("Price", *swatch, {0.5f, 0}, {22, 48}, {170, 70});
    entry->price = Label(*price, "0", 48, FontStyle::Bold, kInk);
    SceneObject* coin = Place("Coin", *swatch, {0.5f, 0}, {-78, 48}, {50, 50});
    Picture(*coin, s.coin, kGold);
    entry->priceIcon = coin;
    // Swatches are added in index order, so an entry's place in the panel's list equals its index.
    panel.swatches.emplace_back(entry);
    return *swatch;
}

// Builds the shop with one swatch for each colour listed in the data asset, so a change to that
// list shows in the menu only after this tool has run again.
ShopPanel& BuildShopPanel(SceneObject& root, const Sprites& s) {
    // Shown but clear, so that it starts with the scene and then hides itself.
    auto* panel = Panel<ShopPanel>("ShopPanel", root, 0.2f, 0.2f, false);
    SceneObject& object = panel->GetSceneObject();
    CanvasGroup* group = object.GetComponent<CanvasGroup>();
    // The same clear, unpressable state that Panel gives a hidden panel, but with the object left
    // active.
    group->SetAlpha(0.0f);
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    SceneObject& card = Card(object, {900, 1160}, s);
    Label(*Place("Title", card, {0.5f, 1}, {0, -110}, {600, 120}), "Shop", 90, FontStyle::Bold, kInk);
    Label(*Place("Subtitle", card, {0.5f, 1}, {0, -205}, {700, 70}), "Colours for your runner", 46, FontStyle::Normal,
          kMuted);
    SceneObject* close = ActionButton("CloseButton", card, {1, 1}, {-80, -80}, {100, 100}, nullptr, s, *panel, "Close",
                                      kTrack);
    Picture(*Place("Cross", *close, {0.5f, 0.5f}, {0, 0}, {76, 76}), s.cross, kMuted);
    // This asset isn't produced here: it must already be in the assets folder, because the
    // swatches are counted from it just below.
    panel->colours = Resources::Load<RunnerColours>("data/RunnerColours.asset");
    SceneObject* grid = Place("Grid", card, {0.5f, 0.5f}, {0, -20}, {780, 580});
    const int count = static_cast<int>(panel->colours->colours.size());
    for (int i = 0; i < count; ++i) {
        SceneObject& swatch = Swatch(*grid, i, s, *panel);
        // Columns are 260 apart around the centre, and the two rows lie 150 above and below it.
        // Index 4 gives column 1 and row 1, so {0, -150}. The formula has six distinct places:
        // index 6 would land on that of index 3.
        RT(swatch).SetAnchoredPosition({(i % 3 - 1) * 260.0f, (i / 3 == 0 ? 1 : -1) * 150.0f});
    }
    Text* message = Label(*Place("Message", card, {0.5f, 0}, {0, 130}, {780, 140}), "Pick a colour for your runner", 44,
                          FontStyle::Bold, kInk);
    // Label turns wrapping off; this text may be longer than the 780 the box is wide.
    message->SetWrap(true);
    panel->message = message;
    return *panel;
}

// Builds one labelled switch and returns its toggle for the panel to keep. `y` is measured from
// the card's top edge, so it is negative; the callers step by 140, which leaves 10 between rows
// 130 high.
ZKToggle& SwitchRow(SceneObject& card, const char* name, const char* text, float y, const Sprites& s) {
    SceneObject* row = Place(name, card, {0.5f, 1}, {0, y}, {700, 130});
    Label(*Place("Label", *row, {0, 0.5f}, {0, 0}, {420, 110}, {0, 0.5f}), text, 62, FontStyle::Bold, kInk,
          TextAnchor::MiddleLeft);
    SceneObject* track = Place("Switch", *row, {1, 0.5f}, {0, 0}, {220, 110}, {1, 0.5f});
    // The whole track takes the press, not just the knob.
    Picture(*track, s.rounded, kTrack, ImageType::Sliced, true);
    ZKToggle* toggle = track->AddComponent<ZKToggle>();
    SceneObject* knob = Place("Knob", *track, {0.5f, 0.5f}, {54, 0}, {92, 92});
    // Saved in the switched-on look: this sprite and the knob's position of 54 agree with
    // activeSprite and enabledPosition.
    toggle->icon = Picture(*knob, s.knobOn, Color::white);
    toggle->activeSprite = s.knobOn;
    toggle->passiveSprite = s.knobOff;
    // At 54 the knob's edge reaches 54 + 46 = 100 of the track's half-width of 110, which leaves a
    // margin of 10 at either end.
    toggle->enabledPosition = {54, 0};
    toggle->disablePosition = {-54, 0};
    return *toggle;
}

SettingsPanel& BuildSettingsPanel(SceneObject& root, const Sprites& s) {
    // Starts switched off, unlike the shop, which has to be active when the scene starts.
    auto* panel = Panel<SettingsPanel>("SettingsPanel", root, 0.2f, 0.2f, true);
    SceneObject& object = panel->GetSceneObject();
    SceneObject& card = Card(object, {860, 1120}, s);
    Label(*Place("Title", card, {0.5f, 1}, {0, -110}, {600, 120}), "Settings", 90, FontStyle::Bold, kInk);
    SceneObject* close = ActionButton("CloseButton", card, {1, 1}, {-80, -80}, {100, 100}, nullptr, s, *panel, "Exit",
                                      kTrack);
    Picture(*Place("Cross", *close, {0.5f, 0.5f}, {0, 0}, {76, 76}), s.cross, kMuted);
    panel->soundToggle = &SwitchRow(card, "Sound", "Sound", -270, s);
    panel->musicToggle = &SwitchRow(card, "Music", "Music", -410, s);
    panel->vibToggle = &SwitchRow(card, "Vibration", "Vibration", -550, s);
    ActionButton("RestartButton", card, {0.5f, 0}, {0, 250}, {560, 160}, "Restart", s, *panel, "Restart");
    SceneObject* links = Place("Links", card, {0.5f, 0}, {0, 90}, {600, 80});
    auto* row = links->AddComponent<HorizontalLayoutGroup>();
    row->childAlignment = TextAnchor::MiddleCenter;
    row->spacing = 60;
    // Each entry gives the object's name, the text shown and the method called. They are separate
    // because the link named "Rating" reads "Rate us".
    for (const auto& [name, text, method] : {std::tuple{"Privacy", "Privacy", "Privacy"}, std::tuple{"Rating", "Rate us", "Rating"}}) {
        SceneObject* link = Place(name, *links, {0.5f, 0.5f}, {0, 0}, {220, 80});
        // The text is the link's only graphic, so it must take presses itself; Label had turned
        // that off.
        Label(*link, text, 44, FontStyle::Normal, kMuted)->SetRaycastTarget(true);
        link->AddComponent<Button>()->onClick.Add(*panel, method);
    }
    Animator* animator = object.AddComponent<Animator>();
    animator->controller = Resources::Load<AnimatorController>("anim/ui/SettingsPanel.controller");
    // Runs on unscaled time, so the panel's animation goes on even when the game's time scale is
    // zero.
    animator->unscaledTime = true;
    panel->animator = animator;
    return *panel;
}

// One view per control scheme, in ControllerType order from Tap: a hand over the road below the runner,
// with an arrow for the schemes that drag and a ring for those that press.
TutorialPanel& BuildTutorialPanel(SceneObject& root, const Sprites& s) {
    // Left active but clear, and its group lets presses through, so the hint doesn't get in the
    // way of the touch it asks for.
    auto* panel = Panel<TutorialPanel>("TutorialPanel", root, 0.4f, 0.2f, false);
    SceneObject& object = panel->GetSceneObject();
    object.GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    object.GetComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    struct View {
        const char* name;
        bool drags;
    };
    // The order carries meaning: the holders enter tutorialPanels in this order, so a new view has
    // to go in at its scheme's place. `drags` picks the arrow or the ring, the text and the
    // animation.
    const View views[] = {{"Tap", false}, {"HoldDown", false}, {"Swipe", true}, {"Swerve", true}, {"HorizontalSwerve", true}};
    for (const View& view : views) {
        SceneObject* holder = Stretch(view.name, object);
        // Every view is saved switched off, so that they don't lie on top of each other.
        holder->SetActive(false);
        if (view.drags)
            Picture(*Place("Arrow", *holder, {0.5f, 0}, {0, 430}, {560, 200}), s.arrow, Color(1, 1, 1, 0.9f));
        else
            Picture(*Place("Ring", *holder, {0.5f, 0}, {0, 430}, {220, 220}), s.ring, Color(1, 1, 1, 0.9f));
        if (view.drags)
            Label(*Place("Hint", *holder, {0.5f, 0}, {0, 80}, {900, 100}), "Hold and drag to run", 60, FontStyle::Bold,
                  Color::white)
                ->SetShadowColor(kTextShadow);
        SceneObject* hand = Place("Hand", *holder, {0.5f, 0}, {0, 260}, {230, 230});
        // Made before the fill so that it is drawn behind it. Both hang under "Hand", so moving
        // that one object moves the hand with its shadow.
        Picture(*Place("Shadow", *hand, {0.5f, 0.5f}, {8, -10}, {230, 230}), s.hand, Color(0, 0, 0, 0.25f));
        Picture(*Place("Fill", *hand, {0.5f, 0.5f}, {0, 0}, {230, 230}), s.hand, Color::white);
        Animator* animator = holder->AddComponent<Animator>();
        // Two controllers serve the five views, which works because the views share the same child
        // names for the hand and its parts.
        animator->controller = Resources::Load<AnimatorController>(view.drags ? "anim/ui/TutorialDrag.controller"
                                                                              : "anim/ui/TutorialPress.controller");
        animator->unscaledTime = true;
        panel->tutorialPanels.emplace_back(holder);
    }
    return *panel;
}

// The iris over the whole screen: a black cover whose round hole is as wide as "Opening".
Menu::LoadingPanel& BuildLoadingPanel(SceneObject& canvas) {
    // Hung on the canvas itself and not under the safe area, so the cover reaches the edges of the
    // screen. It takes no presses, so it can stay active while it is open.
    auto* panel = Panel<Menu::LoadingPanel>("LoadingPanel", canvas, 0.6f, 0.6f, false);
    SceneObject& object = panel->GetSceneObject();
    CanvasGroup* group = object.GetComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    group->SetInteractable(false);
    // Wide enough to show the whole of a screen as tall as 9:21 when open.
    SceneObject* opening = Place("Opening", object, {0.5f, 0.5f}, {0, 0}, {2800, 2800});
    IrisCover* cover = object.AddComponent<IrisCover>();
    cover->SetColor(Color(0.03f, 0.03f, 0.06f));
    cover->SetRaycastTarget(false);
    cover->hole = &RT(*opening);
    auto* iris = object.AddComponent<LooneyToonsScript>();
    // Cover and script share the same rectangle: the script is given it for the transition, and
    // the cover cuts its hole to it, so a change of its size opens or closes the iris.
    iris->looneyToonsTransition = &RT(*opening);
    panel->looneyToons = iris;
    return *panel;
}

// Puts the whole menu together under one canvas and wires the panels to each other. Order matters
// throughout: siblings are drawn in the order they are made, and the game panel's buttons can only
// be pointed at the settings and the shop once those exist.
SceneObject& BuildMenu(const Sprites& s) {
    SceneObject* canvas = CreateUiObject("Menu");
    canvas->AddComponent<Canvas>()->sortingOrder = 10;
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<MenuManager>();
    SceneObject* panels = Stretch("Panels", *canvas);
    // Keeps the panels within the part of the screen free of cut-outs; what hangs on the canvas
    // itself isn't confined to it.
    panels->AddComponent<SafeArea>();

    // The game panel's buttons open panels built after it, into holders replaced below.
    SceneObject* settingsHolder = Stretch("SettingsHolder", *panels);
    SceneObject* shopHolder = Stretch("ShopHolder", *panels);
    Menu::GamePanel& game = BuildGamePanel(*panels, s, *settingsHolder, *shopHolder);
    TutorialPanel& tutorial = BuildTutorialPanel(*panels, s);
    // The fail panel gets the cross as its badge. The win panel passes null instead and a height
    // of 1000, to make room for the rewards added next.
    auto& fail = BuildOutcomePanel<Menu::FailPanel>("FailPanel", *panels, s, "Failed", kFail, kFail, s.cross, "RetryButton",
                                                    "Retry", "HandleRestartButton");
    auto& win = BuildOutcomePanel<Menu::WinPanel>("WinPanel", *panels, s, "Completed!", kAccent, kWin, nullptr, "NextButton",
                                                  "Next", "HandleNextLevel", 1000);
    BuildWinRewards(win, s);
    SettingsPanel& settings = BuildSettingsPanel(*panels, s);
    ShopPanel& shop = BuildShopPanel(*panels, s);
    // The last entry is the one ActionButton added for its caller. Only its target changes; the
    // method name "Open" and the punch entry before it stay.
    game.settingsButton->GetComponent<Button>()->onClick.Entries().back().target = &settings;
    SceneObject& shopButton = game.GetTransform().Find("ShopButton")->GetSceneObject();
    shopButton.GetComponent<Button>()->onClick.Entries().back().target = &shop;
    shop.openButton = &shopButton;
    // Both holders go only after the buttons have been pointed elsewhere, and at once, so that
    // they don't end up in the saved template. It also makes the game panel the first child, on
    // which the sibling index below relies.
    Object::DestroyImmediate(settingsHolder);
    Object::DestroyImmediate(shopHolder);
    // The tutorial sits over the game panel's bar but under the outcome panels.
    tutorial.GetTransform().SetSiblingIndex(1);
    // Made after "Panels", so it is drawn over every panel there.
    Menu::LoadingPanel& loading = BuildLoadingPanel(*canvas);
    canvas->AddComponent<HoldToRunHint>()->tutorial = &tutorial;

    // The menu's panel slots are private authored fields: written by name, as a scene file would.
    const auto slot = [canvas](const char* field) { return FieldBinding(*canvas, "", MenuManager::StaticType(), field); };
    // The strings must match MenuManager's field names exactly, and each Ref must have the field's
    // declared type. That is why the fail and win panels are passed as their base, PanelManager.
    slot("gamePanel").Set(Ref<Menu::GamePanel>(&game));
    slot("tutorialPanel").Set(Ref<TutorialPanel>(&tutorial));
    slot("loadingPanel").Set(Ref<Menu::LoadingPanel>(&loading));
    slot("settingsPanel").Set(Ref<SettingsPanel>(&settings));
    slot("failPanel").Set(Ref<Menu::PanelManager>(&fail));
    slot("successPanel").Set(Ref<Menu::PanelManager>(&win));
    return *canvas;
}

// Marks the root of a template as an element of the given pool and returns the same object, so
// that a builder can end with it.
SceneObject& Pooled(SceneObject& object, PoolID pool) {
    object.AddComponent<Quorvel::Managers::Pool::PoolElement>()->Initialize(true, pool);
    return object;
}

// The icon that flies to a counter. It has the coin and tint of the counter's own icon but is a
// little larger, 82 against 70.
SceneObject& BuildFlyingCurrency(const Sprites& s) {
    SceneObject* icon = CreateUiObject("FlyingCurrency");
    RT(*icon).SetSizeDelta({82, 82});
    Picture(*icon, s.coin, kGold);
    return Pooled(*icon, PoolID::Currency);
}

SceneObject& BuildCurrencyText() {
    SceneObject* object = CreateUiObject("CurrencyText");
    RT(*object).SetSizeDelta({320, 110});
    auto* text = object->AddComponent<Quorvel::Managers::CurrencyDropText>();
    Text* label = Label(*object, "+0", 72, FontStyle::Bold, kGold);
    label->SetShadowColor(kTextShadow);
    // The component needs to be told which text to write to, although both sit on the same object.
    text->TargetText = label;
    return Pooled(*object, PoolID::CurrencyText);
}

// Saves a primitive and returns it as loaded from its asset, for the same reason as Store: the
// renderers that use it are then saved with a path. The file is named after the primitive's type.
Mesh* StoredMesh(PrimitiveType type) {
    const std::string path = std::string("meshes/") + Primitives::Name(type) + ".asset";
    WriteAssetText(path, SaveAsset(*Primitives::Create(type)));
    fmt::print("wrote {}\n", path);
    return Resources::Load<Mesh>(path);
}

// The material counterpart of StoredMesh. The name is also the file name, so two materials need
// different names.
Material* StoredMaterial(const char* name, const Color& color) {
    const std::string path = std::string("materials/") + name + ".asset";
    Material* material = Material::Create("Lit");
    material->SetMainColor(color);
    WriteAssetText(path, SaveAsset(*material));
    fmt::print("wrote {}\n", path);
    return Resources::Load<Material>(path);
}

// Adds one coloured piece of a 3D look. Position, rotation and scale are local to the parent, so a
// look can be moved or switched off as a whole through its parent.
SceneObject& Shape(const char* name, SceneObject& parent, Mesh* mesh, Material* material, const Vector3& position,
                   const Vector3& rotation, const Vector3& scale) {
    SceneObject* object = SceneObject::Create(name, parent.GetTransform());
    object->AddComponent<MeshFilter>()->SetMesh(mesh);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    object->GetTransform().SetLocalPosition(position);
    object->GetTransform().SetLocalEulerAngles(rotation);
    object->GetTransform().SetLocalScale(scale);
    return *object;
}

// The 3D drop element with its three looks in CurrencyDropElement order: a banknote, a cut stone
// and a coin standing on its edge.
SceneObject& BuildDropElement() {
    Mesh* box = StoredMesh(PrimitiveType::Box);
    Mesh* cylinder = StoredMesh(PrimitiveType::Cylinder);
    Mesh* cone = StoredMesh(PrimitiveType::Cone);
    Material* green = StoredMaterial("Dollar", Color(0.40f, 0.74f, 0.42f));
    Material* paper = StoredMaterial("DollarPrint", Color(0.82f, 0.93f, 0.80f));
    Material* cyan = StoredMaterial("Diamond", Color(0.45f, 0.85f, 0.98f));
    Material* gold = StoredMaterial("Coin", Color(1.0f, 0.80f, 0.22f));

    SceneObject* root = SceneObject::Create("CurrencyDropElement");
    auto* controller = root->AddComponent<Quorvel::Managers::CurrencyDropElementController>();
    SceneObject* dollar = SceneObject::Create("Dollar", root->GetTransform());
    // Note and print share the same turn of 20 degrees, so they stay aligned. With a box one unit
    // high, the note's top is at 0.06 + 0.04 = 0.10 and the print's at 0.105 + 0.006 = 0.111, so
    // the print stands just clear of the note.
    Shape("Note", *dollar, box, green, {0, 0.06f, 0}, {0, 20, 0}, {1.1f, 0.08f, 0.55f});
    Shape("Print", *dollar, box, paper, {0, 0.105f, 0}, {0, 20, 0}, {0.34f, 0.012f, 0.34f});
    SceneObject* diamond = SceneObject::Create("Diamond", root->GetTransform());
    // Two cones joined at their bases, the lower one turned over by 180 degrees. If the cone is
    // one unit high and centred, the upper starts at 0.62 - 0.11 = 0.51 and the lower ends at 0.26
    // + 0.25 = 0.51, so they meet without a gap.
    Shape("Crown", *diamond, cone, cyan, {0, 0.62f, 0}, {0, 0, 0}, {0.8f, 0.22f, 0.8f});
    Shape("Pavilion", *diamond, cone, cyan, {0, 0.26f, 0}, {180, 0, 0}, {0.8f, 0.5f, 0.8f});
    SceneObject* coin = SceneObject::Create("Coin", root->GetTransform());
    // A quarter turn about x lays the cylinder's axis level. Its centre is half the disc's scale
    // of 0.8 above the ground, so the rim rests on it.
    Shape("Disc", *coin, cylinder, gold, {0, 0.4f, 0}, {90, 0, 0}, {0.8f, 0.06f, 0.8f});
    for (SceneObject* look : {dollar, diamond, coin}) controller->dropElements.emplace_back(look);
    // Only the banknote stays active, so the saved template shows one look and not three at once.
    diamond->SetActive(false);
    coin->SetActive(false);
    return Pooled(*root, PoolID::CurrencyDropElement);
}

// Writes the object and everything under it as one template. Whatever the tree refers to by path
// has to be stored before this.
void Save(const SceneObject& root, const std::string& path) {
    WriteAssetText(path, SaveTemplate(root));
    fmt::print("wrote {}\n", path);
}

// Sets up the engine, then builds and saves one template after another. Files are written as it
// goes, so an exception part way leaves those already written in place. The asset root comes first
// because every path after it is resolved against it.
int Run(const std::string& assets) {
    UseAssetRoot(assets);
    App app;
    app.SetEditing(true);
    // Both sets of types are registered before any builder runs, as the trees mix framework
    // components with the game's own, such as TiltMeter and ShopSwatch.
    Quorvel::RegisterFrameworkTypes();
    RegisterGameplayTypes();
    // Made once and shared, so all the templates refer to the same sprite files.
    const Sprites sprites = MakeSprites();
    Save(BuildCounter(sprites), "templates/ui/CurrencyUI.template");
    Save(BuildFlyingCurrency(sprites), "templates/ui/FlyingCurrency.template");
    Save(BuildCurrencyText(), "templates/ui/CurrencyText.template");
    Save(BuildDropElement(), "templates/CurrencyDropElement.template");
    Save(BuildMenu(sprites), "templates/ui/Menu.template");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli("Builds the menu layer's templates, sprites, meshes and materials and writes them under assets/.",
                 "makeui");
    std::string assets;
    cli.add_option("--assets", assets, "the assets folder to write into (default: the source tree's)");
    // Handles parse errors and the request for help itself and returns from main, so the try block
    // only has to cover the building.
    CLI11_PARSE(cli, argc, argv);
    try {
        return Run(assets);
    } catch (const std::exception& error) {
        // The message is passed as an argument and not as the format, so a percent sign in it is
        // printed as it is.
        std::fprintf(stderr, "makeui: %s\n", error.what());
        return 1;
    }
}
