/*
 * Turns two GLSL bodies into one linked GL program and frees it again. The constructor compiles
 * both stages, links them and drops the stage objects; a failure on the way releases what was made
 * and throws with the log. An id_ of 0 marks an object without a program, as after a move.
 */
#include "platform/ShaderProgram.h"

#include <stdexcept>
#include <vector>

namespace platform {

namespace {

// The version line has to come first in the source, so body must not bring its own.
GLuint Compile(GLenum stage, const std::string& body, bool es) {
  const std::string source =
      std::string(es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") + body;
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
    // At least one zeroed char, so the message ends in an empty string when no log is reported.
    std::vector<char> log(static_cast<size_t>(std::max(n, 1)));
    glGetShaderInfoLog(s, n, nullptr, log.data());
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader does not compile: ") + log.data());
  }
  return s;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& vertex, const std::string& fragment, bool es) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, es);
  GLuint fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, fragment, es);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint n = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> log(static_cast<size_t>(std::max(n, 1)));
    glGetProgramInfoLog(id_, n, nullptr, log.data());
    // No destructor runs for an object whose constructor throws, so the program is deleted here.
    glDeleteProgram(id_);
    id_ = 0;
    throw std::runtime_error(std::string("shader does not link: ") + log.data());
  }
}

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
  if (this != &o) {
    if (id_) glDeleteProgram(id_);
    id_ = o.id_;
    o.id_ = 0;
    // Cached locations belong to the program, so they move with its id.
    uniforms_ = std::move(o.uniforms_);
  }
  return *this;
}

}  // namespace platform
