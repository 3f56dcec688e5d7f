#pragma once
// An off-screen framebuffer (colour and depth) of any size, for headless
// screenshots at a size other than the window's.
#include "engine/render/gl.h"

namespace engine {

class RenderTarget {
  public:
    // Throws RenderError when the driver refuses the size.
    RenderTarget(int width, int height);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Draws and reads go here until unbind().
    void bind() const;
    static void unbind();

  private:
    int width_, height_;
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
};

}  // namespace engine
