/*
 * Builds shader programs and owns the GL program id. Build compiles both stages, links them and
 * only then swaps the new program in, so a failed rebuild leaves the previous one usable. Uniform
 * remembers each location by name until the next successful build. Moving hands the id over, so
 * one object deletes it, and that needs the GL context to be current.
 */
#include "engine/gl/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace hh {

namespace {

// The info log of a shader or a program, read with its pair of GL calls.
template <class GetParameter, class GetLog>
std::string InfoLog(GLuint id, GetParameter getParameter, GetLog getLog) {
    // GL counts the closing zero in the length. For an empty log the one zeroed character stays
    // and the result is an empty string.
    GLint len = 0;
    getParameter(id, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(static_cast<size_t>(len > 1 ? len : 1));
    getLog(id, len, nullptr, text.data());
    return text.data();
}

GLuint Compile(const std::string& name, GLenum kind, const char* source, const std::string& defines) {
    std::string text(source);
    // GLSL wants #version before anything else but comments and blanks, so the defines go in after
    // the first line. With "#version 330" the line break is at 12 and they are inserted at 13.
    size_t afterVersion = text.find('\n');
    text.insert(afterVersion == std::string::npos ? text.size() : afterVersion + 1, defines);
    const char* full = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &full, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error("shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + InfoLog(s, glGetShaderiv, glGetShaderInfoLog));
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this == &other) return *this;
    if (id_) glDeleteProgram(id_);
    // Leaving 0 behind keeps the other object's destructor from deleting the program. The move
    // constructor comes through here too, with its own id still 0.
    id_ = std::exchange(other.id_, 0);
    name_ = std::move(other.name_);
    uniforms_ = std::move(other.uniforms_);
    return *this;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                      const std::string& defines) {
    name_ = name;
    // Both stages are compiled before either is checked, so one attempt logs the errors of both.
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource, defines);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource, defines);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked here; GL frees it once the program that holds it is gone.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("shader " + name + " does not link: " + InfoLog(p, glGetProgramiv, glGetProgramInfoLog));
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Locations belong to one linked program and may differ in the next, so the old ones must go.
    uniforms_.clear();
    return true;
}

GLint GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    // A location of -1 is stored as well, so a missing uniform is asked for only once.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace hh
