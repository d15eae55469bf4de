// The rewards' rules and the shop's colours as authored data: what they make of a delivery and a
// share of items, and bad values refused with the file and the field named.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/SceneTestSupport.h"
#include "engine/scene/AssetFiles.h"
#include "engine/scene/Resources.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/rewards/RewardRules.h"
#include "game/gameplay/shop/RunnerColours.h"

namespace {

// Turns each refusal into a string, so a bad value can be tested as one row: the text of the asset
// and the words its message must contain. The gameplay types are registered before a test writes
// its first file.
class RewardAndShopData : public scene_tests::TempAssets {
protected:
    RewardAndShopData() { RegisterGameplayTypes(); }
    // The message of loading `text` as a data asset, or "" when it loads.
    template <class T>
    std::string Refusal(const std::string& text) {
        Write("data/Bad.asset", text);
        try {
            // The asset itself is dropped, as only the refusal matters. An exception of another
            // type is not caught and fails the test.
            engine::Resources::Load<T>("data/Bad.asset");
        } catch (const engine::LoadError& error) {
            return error.what();
        }
        // The empty string contains neither the path nor the expected words, so a bad file that
        // loads fails both searches.
        return "";
    }
};

TEST_F(RewardAndShopData, TheRulesPayByMassAndGiveAStarForEachShareReached) {
    const RewardRules rules;
    // By default a unit of mass pays 5 coins, so 3 pays 15. A negative mass pays nothing and does
    // not take coins away.
    EXPECT_EQ(rules.Coins(3.0f), 15);
    EXPECT_EQ(rules.Coins(-1.0f), 0);
    // A share of 0.1 already gives one star, 0.5 two and 0.8 three. With a total of 0 there is no
    // share to take, so the last row gives none although 3 were delivered.
    const struct {
        int delivered, total, stars;
    } cases[] = {{0, 10, 0}, {1, 10, 1}, {5, 10, 2}, {8, 10, 3}, {10, 10, 3}, {3, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(rules.Stars(c.delivered, c.total), c.stars) << c.delivered << " of " << c.total;
}

TEST_F(RewardAndShopData, BadRulesAndColoursAreRefusedNamingTheFileAndTheField) {
    // Left open on purpose: each row adds the fields object and the closing brace.
    const std::string rules = R"({ "type": "RewardRules", "fields": )";
    // The shares have to lie above 0 and must not fall: 0.2 after 0.5 is reported at index 1, and
    // a leading 0 at index 0.
    const std::vector<std::pair<std::string, std::string>> badRules = {
        {rules + R"({ "currencyId": -1 } })", "currencyId -1 is below 0"},
        {rules + R"({ "coinsPerMass": 5000 } })", "coinsPerMass 5000 is outside 0 to 1000"},
        {rules + R"({ "starShares": [0.5, 0.2] } })", "starShares[1] 0.2 is below the one before it"},
        {rules + R"({ "starShares": [0, 0.5] } })", "starShares[0] 0 is outside"},
    };
    for (const auto& [text, message] : badRules) {
        const std::string refusal = Refusal<RewardRules>(text);
        EXPECT_NE(refusal.find("data/Bad.asset"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(message), std::string::npos) << refusal;
    }
    const std::string colours = R"({ "type": "RunnerColours", "fields": { "colours": )";
    // Of two equal names the later one is reported, hence index 1 for the second Sky.
    const std::vector<std::pair<std::string, std::string>> badColours = {
        {colours + "[] } }", "colours is empty"},
        {colours + R"([{ "name": "" }] } })", "colours[0].name is empty"},
        {colours + R"([{ "name": "Sky" }, { "name": "Sky" }] } })", "colours[1].name \"Sky\" is the name of another"},
        {colours + R"([{ "name": "Sky", "price": -3 }] } })", "colours[0].price -3 is outside 0 to 1000000"},
    };
    for (const auto& [text, message] : badColours) {
        const std::string refusal = Refusal<RunnerColours>(text);
        EXPECT_NE(refusal.find("data/Bad.asset"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(message), std::string::npos) << refusal;
    }
}

} // namespace
