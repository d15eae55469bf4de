// A level's description as makelevel reads it: what an author writes reads as meant and writes back
// to text that reads the same; anything outside its bounds is refused naming the file and the member.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/AssetFiles.h"
#include "tools/LevelDescription.h"

namespace {

// The entries differ on purpose: a side is given by name or in metres, and an item carries either
// one mass or a pair. Segments count from 0, so the ford's segment 3 is the last of the four. The
// first item and the puller name no segment, and `finish` is left out altogether.
constexpr const char* kGood = R"({
  "name": "Level9", "title": "Causeway", "seed": 9, "palette": "Lagoon",
  "track": {"kind": "multi", "segments": 4},
  "items": [
    {"at": 20, "side": "right", "mass": 2},
    {"segment": 2, "at": -30, "side": -0.65, "pair": [3, 1]}
  ],
  "throwers": [{"segment": 1, "at": 40, "side": "left"}],
  "pullers": [{"at": 50, "side": "inner-right"}],
  "fords": [{"segment": 3, "at": 12}],
  "scoreLine": -55
})";

TEST(LevelDescription, ReadsWhatAnAuthorWritesAndWritesTextThatReadsTheSame) {
    const tools::LevelDescription level = tools::ReadLevelDescription(kGood, "Level9.json");
    EXPECT_EQ(level.name, "Level9");
    EXPECT_EQ(level.Segments(), 4);
    ASSERT_EQ(level.items.size(), 2u);
    // The name "right" is turned into metres right of the middle, 1.35; a number such as the
    // second item's -0.65 is the other way to write a side.
    EXPECT_FLOAT_EQ(level.items[0].place.side, 1.35f);
    EXPECT_EQ(level.items[1].place.segment, 2);
    EXPECT_FLOAT_EQ(level.items[1].place.at, -30.0f);
    // A pair fills both masses in the order written: [3, 1] gives 3 to `mass` and 1 to `pairMass`.
    EXPECT_EQ(level.items[1].mass, 3);
    EXPECT_EQ(level.items[1].pairMass, 1);
    EXPECT_FLOAT_EQ(level.pullers[0].side, 0.55f);
    EXPECT_FLOAT_EQ(level.scoreLine, -55.0f);
    // kGood has no `finish`, so this is the value the reader gives when the author leaves it out.
    EXPECT_FLOAT_EQ(level.finish, -12.0f);
    const std::string written = tools::WriteLevelDescription(level);
    // Written text is compared with written text, not with kGood, whose spacing and named sides
    // the writer need not keep. Reading under another file name tells a refusal of the written
    // text from one of kGood.
    EXPECT_EQ(tools::WriteLevelDescription(tools::ReadLevelDescription(written, "again.json")), written);
}

TEST(LevelDescription, AValueOutsideItsBoundsIsRefusedNamingTheFileAndTheMember) {
    struct Case {
        const char* text;
        // Only the start of the expected message, so a case may leave its tail open.
        const char* says;
    };
    // Each text has a single slip, since only one message comes back for it. Bounds can depend on
    // the rest of the text: a "random" track here has one segment, so an item's segment may only
    // be 0 and 1 is refused. The last text lacks its closing brace, and its expected message stops
    // before the column number.
    const Case cases[] = {
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "oval"}})",
         R"(bad.json: track.kind: expected one of "random", "zigzag", "multi", got a string "oval")"},
        {R"({"name": "../../etc", "seed": 1, "palette": "Mint", "track": {"kind": "random"}})",
         "bad.json: name: '../../etc' is not a plain name (letters, digits, '-' and '_')"},
        {R"({"name": "L", "seed": -1, "palette": "Mint", "track": {"kind": "random"}})",
         "bad.json: seed: expected a whole number from 0 to 4294967295, got an integer -1"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "random", "segments": 3}})",
         "bad.json: track: unknown member 'segments'"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "zigzag", "points": 400}})",
         "bad.json: track.points: expected a whole number from 2 to 40, got an integer 400"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "random"}, "items": [{"at": 20, "side": "right", "mass": 4}]})",
         "bad.json: items[0].mass: expected a whole number from 1 to 3, got an integer 4"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "random"}, "items": [{"at": 20, "side": "up", "mass": 1}]})",
         R"(bad.json: items[0].side: expected "left", "inner-left", "middle", "inner-right", "right" or metres right of the middle, got a string "up")"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "random"}, "items": [{"at": 20, "side": 9, "mass": 1}]})",
         "bad.json: items[0].side: expected a number from -2.5 to 2.5, got an integer 9"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "random"}, "items": [{"segment": 1, "at": 20, "side": 0, "mass": 1}]})",
         "bad.json: items[0].segment: expected a whole number from 0 to 0, got an integer 1"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "random"}, "items": [{"at": 20, "side": 0, "pair": [1]}]})",
         "bad.json: items[0].pair: expected two masses, got 1"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "random"}, "throwers": [{"at": 20, "side": "middle"}]})",
         "bad.json: throwers[0].side: a thrower stands at a roadside, left or right"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "random"}, "fords": [{"at": 1e9}]})",
         "bad.json: fords[0].at: expected a number from -1000 to 1000, got a number 1000000000.0"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "random"}, "boats": 3})",
         "bad.json: unknown member 'boats'"},
        {R"({"name": "L", "seed": 1, "palette": "Mint"})", "bad.json: track: missing"},
        {R"({"name": "L", "seed": 1, "palette": "Mint", "track": {"kind": "random"})", "bad.json: line 1, column"},
    };
    for (const Case& bad : cases) {
        try {
            tools::ReadLevelDescription(bad.text, "bad.json");
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << bad.text;
        } catch (const engine::LoadError& error) {
            // Searching backwards from position 0 can match only at the very start, so 0 means the
            // message begins with `says`, file name first; a match further in gives npos and
            // fails.
            EXPECT_EQ(std::string(error.what()).rfind(bad.says, 0), 0u) << bad.text << "\n  said: " << error.what();
        }
    }
}

} // namespace
