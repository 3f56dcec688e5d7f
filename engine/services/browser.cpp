/*
 * Hands a link to SDL to open and returns whether that succeeded, logging the address before the
 * attempt.
 */
#include "engine/services/browser.h"

#include <SDL_error.h>
#include <SDL_misc.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

bool open_url(World& world, std::string_view url) {
    // SDL_OpenURL needs a null-terminated string, which a string_view does not guarantee.
    const std::string address(url);
    if (world.extension<Application>().headless()) {
        log::info("open link " + address + " (headless: not opened)");
        return false;
    }
    log::info("open link " + address);
    if (SDL_OpenURL(address.c_str()) != 0) {
        log::warn("open link " + address + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
