/*
 * Connects the shop's buttons to RunnerShop and shows the result. A swatch's button runs
 * ShopSwatch::Pick, which calls ShopPanel::Pick on the panel above it, and that passes the index
 * to RunnerShop::Pick. Refresh then redraws the swatches from the stored state. The panel keeps no
 * shop state of its own; a RunnerShop is built for each use.
 */
#include "game/gameplay/shop/ShopPanel.h"

#include <fmt/format.h>

#include "game/gameplay/LevelBus.h"
#include "quorvel/core/registry/MainManager.h"

using Quorvel::Managers::Events::EventArgs;
using Quorvel::Managers::Events::EventHandler;

void ShopPanel::Bind(engine::TypeBuilder<ShopPanel>& type) {
    type.Field("colours", &ShopPanel::colours)
        .Field("swatches", &ShopPanel::swatches)
        .Field("message", &ShopPanel::message)
        .Field("openButton", &ShopPanel::openButton)
        .Method("Open", &ShopPanel::Open)
        .Method("Close", &ShopPanel::Close);
}

const RunnerColours& ShopPanel::Colours() const {
    const RunnerColours* authored = colours.Get();
    if (!authored) throw engine::MissingReference(fmt::format("ShopPanel \"{}\": colours is not set", GetName()));
    return *authored;
}

void ShopPanel::Start() {
    Initialize(*Quorvel::Managers::MainManager::Instance());
    registrations_.Add(*this, EventTypes::LevelLoaded, EventHandler(*this, &ShopPanel::LevelLoaded));
    registrations_.Add(*this, EventTypes::LevelStart, EventHandler(*this, &ShopPanel::LevelStart));
    // Puts the stored colour on at once instead of waiting for the next LevelLoaded.
    RunnerShop(Colours()).Apply();
    // Authored shown but clear, so that it starts up: it waits hidden for its button from here on.
    GetSceneObject().SetActive(false);
}

void ShopPanel::LevelLoaded(EventArgs*) {
    RunnerShop(Colours()).Apply();
    if (engine::SceneObject* button = openButton.Get()) button->SetActive(true);
}

void ShopPanel::LevelStart(EventArgs*) {
    if (engine::SceneObject* button = openButton.Get()) button->SetActive(false);
    Disappear();
}

void ShopPanel::Open() {
    // Replaces the message left by the last pick, and the swatches are brought up to date before
    // the panel appears.
    if (engine::ui::Text* line = message.Get()) line->SetText("Pick a colour for your runner");
    Refresh();
    Appear(nullptr);
}

void ShopPanel::Close() { Disappear(); }

RunnerShop::Result ShopPanel::Pick(int index) {
    RunnerShop shop(Colours());
    // A negative index becomes a huge one in the cast, so it throws std::out_of_range like an
    // index past the end, and the message and swatches stay as they were.
    const RunnerShop::Result result = shop.Pick(static_cast<std::size_t>(index));
    if (engine::ui::Text* line = message.Get()) line->SetText(result.message);
    Refresh();
    return result;
}

void ShopPanel::Refresh() {
    const RunnerColours& authored = Colours();
    const RunnerShop shop(authored);
    // Read once for the whole pass, so at most one colour is shown as worn.
    const std::size_t worn = shop.Worn();
    for (const engine::Ref<ShopSwatch>& entry : swatches) {
        ShopSwatch* swatch = entry.Get();
        // The swatch's own index picks the colour, not its place in the list. A swatch with no
        // matching colour is skipped and keeps the look it had.
        if (!swatch || swatch->index < 0 || static_cast<std::size_t>(swatch->index) >= authored.colours.size()) continue;
        const auto index = static_cast<std::size_t>(swatch->index);
        const RunnerColour& colour = authored.colours[index];
        if (engine::ui::Image* disc = swatch->disc.Get()) disc->SetColor(colour.color);
        const bool owned = shop.Owned(index);
        // Worn returns only an owned colour, so "Worn" can be decided inside the owned case. A
        // colour not yet bought shows its price, such as 60, with the icon beside it.
        if (engine::ui::Text* price = swatch->price.Get())
            price->SetText(owned ? (index == worn ? "Worn" : "Owned") : std::to_string(colour.price));
        if (engine::SceneObject* icon = swatch->priceIcon.Get()) icon->SetActive(!owned);
        if (engine::SceneObject* tick = swatch->tick.Get()) tick->SetActive(index == worn);
    }
}

void ShopSwatch::Bind(engine::TypeBuilder<ShopSwatch>& type) {
    type.Field("index", &ShopSwatch::index)
        .Field("disc", &ShopSwatch::disc)
        .Field("price", &ShopSwatch::price)
        .Field("priceIcon", &ShopSwatch::priceIcon)
        .Field("tick", &ShopSwatch::tick)
        .Method("Pick", &ShopSwatch::Pick);
}

void ShopSwatch::Pick() {
    // The panel is found through the parents and not through a field, so a swatch has to sit below
    // its ShopPanel.
    ShopPanel* panel = GetSceneObject().GetComponentInParent<ShopPanel>(true);
    if (!panel) throw engine::MissingReference(fmt::format("ShopSwatch \"{}\": no ShopPanel above it", GetName()));
    // The result is not needed here, as the panel has already shown its message and refreshed the
    // swatches.
    panel->Pick(index);
}
