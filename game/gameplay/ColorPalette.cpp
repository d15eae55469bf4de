/*
 * Binds the colours of an entry and the palette's entry list under the names authored assets use,
 * so a name changed here no longer matches those assets.
 */
#include "game/gameplay/ColorPalette.h"

void ColorBP::Bind(engine::RecordBuilder<ColorBP>& record) {
    record.Field("blockColor", &ColorBP::blockColor)
        .Field("TopColor", &ColorBP::TopColor)
        .Field("BottomColor", &ColorBP::BottomColor)
        .Field("roadColor", &ColorBP::roadColor)
        .Field("edgeColor", &ColorBP::edgeColor)
        .Field("groundColor", &ColorBP::groundColor)
        .Field("accentColor", &ColorBP::accentColor);
}

void ColorPalette::Bind(engine::TypeBuilder<ColorPalette>& type) { type.Field("colors", &ColorPalette::colors); }
