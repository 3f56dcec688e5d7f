#pragma once
// A TrueType font baked into a texture atlas once (with stb_truetype) at a
// fixed pixel height; text of any size draws from it scaled, the atlas's
// mipmaps keeping small sizes clean. Covers printable ASCII, Latin-1 and the
// punctuation and symbols a game's menus use.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

struct Glyph {
    Vec4 uv{0, 0, 0, 0};    // u0, v0 (top), u1, v1 (bottom) in the atlas
    Vec2 offset_min{0, 0};  // quad corners relative to the pen on the baseline, y up, at the bake size
    Vec2 offset_max{0, 0};
    float advance = 0;
};

class Font {
  public:
    static constexpr const char* kAssetKind = "font";
    static constexpr float kBakeSize = 56;

    // Throws AssetError naming the file when it cannot be read or is not a font.
    static std::shared_ptr<const Font> load(const std::filesystem::path& file);
    Font(std::vector<uint8_t> data, const std::string& name);
    ~Font();
    Font(const Font&) = delete;  // stb keeps a pointer into data_
    Font& operator=(const Font&) = delete;

    const std::shared_ptr<const Texture>& atlas() const { return atlas_; }
    // The glyph for a code point; '?' for one the font lacks.
    const Glyph& glyph(uint32_t codepoint) const;
    float kerning(uint32_t left, uint32_t right) const;  // at the bake size
    float ascent() const { return ascent_; }             // above the baseline, at the bake size
    float descent() const { return descent_; }           // below it, positive
    float line_height() const { return ascent_ + descent_ + line_gap_; }

  private:
    std::vector<uint8_t> data_;
    std::shared_ptr<void> info_;  // stbtt_fontinfo, kept for kerning
    std::shared_ptr<const Texture> atlas_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    Glyph missing_;
    float ascent_ = 0, descent_ = 0, line_gap_ = 0, scale_ = 1;
};

// Code points of a UTF-8 string; malformed bytes come out as U+FFFD.
std::vector<uint32_t> decode_utf8(std::string_view text);

// The font the UI uses when a text names none ("builtin/font" in content):
// the DejaVu Sans copied next to the build. The app may point it elsewhere.
void set_default_font_file(const std::filesystem::path& file);
std::filesystem::path default_font_file();
std::shared_ptr<const Font> default_font();

}  // namespace engine
