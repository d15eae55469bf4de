/*
 * Binds the shop's colour asset, checks it after loading, and finds colours by name.
 */
#include "game/gameplay/shop/RunnerColours.h"

#include <stdexcept>

#include <fmt/format.h>

void RunnerColour::Bind(engine::RecordBuilder<RunnerColour>& record) {
    record.Field("name", &RunnerColour::name).Field("color", &RunnerColour::color).Field("price", &RunnerColour::price);
}

void RunnerColours::Bind(engine::TypeBuilder<RunnerColours>& type) {
    type.Field("currencyId", &RunnerColours::currencyId)
        .Field("body", &RunnerColours::body)
        .Field("colours", &RunnerColours::colours)
        .AfterLoad(&RunnerColours::Check);
}

void RunnerColours::Check() {
    if (currencyId < 0) throw std::invalid_argument(fmt::format("currencyId {} is below 0", currencyId));
    // RunnerShop counts index 0 as owned and falls back to it, so there must be at least one
    // entry.
    if (colours.empty()) throw std::invalid_argument("colours is empty: the runner needs a colour of its own");
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const RunnerColour& colour = colours[i];
        if (colour.name.empty()) throw std::invalid_argument(fmt::format("colours[{}].name is empty", i));
        // IndexOf gives the first match, so a repeated name yields an earlier index than its own:
        // with "Sky" at 0 and 2, the check fails at 2. Names must be unique because the
        // preferences store colours by name.
        if (IndexOf(colour.name) != static_cast<int>(i))
            throw std::invalid_argument(fmt::format("colours[{}].name \"{}\" is the name of another colour", i, colour.name));
        if (colour.price < 0 || colour.price > 1'000'000)
            throw std::invalid_argument(fmt::format("colours[{}].price {} is outside 0 to 1000000", i, colour.price));
    }
}

// The match is exact, including case.
int RunnerColours::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < colours.size(); ++i)
        if (colours[i].name == name) return static_cast<int>(i);
    return -1;
}
