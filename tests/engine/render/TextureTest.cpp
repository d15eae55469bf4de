#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

using engine::Color;
using engine::Color32;
using engine::Rect;
using engine::Sprite;
using engine::Texture;
using engine::Vector2;
using engine::Vector4;

namespace {

class TextureTest : public testing::Test {
protected:
    void TearDown() override { engine::Asset::FreeAll(); }
};

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::vector<std::uint8_t>& topFirst) {
    std::vector<std::uint8_t> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    EXPECT_NE(stbi_write_png_to_func(append, &png, width, height, channels, topFirst.data(), width * channels), 0);
    return png;
}

TEST_F(TextureTest, DecodesPngOfEveryChannelCountWithTheBottomRowFirst) {
    // 3 x 2 images written top row first, as PNG stores them.
    struct Case {
        int channels;
        std::vector<std::uint8_t> topFirst;
        std::vector<Color32> bottomFirst;
    };
    const Case cases[] = {
        {1,
         {10, 20, 30, 40, 50, 60},
         {{40, 40, 40}, {50, 50, 50}, {60, 60, 60}, {10, 10, 10}, {20, 20, 20}, {30, 30, 30}}},
        {2,
         {10, 1, 20, 2, 30, 3, 40, 4, 50, 5, 60, 6},
         {{40, 40, 40, 4}, {50, 50, 50, 5}, {60, 60, 60, 6}, {10, 10, 10, 1}, {20, 20, 20, 2}, {30, 30, 30, 3}}},
        {3,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}},
        {4,
         {255, 0, 0, 10, 0, 255, 0, 20, 0, 0, 255, 30, 1, 2, 3, 0, 4, 5, 6, 128, 7, 8, 9, 255},
         {{1, 2, 3, 0}, {4, 5, 6, 128}, {7, 8, 9, 255}, {255, 0, 0, 10}, {0, 255, 0, 20}, {0, 0, 255, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels");
        const Texture* texture = Texture::DecodePNG(EncodePng(3, 2, c.channels, c.topFirst), "swatch.png");
        EXPECT_EQ(texture->GetName(), "swatch.png");
        ASSERT_EQ(texture->Width(), 3);
        ASSERT_EQ(texture->Height(), 2);
        EXPECT_THAT(std::vector<Color32>(texture->Pixels().begin(), texture->Pixels().end()),
                    testing::ElementsAreArray(c.bottomFirst));
        EXPECT_EQ(texture->GetPixel32(0, 1), c.bottomFirst[3]);  // the top-left pixel
    }
}

TEST_F(TextureTest, BytesThatAreNoImageThrowNamingTheSourceAndAddNoAsset) {
    const std::vector<std::uint8_t> png = EncodePng(2, 2, 4, std::vector<std::uint8_t>(16, 200));
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
        std::vector<std::uint8_t>(png.begin(), png.begin() + 30),
    };
    const std::size_t assets = engine::Asset::Count();
    for (const auto& bytes : inputs) {
        try {
            Texture::DecodePNG(bytes, "ui/broken.png");
            ADD_FAILURE() << "decoded " << bytes.size() << " bad bytes";
        } catch (const engine::TextureDecodeError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("ui/broken.png"));
        }
    }
    EXPECT_EQ(engine::Asset::Count(), assets);
}

TEST_F(TextureTest, MadeInCodeItKeepsPixelsAndCountsEveryEdit) {
    Texture* texture = Texture::Create(4, 2, Color32(9, 8, 7, 6));
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture->Height(), 2);
    for (const Color32& pixel : texture->Pixels()) EXPECT_EQ(pixel, Color32(9, 8, 7, 6));
    EXPECT_EQ(texture->GetFilterMode(), engine::FilterMode::Bilinear);
    EXPECT_EQ(texture->GetWrapModeU(), engine::TextureWrapMode::Repeat);
    EXPECT_TRUE(texture->GetMipmaps());

    std::uint64_t version = texture->Version();
    auto changed = [&] {
        const bool moved = texture->Version() != version;
        version = texture->Version();
        return moved;
    };
    texture->SetPixel(3, 1, Color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_TRUE(changed());
    EXPECT_EQ(texture->GetPixel32(3, 1), Color32(255, 128, 0, 255));
    EXPECT_EQ(texture->GetPixel(3, 1), Color(1.0f, 128 / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(texture->GetPixel32(0, 0), Color32(9, 8, 7, 6));
    EXPECT_FALSE(changed()) << "reading moved the version";

    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    EXPECT_TRUE(changed());
    EXPECT_EQ(texture->GetWrapModeU(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(texture->GetWrapModeV(), engine::TextureWrapMode::Clamp);
    texture->SetWrapModeV(engine::TextureWrapMode::Mirror);
    EXPECT_TRUE(changed());
    EXPECT_EQ(texture->GetWrapModeU(), engine::TextureWrapMode::Clamp);
    texture->SetFilterMode(engine::FilterMode::Point);
    EXPECT_TRUE(changed());
    texture->SetMipmaps(false);
    EXPECT_TRUE(changed());
    texture->Fill(Color32(1, 1, 1, 1));
    EXPECT_TRUE(changed());
    const std::vector<Color32> pixels(8, Color32(5, 5, 5, 5));
    texture->SetPixels(pixels);
    EXPECT_TRUE(changed());
    texture->Resize(1, 3);
    EXPECT_TRUE(changed());
    EXPECT_EQ(texture->Pixels().size(), 3u);
    EXPECT_EQ(texture->GetPixel32(0, 2), Color32(0, 0, 0, 0));
}

TEST_F(TextureTest, PixelsOutsideTheImageAndMisfitPixelListsThrow) {
    Texture* texture = Texture::Create(2, 2);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) {
        EXPECT_THROW(texture->GetPixel32(x, y), std::out_of_range) << x << ", " << y;
        EXPECT_THROW(texture->SetPixel32(x, y, Color32()), std::out_of_range) << x << ", " << y;
    }
    EXPECT_THROW(texture->SetPixels(std::vector<Color32>(3)), std::invalid_argument);
    EXPECT_THROW(Texture::Create(-1, 2), std::invalid_argument);
    EXPECT_EQ(texture->GetPixel32(0, 0), Color32(0, 0, 0, 0));
}

TEST_F(TextureTest, SpriteMapsItsRectToTextureCoordinatesAndUnits) {
    Texture* atlas = Texture::Create(200, 100);
    atlas->SetName("atlas");
    const Sprite* sprite = Sprite::Create(atlas, Rect(50, 25, 100, 50), Vector2(0, 1), 50.0f, Vector4(4, 3, 2, 1));
    EXPECT_EQ(sprite->GetTexture(), atlas);
    EXPECT_EQ(sprite->UVRect(), Rect(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(sprite->Size(), Vector2(2, 1));
    EXPECT_EQ(sprite->GetPivot(), Vector2(0, 1));
    EXPECT_EQ(sprite->GetBorder(), Vector4(4, 3, 2, 1));

    const Sprite* whole = Sprite::Create(atlas);
    EXPECT_EQ(whole->GetName(), "atlas");
    EXPECT_EQ(whole->GetRect(), Rect(0, 0, 200, 100));
    EXPECT_EQ(whole->GetPivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(whole->Size(), Vector2(2, 1));

    engine::Object::Destroy(atlas);
    EXPECT_EQ(sprite->GetTexture(), nullptr);
    EXPECT_EQ(sprite->UVRect(), Rect());
}

TEST_F(TextureTest, SpriteRejectsRectsBordersAndScalesThatDoNotFit) {
    Texture* texture = Texture::Create(64, 32);
    struct Case {
        const char* what;
        Rect rect;
        float pixelsPerUnit;
        Vector4 border;
    };
    const Case cases[] = {
        {"rect past the right edge", Rect(32, 0, 33, 32), 100, Vector4::zero},
        {"rect past the top", Rect(0, 1, 64, 32), 100, Vector4::zero},
        {"negative origin", Rect(-1, 0, 10, 10), 100, Vector4::zero},
        {"negative size", Rect(10, 10, -5, 5), 100, Vector4::zero},
        {"zero pixels per unit", Rect(0, 0, 10, 10), 0, Vector4::zero},
        {"borders wider than the rect", Rect(0, 0, 10, 10), 100, Vector4(6, 0, 5, 0)},
        {"negative border", Rect(0, 0, 10, 10), 100, Vector4(0, -1, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Sprite::Create(texture, c.rect, {0.5f, 0.5f}, c.pixelsPerUnit, c.border), std::invalid_argument)
            << c.what;
    EXPECT_THROW(Sprite::Create(nullptr), std::invalid_argument);
}

} // namespace
