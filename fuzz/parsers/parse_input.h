#pragma once
// The fuzz harness of every content parser but scenes and templates (those are
// fuzz/content's): materials, meshes, textures, sprites, clips, controllers,
// input bindings, settings, and automation scripts. A plain library, so the
// normal test run replays the seeds through it too.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

enum class Parser { Material, Mesh, Texture, Sprite, Clip, Controller, InputMap, Settings, Script };

// The parser's name as its fuzz target is called ("material" for fuzz_material).
Parser parser_named(std::string_view name);

// Parses the bytes with one parser. True when they were accepted; a refusal
// (the parser's own error) is false; anything else, an escaping exception of
// another kind or a crash, is a fault the fuzzer reports.
bool parse_input(Parser parser, const uint8_t* data, size_t size);

}  // namespace fuzz
