#pragma once
// An offscreen picture on OpenGL ES 3.0 / WebGL2: a colour texture and a depth buffer of one size,
// drawn into and then copied (stretched where the sizes differ) onto another target or the screen.
// The copy is a drawn triangle over the target, not a framebuffer blit: a software GPU blits
// pixel by pixel on a slow path, and draws on its fast one.
//
//   Fit(w, h)        makes the buffers that size (kept when they already are); throws
//                    std::runtime_error when the context cannot make such a target or its copy
//   Bind()           draws go into it from now on, at its full size
//   CopyTo(dst, w, h)  copies the picture onto `dst` (nullptr: the screen) of w x h pixels
//   Forget()         the GL context was lost: the old names are gone; the next Fit makes new ones
//   Width, Height    its size (0 before the first Fit)

namespace engine {

class GlFrameTarget {
public:
    GlFrameTarget() = default;
    ~GlFrameTarget();
    GlFrameTarget(const GlFrameTarget&) = delete;
    GlFrameTarget& operator=(const GlFrameTarget&) = delete;

    void Fit(int width, int height);
    void Bind() const;
    void CopyTo(const GlFrameTarget* target, int width, int height) const;
    void Forget() noexcept;
    [[nodiscard]] int Width() const noexcept { return _width; }
    [[nodiscard]] int Height() const noexcept { return _height; }

private:
    unsigned _framebuffer = 0, _color = 0, _depth = 0, _copy = 0, _copyArray = 0;
    int _pictureLocation = -1;
    int _width = 0, _height = 0;
};

}  // namespace engine
