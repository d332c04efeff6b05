#pragma once
// Shader programs on OpenGL ES 3.0 / WebGL2, made one way for every GL drawer (the scene, the UI,
// the pointer marks). Needs a current context.
//
//   LinkProgram(vertex, fragment, name)   compiles both stages and links them; throws
//                                         std::runtime_error naming the program and quoting GL's log
//                                         when a stage does not compile or the pair does not link,
//                                         with nothing left behind

namespace engine::gl {

[[nodiscard]] unsigned LinkProgram(const char* vertexSource, const char* fragmentSource, const char* name);

}  // namespace engine::gl
