#pragma once
// A linked GLSL ES 3.00 program with its uniform locations looked up once.
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/gl.h"

namespace engine {

class ShaderProgram {
  public:
    // Throws RenderError with the compiler's log, naming the program.
    ShaderProgram(std::string name, std::string_view vertex_source, std::string_view fragment_source);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint id() const { return program_; }
    void use() const { glUseProgram(program_); }
    // -1 when the program has no such uniform (the compiler may drop unused ones).
    GLint uniform(const char* name);

  private:
    std::string name_;
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

namespace shaders {
extern const char* const kSunGlow;  // GLSL: sun_glow_falloff(mu), for fragment shaders
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
}  // namespace shaders

}  // namespace engine
