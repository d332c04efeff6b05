#pragma once
// Pictures by name. Every picture the game shows is drawn by code when first asked for, so nothing
// is loaded from files or the network.
//
//   Texture                     Name, Width, Height, Pixels (RGBA, 8 bits each, rows from the top)
//   TextureLibrary::Shared()    the process's pictures
//     Get(name)                 the picture, drawn on first use; nullptr for an unknown name
//     Names()                   every name it can draw
//
// Pictures:
//   "white"                           plain white (what an empty MainTexture means)
//   "checker"                         black and white squares, for the finish line
//   "dot"                             a soft round spot, for particles
//   "poster_heart", "poster_star", "poster_smile", "poster_vote", "poster_sun"
//                                     billboard and placard pictures
//   "emoji_angry", "emoji_heart", "emoji_alarm", "emoji_star", "emoji_smile", "emoji_cuff"
//   "shadow"                          the soft dark disc of a blob shadow
//                                     pictures for particle effects over characters

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Texture {
    std::string Name;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;
};

class TextureLibrary {
public:
    [[nodiscard]] static TextureLibrary& Shared();
    [[nodiscard]] const Texture* Get(std::string_view name);
    [[nodiscard]] static std::vector<std::string> Names();

private:
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> _textures;
};

}  // namespace engine
