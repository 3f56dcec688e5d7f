// libFuzzer entry: content files, read and built (see load_input.h).
#include <cstddef>
#include <cstdint>

#include "load_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::load_content_input(data, size);
    return 0;
}
