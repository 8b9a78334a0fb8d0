/*
 * Compiles a vertex and a fragment shader from source text, links them into one program and owns
 * the result. The constructor does all the GL work, and a failed stage or link leaves m_program at
 * 0, the value the other methods test or pass on. Callers look up uniform locations after
 * construction and call Use before they set values or draw.
 */
#include "engine/render/gl/GlShaderProgram.h"

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace engine {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (isProgram)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  return log;
}

GLuint Compile(const std::string& name, GLenum stage, std::string_view source) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.data();
  auto length = static_cast<GLint>(source.size());
  // The explicit length is needed because a string_view need not end in a zero byte.
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Log::Error(Format("Shader {0}: {1} stage does not compile: {2}", name,
                      stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(shader, false)));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlShaderProgram::GlShaderProgram(std::string name, std::string_view vertexSource,
                                 std::string_view fragmentSource)
    : m_name(std::move(name)) {
  GLuint vertex = Compile(m_name, GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = Compile(m_name, GL_FRAGMENT_SHADER, fragmentSource);
  // Both stages are compiled before this test, so errors in both reach the log in one run.
  if (vertex && fragment) {
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
      Log::Error(Format("Shader {0}: does not link: {1}", m_name, InfoLog(m_program, true)));
      glDeleteProgram(m_program);
      m_program = 0;
    }
  }
  // A shader still attached to a linked program is only marked here and goes away with that
  // program.
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
}

GlShaderProgram::~GlShaderProgram() {
  if (m_program) glDeleteProgram(m_program);
}

int GlShaderProgram::Uniform(const char* name) const {
  return m_program ? glGetUniformLocation(m_program, name) : -1;
}

void GlShaderProgram::Use() const { glUseProgram(m_program); }

}  // namespace engine
