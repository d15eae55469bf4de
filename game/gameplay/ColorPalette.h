#pragma once
// ColorPalette: a level's colours, one entry per look the sky cycles through. Besides the block and
// sky colours an entry names the colours of the level's road, its edges, the ground or water and
// the accent, which the level's materials take from the palette they are themed with.
//
//     { "type": "ColorPalette", "fields": { "colors": [ { "blockColor": [0.9, 0.5, 0.4, 1],
//         "TopColor": [0.4, 0.7, 0.95, 1], "BottomColor": [1, 0.85, 0.7, 1] } ] } }

#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Color.h"
#include "engine/scene/DataAsset.h"

struct ColorBP {
    engine::Color blockColor = engine::Color::white;
    // Background
    engine::Color TopColor = engine::Color::white;
    engine::Color BottomColor = engine::Color::white;
    // The level's surfaces under this entry.
    engine::Color roadColor = engine::Color::white;
    engine::Color edgeColor = engine::Color::white;
    engine::Color groundColor = engine::Color::white;
    engine::Color accentColor = engine::Color::white;

    static void Bind(engine::RecordBuilder<ColorBP>& record);
};

class ColorPalette : public engine::DataAsset {
    ENGINE_OBJECT(ColorPalette, engine::DataAsset, "ColorPalette")
public:
    static void Bind(engine::TypeBuilder<ColorPalette>& type);

    // In authored order.
    std::vector<ColorBP> colors;

    // Refuses a channel outside 0 to 1, naming the entry and the colour.
    void CheckColors();
};
