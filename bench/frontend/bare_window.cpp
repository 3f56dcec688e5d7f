// The floor under BM_ColdStartMenu: a program that does nothing but open the
// same kind of window with the same GL ES 3 context the game opens, clear it,
// show it and say so on the descriptor given as its argument. What the game
// takes beyond this is the game's own.
#include <unistd.h>

#include <cstdlib>

#include "engine/render/gl.h"
#include "engine/render/gl_context.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    engine::GlContext::Options options;
    options.hidden = false;
    options.resizable = true;
    options.vsync = true;
    engine::GlContext context(options);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    context.swap();
    const int fd = std::atoi(argv[1]);
    return ::write(fd, "first_frame\nsettled\n", 20) == 20 ? 0 : 1;
}
