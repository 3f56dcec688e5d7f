// libFuzzer entry for one content parser, chosen at build time (FUZZ_PARSER).
#include <cstddef>
#include <cstdint>

#include "parse_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Parser parser = fuzz::parser_named(FUZZ_PARSER);
    fuzz::parse_input(parser, data, size);
    return 0;
}
