#pragma once
// A linked GL shader program with its uniform locations looked up once by name. Needs a current context.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>
#include <utility>

namespace hh {

class GlProgram {
  public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept { *this = std::move(other); }
    GlProgram& operator=(GlProgram&& other) noexcept;
    ~GlProgram();

    // Compiles and links; false (with one logged line naming `name` and the driver's message) on failure.
    // `defines` ("#define X 1\n" lines) go right after each source's #version line.
    bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
               const std::string& defines = {});
    bool valid() const { return id_ != 0; }
    GLuint id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    // -1 for uniforms the driver optimised away; GL ignores writes to -1.
    GLint Uniform(const char* name);

  private:
    GLuint id_ = 0;
    std::string name_;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace hh
