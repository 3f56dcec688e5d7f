/*
 * Owns a framebuffer with a colour and a depth renderbuffer, made together in the constructor and
 * freed together. Every call needs the GL context current.
 */
#include "engine/render/render_target.h"

#include <string>

#include "engine/render/render_error.h"

namespace engine {

RenderTarget::RenderTarget(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        throw RenderError("a render target needs a positive size, not " + std::to_string(width) + " x " +
                          std::to_string(height));
    }
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    // Checked while the framebuffer is still bound, since the query looks at the current binding.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // C++ runs no destructor for an object whose constructor throws, so the three GL names are
        // released by hand before the error leaves.
        this->~RenderTarget();
        throw RenderError("cannot make a " + std::to_string(width) + " x " + std::to_string(height) +
                          " render target");
    }
}

RenderTarget::~RenderTarget() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second run of this body skip every delete.
    framebuffer_ = color_ = depth_ = 0;
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void RenderTarget::unbind() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
