#pragma once
// Opens an address in the system's browser (on Android, the store app for a
// store address). A headless run has no browser: the address is logged and
// nothing opens, so tests and automation see which link a control follows.
#include <string_view>

namespace engine {

class World;

// Logs "open link <url>" in every case; false when the platform could not open it
// (or did not try, headless).
bool open_url(World& world, std::string_view url);

}  // namespace engine
