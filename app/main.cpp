// The game executable.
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
