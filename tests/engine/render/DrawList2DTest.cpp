// The 2D draw list: commands kept in order, merged where nothing differs, clipped as asked.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/DrawList2D.h"
#include "engine/render/Texture.h"
#include "engine/runtime/App.h"

using namespace engine;

namespace {

// Five quads become four commands. The first two merge into 2 * 6 = 12 indices, the third changes
// texture, the fourth keeps that texture but changes clip, and the last returns to the first
// texture without joining the earlier command, because that would change the drawing order. It
// starts at index 4 * 6 = 24.
TEST(DrawList2DTest, RunsOfTheSameTextureAndClipShareOneCommandInTheOrderGiven) {
    App app;
    Texture* a = Texture::Create(4, 4);
    Texture* b = Texture::Create(4, 4);
    DrawList2D list;
    const Rect uv{0, 0, 1, 1};
    list.AddRect({0, 0, 10, 10}, uv, Color32(), a);
    list.AddRect({10, 0, 10, 10}, uv, Color32(), a);
    list.AddRect({20, 0, 10, 10}, uv, Color32(), b);
    list.PushClip({0, 0, 50, 50});
    list.PushClip({25, 25, 50, 50});
    list.AddRect({30, 30, 10, 10}, uv, Color32(), b);
    list.PopClip();
    list.PopClip();
    list.AddRect({0, 0, 5, 5}, uv, Color32(), a);
    const auto commands = list.Commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].texture, a);
    EXPECT_EQ(commands[0].indexCount, 12u);
    EXPECT_EQ(commands[1].texture, b);
    EXPECT_FALSE(commands[1].clipped);
    EXPECT_TRUE(commands[2].clipped);
    EXPECT_EQ(commands[2].clip, Rect(25, 25, 25, 25));  // the inner clip within the outer
    EXPECT_EQ(commands[3].firstIndex, 24u);
    EXPECT_EQ(list.Vertices().size(), 20u);
    EXPECT_EQ(list.Indices()[6], 4u);  // the second quad's indices count from its own vertices
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

// Two indices do not make a triangle, and index 3 is past three vertices. The list must still be
// empty afterwards, so input is checked before anything is appended.
TEST(DrawList2DTest, MalformedTrianglesAndUnbalancedClipsAreRefused) {
    DrawList2D list;
    const Vertex2D v[3] = {};
    const std::uint32_t partial[2] = {0, 1};
    const std::uint32_t outside[3] = {0, 1, 3};
    EXPECT_THROW(list.AddTriangles(v, partial, nullptr), std::invalid_argument);
    EXPECT_THROW(list.AddTriangles(v, outside, nullptr), std::out_of_range);
    EXPECT_THROW(list.PopClip(), std::logic_error);
    EXPECT_TRUE(list.Empty());
}

} // namespace
