#include "engine/render/backends/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// A quad around the disc, made from the vertex index alone: no vertex buffer to keep.
constexpr const char* kVertexShader = R"(#version 300 es
uniform vec2 u_center;
uniform float u_radius;
uniform vec2 u_viewport;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vec2 pixel = u_center + corner * (u_radius + 1.0);
    gl_Position = vec4(pixel / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One pixel of soft edge; inside it the colour is exact.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
uniform vec2 u_center;
uniform float u_radius;
uniform vec4 u_color;
out vec4 fragColor;
void main() {
    float coverage = clamp(u_radius - distance(gl_FragCoord.xy, u_center) + 0.5, 0.0, 1.0);
    if (coverage <= 0.0) discard;
    fragColor = vec4(u_color.rgb, u_color.a * coverage);
}
)";

// A shader's or a program's info log, through the matching pair of GL queries.
template <class GetParameter, class GetLog>
std::string InfoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    getLog(object, length, nullptr, log.data());
    return log.c_str();
}

GLuint CompileShader(GLenum stage, const char* source, const char* name) {
    const GLuint shader = glCreateShader(stage);
    if (shader == 0) throw std::runtime_error("the GL context cannot create a shader (is it current?)");
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("the ") + name + " shader does not compile: " + log);
    }
    return shader;
}

GLuint LinkProgram() {
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader, "vertex");
    GLuint fragment = 0;
    try {
        fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader, "fragment");
    } catch (...) {
        glDeleteShader(vertex);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The program keeps what it needs; the shaders go once it is linked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program);
        throw std::runtime_error("the marker shaders do not link: " + log);
    }
    return program;
}

}  // namespace

GlRenderer::GlRenderer() : _program(LinkProgram()) {
    _centerLocation = glGetUniformLocation(_program, "u_center");
    _radiusLocation = glGetUniformLocation(_program, "u_radius");
    _viewportLocation = glGetUniformLocation(_program, "u_viewport");
    _colorLocation = glGetUniformLocation(_program, "u_color");
    glGenVertexArrays(1, &_vertexArray);
    _scene = std::make_unique<GlSceneRenderer>();
}

GlRenderer::~GlRenderer() {
    glDeleteVertexArrays(1, &_vertexArray);
    glDeleteProgram(_program);
}

float GlRenderer::MarkerRadius(int width, int height) noexcept {
    // A twentieth of the short side: big enough to see around a fingertip, never below 12 pixels.
    return std::max(12.0f, 0.05f * static_cast<float>(std::min(width, height)));
}

void GlRenderer::Render(const Scene* scene, const InputState& input, int width, int height) {
    _marks.Update(input);
    if (width <= 0 || height <= 0) return;  // a minimised window has no pixels to draw

    if (scene) _list.Build(*scene, width, height);
    else _list.Clear();
    if (_list.GetView().valid) {
        _scene->Draw(_list, width, height);
        return;
    }

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    glClear(GL_COLOR_BUFFER_BIT);

    glUseProgram(_program);
    glBindVertexArray(_vertexArray);
    glUniform2f(_viewportLocation, static_cast<float>(width), static_cast<float>(height));
    // Blend colour only: the frame stays opaque, so a page behind the canvas never shows through.
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    const float radius = MarkerRadius(width, height);
    if (const auto released = _marks.Released()) DrawMark(*released, radius, kReleasedAlpha);
    if (const auto held = _marks.Held()) DrawMark(*held, radius, 1.0f);
    glBindVertexArray(0);
}

void GlRenderer::DrawMark(Vec2 center, float radius, float alpha) const {
    glUniform2f(_centerLocation, center.x, center.y);
    glUniform1f(_radiusLocation, radius);
    glUniform4f(_colorLocation, kMarkerColor.r, kMarkerColor.g, kMarkerColor.b, alpha);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace engine
