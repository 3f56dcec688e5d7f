// The game executable. On Android, SDL_main.h makes this SDL_main, which SDL's activity calls.
#include <SDL_main.h>

#include <exception>

#include "app/app.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
    app::Options options;
    if (auto exit_code = app::parse_options(argc, argv, options)) return *exit_code;
    try {
        app::App game(options);
        return game.run();
    } catch (const std::exception& e) {
        engine::log::error(e.what());
        return 1;
    }
}
