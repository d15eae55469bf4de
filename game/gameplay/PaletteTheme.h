#pragma once
// PaletteTheme: colours a level's surfaces from its palette when the level comes in: the road, its
// edges, the ground or water and the accent take the "_Color" of the palette's first entry, as
// authored, and the road also takes the edge colour as its "_EdgeColor" (the "Road" shader's edge
// bands and dashes). The sky's colour controller then cycles the same palette's sky colours.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "game/gameplay/ColorPalette.h"

class PaletteTheme : public engine::Component {
    ENGINE_OBJECT(PaletteTheme, engine::Component, "PaletteTheme")
public:
    static void Bind(engine::TypeBuilder<PaletteTheme>& type);

    engine::Ref<ColorPalette> palette;
    // The materials coloured; any may be left unset.
    engine::Ref<engine::Material> road;
    engine::Ref<engine::Material> edge;
    engine::Ref<engine::Material> ground;
    engine::Ref<engine::Material> accent;

    void Awake() override;
};
