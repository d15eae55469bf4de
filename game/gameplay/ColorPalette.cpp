/*
 * Binds the palette's entries and checks their colours once loaded. The first bad channel throws,
 * so one error is reported at a time; an empty palette passes, as there is nothing to loop over.
 */
#include "game/gameplay/ColorPalette.h"

#include <stdexcept>
#include <utility>

#include <fmt/format.h>

void ColorBP::Bind(engine::RecordBuilder<ColorBP>& record) {
    record.Field("blockColor", &ColorBP::blockColor)
        .Field("TopColor", &ColorBP::TopColor)
        .Field("BottomColor", &ColorBP::BottomColor)
        .Field("roadColor", &ColorBP::roadColor)
        .Field("edgeColor", &ColorBP::edgeColor)
        .Field("groundColor", &ColorBP::groundColor)
        .Field("accentColor", &ColorBP::accentColor);
}

void ColorPalette::Bind(engine::TypeBuilder<ColorPalette>& type) {
    type.Field("colors", &ColorPalette::colors).AfterLoad(&ColorPalette::CheckColors);
}

void ColorPalette::CheckColors() {
    // Pairs each field's name with its member pointer so that one loop can check and name them
    // all. A colour added to ColorBP needs a row here as well as in Bind, or it goes unchecked.
    const std::pair<const char*, engine::Color ColorBP::*> fields[] = {
        {"blockColor", &ColorBP::blockColor}, {"TopColor", &ColorBP::TopColor},
        {"BottomColor", &ColorBP::BottomColor}, {"roadColor", &ColorBP::roadColor},
        {"edgeColor", &ColorBP::edgeColor},   {"groundColor", &ColorBP::groundColor},
        {"accentColor", &ColorBP::accentColor}};
    for (std::size_t i = 0; i < colors.size(); ++i)
        for (const auto& [name, field] : fields) {
            // For example, a roadColor of [0.5, 1.2, 0, 1] in the third entry fails at channel 1
            // and is reported as fields.colors[2].roadColor with all four channels.
            const engine::Color& color = colors[i].*field;
            for (int channel = 0; channel < 4; ++channel)
                // Negated so that NaN fails it too.
                if (!(color[channel] >= 0.0f && color[channel] <= 1.0f))
                    throw std::invalid_argument(fmt::format(
                        "fields.colors[{}].{}: a colour's channels are 0 to 1, not [{:g}, {:g}, {:g}, {:g}]", i, name,
                        color.r, color.g, color.b, color.a));
        }
}
