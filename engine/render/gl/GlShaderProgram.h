#pragma once

#include <string>
#include <string_view>

namespace engine {

// A linked GLSL program. Compile and link failures are logged with the program's name and
// leave the program invalid, so a broken shader shows as missing geometry, not a crash.
// Needs a current GL context for its whole life.
class GlShaderProgram {
 public:
  GlShaderProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource);
  ~GlShaderProgram();
  GlShaderProgram(const GlShaderProgram&) = delete;
  GlShaderProgram& operator=(const GlShaderProgram&) = delete;

  bool IsValid() const { return m_program != 0; }
  unsigned Handle() const { return m_program; }
  // -1 for a uniform the program does not have (GL ignores writes to -1).
  int Uniform(const char* name) const;
  void Use() const;

 private:
  std::string m_name;
  unsigned m_program = 0;
};

}  // namespace engine
