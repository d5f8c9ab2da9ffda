#pragma once
// A linked GL program from GLSL ES 3.00-style sources; the version line is chosen for the context.
#include <string>
#include <utility>
#include <vector>

#include "platform/GlApi.h"

namespace platform {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  // Throws std::runtime_error with the compiler's log when a stage does not compile or link.
  ShaderProgram(const std::string& vertex, const std::string& fragment, bool es);
  ~ShaderProgram();
  ShaderProgram(ShaderProgram&& o) noexcept : id_(o.id_), uniforms_(std::move(o.uniforms_)) { o.id_ = 0; }
  ShaderProgram& operator=(ShaderProgram&& o) noexcept;

  GLuint id() const { return id_; }
  // Looked up once per name: in a browser each GL query is a trip through script with a string.
  GLint uniform(const char* name) const {
    for (const auto& [n, at] : uniforms_)
      if (n == name) return at;
    const GLint at = glGetUniformLocation(id_, name);
    uniforms_.emplace_back(name, at);
    return at;
  }
  void Use() const { glUseProgram(id_); }

 private:
  GLuint id_ = 0;
  mutable std::vector<std::pair<std::string, GLint>> uniforms_;
};

}  // namespace platform
