#pragma once
// ShopPanel: the game's shop, a menu panel over the game panel, reached from its `openButton` while a
// level waits for its first press (the button hides once the level starts, and the shop closes). It
// shows one swatch per authored colour with its price, a tick on the one worn, and a line that tells
// the player what a pick did: bought, worn, or refused because the balance does not cover the price.
// The worn colour goes on the runner when the panel starts and whenever a level loads. It is authored
// active and clear (alpha 0, taking no pointer) so that it starts with the scene, then hides itself.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/LevelBus.h"
#include "game/gameplay/shop/RunnerColours.h"
#include "game/gameplay/shop/RunnerShop.h"
#include "quorvel/ui/menu/PanelManager.h"

class ShopSwatch;

class ShopPanel final : public Quorvel::Managers::Menu::PanelManager {
    ENGINE_OBJECT(ShopPanel, Quorvel::Managers::Menu::PanelManager, "ShopPanel")

public:
    static void Bind(engine::TypeBuilder<ShopPanel>& type);

    // Authored.
    engine::Ref<RunnerColours> colours;
    std::vector<engine::Ref<ShopSwatch>> swatches;
    engine::Ref<engine::ui::Text> message;
    engine::Ref<engine::SceneObject> openButton;

    void Start() override;

    // The buttons' operations.
    void Open();
    void Close();
    // A swatch's pick: wears, buys or refuses colour `index`, and says which.
    RunnerShop::Result Pick(int index);

    // Shows every swatch's colour, price and tick as they stand.
    void Refresh();

private:
    void LevelLoaded(Quorvel::Managers::Events::EventArgs* args);
    void LevelStart(Quorvel::Managers::Events::EventArgs* args);
    const RunnerColours& Colours() const;

    RunRegistrations registrations_;
};

// One colour in the shop: its button calls Pick, which hands its index to the panel above it.
class ShopSwatch final : public engine::Component {
    ENGINE_OBJECT(ShopSwatch, engine::Component, "ShopSwatch")

public:
    static void Bind(engine::TypeBuilder<ShopSwatch>& type);

    int index = 0;
    engine::Ref<engine::ui::Image> disc;
    engine::Ref<engine::ui::Text> price;
    // Shown beside a price; an owned colour has none.
    engine::Ref<engine::SceneObject> priceIcon;
    engine::Ref<engine::SceneObject> tick;

    void Pick();
};
