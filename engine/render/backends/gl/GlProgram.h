#pragma once
// Shader programs on OpenGL ES 3.0 / WebGL2, made one way for every GL drawer (the scene, the UI,
// the pointer marks). Needs a current context.
//
//   LinkProgram(vertex, fragment, name, defines)
//                                         compiles both stages and links them; throws
//                                         std::runtime_error naming the program and quoting GL's log
//                                         when a stage does not compile or the pair does not link,
//                                         with nothing left behind
//   kVertexPreamble / kFragmentPreamble   what LinkProgram puts before every source: the GLSL ES 3.00
//                                         version line, and for fragments high float precision. The
//                                         sources start at their first declaration; `defines` (lines
//                                         of #define, may be empty) go between the preamble and them
//   StartProgram(vertex, fragment, name, defines)
//                                         the same work handed to GL without asking how it went:
//                                         a browser compiles it off the page's thread meanwhile
//   ProgramDone(pending)                  true once FinishProgram will not wait for GL (always
//                                         true unless UseParallelCompile(true) was said)
//   FinishProgram(pending)                asks how it went: the program, or LinkProgram's errors;
//                                         the pending program is left empty either way
//   AbandonProgram(pending)               deletes a started program that is no longer wanted
//   UseParallelCompile(on)                the context can say when a compile is done
//                                         (KHR_parallel_shader_compile is enabled on it)

namespace engine::gl {

inline constexpr const char* kVertexPreamble = "#version 300 es\n";
inline constexpr const char* kFragmentPreamble = "#version 300 es\nprecision highp float;\n";

struct PendingProgram {
    unsigned program = 0, vertex = 0, fragment = 0;
    const char* name = "";
    [[nodiscard]] bool Empty() const noexcept { return program == 0; }
};

[[nodiscard]] unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name,
                                   const char* defines = "");
[[nodiscard]] PendingProgram StartProgram(const char* vertexSource, const char* fragmentSource, const char* name,
                                          const char* defines = "");
[[nodiscard]] bool ProgramDone(const PendingProgram& pending);
[[nodiscard]] unsigned FinishProgram(PendingProgram& pending);
void AbandonProgram(PendingProgram& pending);
void UseParallelCompile(bool on) noexcept;

}  // namespace engine::gl
