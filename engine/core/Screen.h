#pragma once
// The screen the game draws to, as the app reports it.
//
//   ScreenSize   width and height in pixels (never below 1), set by the app each frame it may change
//   Screen       the current runtime's screen: Width, Height, Aspect

namespace engine {

class ScreenSize {
public:
    void Set(int width, int height) noexcept {
        _width = width < 1 ? 1 : width;
        _height = height < 1 ? 1 : height;
    }
    [[nodiscard]] int Width() const noexcept { return _width; }
    [[nodiscard]] int Height() const noexcept { return _height; }
    [[nodiscard]] float Aspect() const noexcept { return static_cast<float>(_width) / static_cast<float>(_height); }

private:
    int _width = 1080, _height = 1920;  // a portrait phone until the app says otherwise
};

struct Screen {
    [[nodiscard]] static int Width();
    [[nodiscard]] static int Height();
    [[nodiscard]] static float Aspect();  // width ÷ height
};

}  // namespace engine
