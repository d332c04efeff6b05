/*
 * Turns GLSL sources into linked programs in two steps, so that several can compile at once.
 * StartProgram hands both stages and the link to GL and reads no status; FinishProgram reads the
 * result, which may wait. Between them a PendingProgram owns the GL names, and each failure path
 * deletes them before throwing. LinkProgram runs both steps back to back.
 */
#include "engine/render/backends/gl/GlProgram.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace engine::gl {
namespace {

// KHR_parallel_shader_compile's query: is the compile (and link) finished, without waiting for it.
constexpr GLenum kCompletionStatus = 0x91B1;
// Off until the caller says the extension is enabled, since without it the completion query is an
// invalid enum.
bool g_parallelCompile = false;

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing NUL and is 0 when there is no log; at least one byte keeps
    // the string valid, and returning c_str() cuts the NUL off.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
    else glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.c_str();
}

GLuint StartStage(GLenum stage, const char* source, const char* defines) {
    const GLuint shader = glCreateShader(stage);
    if (shader == 0) throw std::runtime_error("the GL context cannot create a shader (is it current?)");
    // GL joins the three strings in this order; the #version line has to come first in the shader.
    const char* parts[] = {stage == GL_VERTEX_SHADER ? kVertexPreamble : kFragmentPreamble, defines, source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    return shader;
}

void DeleteAll(PendingProgram& pending) {
    if (pending.program != 0) glDeleteProgram(pending.program);
    if (pending.vertex != 0) glDeleteShader(pending.vertex);
    if (pending.fragment != 0) glDeleteShader(pending.fragment);
    pending = {};
}

void CheckStage(PendingProgram& pending, bool vertex) {
    const GLuint shader = vertex ? pending.vertex : pending.fragment;
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return;
    // The message is built first, because DeleteAll takes the shader's log and the name with it.
    const std::string message = std::string("the ") + pending.name + (vertex ? " vertex" : " fragment") +
                                " shader does not compile: " + InfoLog(shader, false);
    DeleteAll(pending);
    throw std::runtime_error(message);
}

}  // namespace

void UseParallelCompile(bool on) noexcept { g_parallelCompile = on; }

void AbandonProgram(PendingProgram& pending) { DeleteAll(pending); }

PendingProgram StartProgram(const char* vertexSource, const char* fragmentSource, const char* name,
                            const char* defines) {
    PendingProgram pending;
    // Only the pointer is kept, so the text must live until the program is finished or abandoned.
    pending.name = name;
    pending.vertex = StartStage(GL_VERTEX_SHADER, vertexSource, defines);
    try {
        pending.fragment = StartStage(GL_FRAGMENT_SHADER, fragmentSource, defines);
    } catch (...) {
        DeleteAll(pending);
        throw;
    }
    pending.program = glCreateProgram();
    glAttachShader(pending.program, pending.vertex);
    glAttachShader(pending.program, pending.fragment);
    // A stage that failed to compile makes the link fail too, so FinishProgram can start from the
    // link status alone.
    glLinkProgram(pending.program);
    return pending;
}

bool ProgramDone(const PendingProgram& pending) {
    // Without the query the answer is true, and FinishProgram then does any waiting itself.
    if (!g_parallelCompile || pending.Empty()) return true;
    GLint done = GL_TRUE;
    glGetProgramiv(pending.program, kCompletionStatus, &done);
    return done != GL_FALSE;
}

unsigned FinishProgram(PendingProgram& pending) {
    if (pending.Empty()) throw std::runtime_error("no program was started");
    GLint ok = GL_FALSE;
    glGetProgramiv(pending.program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        // A stage that did not compile says more than the link that followed it.
        CheckStage(pending, true);
        CheckStage(pending, false);
        // Reached only when both stages compiled, so the fault lies between them, such as an input
        // that no output matches.
        const std::string message = std::string("the ") + pending.name + " shaders do not link: " + InfoLog(pending.program, true);
        DeleteAll(pending);
        throw std::runtime_error(message);
    }
    // The program keeps what it needs; the shaders go once it is linked.
    glDeleteShader(pending.vertex);
    glDeleteShader(pending.fragment);
    const unsigned program = pending.program;
    // Emptied without DeleteAll: the caller owns the program from here on.
    pending = {};
    return program;
}

unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name, const char* defines) {
    PendingProgram pending = StartProgram(vertexSource, fragmentSource, name, defines);
    return FinishProgram(pending);
}

}  // namespace engine::gl
