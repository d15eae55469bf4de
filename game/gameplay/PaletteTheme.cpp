/*
 * Copies the colours of one palette entry into the referenced materials, once, in Awake. Nothing
 * watches the palette afterwards, so a later change to it does not reach the surfaces by itself.
 */
#include "game/gameplay/PaletteTheme.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

void PaletteTheme::Bind(engine::TypeBuilder<PaletteTheme>& type) {
    type.Field("palette", &PaletteTheme::palette)
        .Field("road", &PaletteTheme::road)
        .Field("edge", &PaletteTheme::edge)
        .Field("ground", &PaletteTheme::ground)
        .Field("accent", &PaletteTheme::accent);
}

void PaletteTheme::Awake() {
    const ColorPalette* colors = palette.Get();
    // An unset palette and an empty one end alike: an error is logged and the materials keep the
    // colours they had. Returning here is also what makes front() below valid.
    if (!colors || colors->colors.empty()) {
        engine::Log::Error(fmt::format("PaletteTheme on \"{}\": {} has no colors to theme the level with", GetName(),
                                       colors ? "the palette \"" + colors->GetName() + "\"" : "no palette"));
        return;
    }
    const ColorBP& entry = colors->colors.front();
    const std::pair<engine::Material*, engine::Color> surfaces[] = {
        {road.Get(), entry.roadColor}, {edge.Get(), entry.edgeColor},
        {ground.Get(), entry.groundColor}, {accent.Get(), entry.accentColor}};
    // Unset materials are skipped one by one, so a level without an accent still gets its road
    // coloured.
    for (const auto& [material, color] : surfaces)
        if (material) material->SetMainColor(color);
    // The road's own surface paints its edge bands and centre dashes in the edge colour, so they
    // run on into the road's sides.
    if (road) road->SetColor("_EdgeColor", entry.edgeColor);
}
