/*
 * Keeps a colour texture, a depth buffer and the program that draws the texture onto another
 * target. Fit makes them together the first time and later replaces only their storage, so it must
 * come before Bind and CopyTo. Drawers fill the picture after Bind. A nonzero _framebuffer is the
 * sign that the GL objects exist.
 */
#include "engine/render/backends/gl/GlFrameTarget.h"

#include <GLES3/gl3.h>

#include <stdexcept>
#include <string>

#include "engine/render/backends/gl/GlProgram.h"

namespace engine {
namespace {

// One triangle over the whole target, made from the vertex index alone.
constexpr const char* kCopyVertex = R"(
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is written as 1, so the copy is opaque whatever alpha the drawers left in the picture.
constexpr const char* kCopyFragment = R"(
uniform sampler2D u_picture;
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(u_picture, v_uv).rgb, 1.0); }
)";

}  // namespace

GlFrameTarget::~GlFrameTarget() {
    if (_framebuffer == 0) return;
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_color);
    glDeleteRenderbuffers(1, &_depth);
    glDeleteVertexArrays(1, &_copyArray);
    glDeleteProgram(_copy);
}

// Drops the names undeleted: in the new context the same numbers may belong to other objects.
void GlFrameTarget::Forget() noexcept {
    _framebuffer = _color = _depth = _copy = _copyArray = 0;
    _width = _height = 0;
}

void GlFrameTarget::Fit(int width, int height) {
    if (_framebuffer != 0 && width == _width && height == _height) return;
    if (_framebuffer == 0) {
        // Linked before the other names are made: if this throws, _framebuffer is still 0 and the
        // next Fit starts afresh.
        _copy = gl::LinkProgram(kCopyVertex, kCopyFragment, "frame copy");
        _pictureLocation = glGetUniformLocation(_copy, "u_picture");
        glGenVertexArrays(1, &_copyArray);
        glGenFramebuffers(1, &_framebuffer);
        glGenTextures(1, &_color);
        glGenRenderbuffers(1, &_depth);
    }
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The default minifying filter needs mipmaps, and without them the texture would sample as
    // black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete)
        throw std::runtime_error("the GL context cannot make an offscreen frame of " + std::to_string(width) + " x " +
                                 std::to_string(height));
    _width = width;
    _height = height;
}

void GlFrameTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _width, _height);
}

void GlFrameTarget::CopyTo(const GlFrameTarget* target, int width, int height) const {
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->_framebuffer : 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(_copy);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _color);
    glUniform1i(_pictureLocation, 0);
    glBindVertexArray(_copyArray);
    // Vertices 0, 1, 2 land at (-1,-1), (3,-1), (-1,3): the triangle overhangs the target, and
    // v_uv runs from 0 to 1 across the visible part.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Clearing a depth buffer obeys this mask, so a later clear needs it back on.
    glDepthMask(GL_TRUE);
}

}  // namespace engine
