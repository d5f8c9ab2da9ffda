#pragma once
// A linked GL program from GLSL ES 3.00-style sources; the version line is chosen for the context.
#include <string>

#include "platform/GlApi.h"

namespace platform {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  // Throws std::runtime_error with the compiler's log when a stage does not compile or link.
  ShaderProgram(const std::string& vertex, const std::string& fragment, bool es);
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  ShaderProgram& operator=(ShaderProgram&& o) noexcept;

  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
  void Use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
};

}  // namespace platform
