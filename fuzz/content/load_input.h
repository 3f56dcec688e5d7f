#pragma once
// One input of the content fuzzer: the bytes are read as a scene file and, if
// that is refused, as a template file; whatever loads is built into a world
// and run for a frame. Every refusal must be a ContentError that leaves the
// world as it was; anything else aborts, which is what the fuzzer looks for.
// The normal test run replays the corpus through this same function.
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Returns true when the input loaded as a scene or a template.
bool load_content_input(const uint8_t* data, size_t size);

}  // namespace fuzz
