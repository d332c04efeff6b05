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

namespace engine::gl {

inline constexpr const char* kVertexPreamble = "#version 300 es\n";
inline constexpr const char* kFragmentPreamble = "#version 300 es\nprecision highp float;\n";

[[nodiscard]] unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name,
                                   const char* defines = "");

}  // namespace engine::gl
