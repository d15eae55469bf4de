#pragma once
// RunnerShop: the shop's rules over the authored colours and what the player has done, which lives in
// the preferences: "ShopOwned", a JSON array of the names of the colours bought, and "ShopColour", the
// name of the colour worn. The first colour is always owned. Names no longer authored are passed
// over, a stored list that is not a JSON array of names counts as none (with a warning), and the worn
// colour falls back to the first when it is not owned.
//
// Picking an owned colour wears it. Picking another buys it when the balance covers its price (the
// price is spent through the currency events) and wears it; otherwise nothing changes.

#include <cstddef>
#include <string>
#include <vector>

#include "game/gameplay/shop/RunnerColours.h"

class RunnerShop {
public:
    static constexpr const char* kOwnedKey = "ShopOwned";
    static constexpr const char* kWornKey = "ShopColour";

    enum class Outcome { Worn, Bought, TooDear };
    struct Result {
        Outcome outcome = Outcome::Worn;
        // What the player is told.
        std::string message;
    };

    explicit RunnerShop(const RunnerColours& colours) : colours_(colours) {}

    bool Owned(std::size_t index) const;
    std::size_t Worn() const;
    // The balance of the shop's currency; 0 when the game runs no currency manager.
    int Balance() const;
    // Throws std::out_of_range for an index outside the colours.
    Result Pick(std::size_t index);
    // Puts the worn colour on the body material.
    void Apply() const;

private:
    std::vector<std::string> OwnedNames() const;
    void Store(const std::vector<std::string>& owned) const;

    const RunnerColours& colours_;
};
