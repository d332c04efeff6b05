/*
 * Checks the shared texture library: known names give a cached picture of four bytes a pixel, an
 * unknown name gives null, and the checker has its squares in the right places.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/Texture.h"

namespace {

TEST(TextureLibrary, EveryNamedPictureIsDrawnWithMoreThanOneColour) {
    auto& library = engine::TextureLibrary::Shared();
    for (const std::string& name : engine::TextureLibrary::Names()) {
        const engine::Texture* t = library.Get(name);
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(library.Get(name), t) << name << " is drawn once";
        ASSERT_GT(t->Width, 0);
        ASSERT_EQ(t->Pixels.size(), static_cast<std::size_t>(t->Width * t->Height * 4)) << name;
        std::set<std::uint32_t> colours;
        // Packs a pixel's four bytes into one 32-bit key, so the set's size is the number of
        // distinct colours; "white" is excused from having two.
        for (std::size_t i = 0; i < t->Pixels.size(); i += 4)
            colours.insert(static_cast<std::uint32_t>(t->Pixels[i]) << 24 | t->Pixels[i + 1] << 16 | t->Pixels[i + 2] << 8 |
                           t->Pixels[i + 3]);
        if (name != "white") {
            EXPECT_GT(colours.size(), 1u) << name;
        }
    }
    EXPECT_EQ(library.Get("no_such_picture"), nullptr);
}

TEST(TextureLibrary, CheckerAlternatesDarkAndLight) {
    const engine::Texture* t = engine::TextureLibrary::Shared().Get("checker");
    ASSERT_TRUE(t);
    // Reads the first channel only. Samples 16 pixels apart must flip between dark and light, and
    // a step in both directions returns to dark.
    const auto at = [t](int x, int y) { return t->Pixels[static_cast<std::size_t>((y * t->Width + x) * 4)]; };
    EXPECT_LT(at(8, 8), 60);
    EXPECT_GT(at(24, 8), 200);
    EXPECT_GT(at(8, 24), 200);
    EXPECT_LT(at(24, 24), 60);
}

}  // namespace
