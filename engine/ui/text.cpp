/*
 * Lays text out as glyph quads and draws them from the font's atlas. The text is decoded to
 * codepoints, broken into measured lines, then aligned as a block vertically and line by line
 * horizontally, while a pen walks each line placing glyphs. Nothing is kept between calls:
 * Text::populate() repeats the layout each time it draws.
 */
#include "engine/ui/text.h"

#include "engine/render/sprite_batch.h"

namespace engine {

std::vector<std::pair<std::string, int64_t>> enum_members(TextAnchor) {
    return {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
            {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
            {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
}

namespace {

struct Line {
    std::vector<uint32_t> codepoints;
    float width = 0;
};

// Kerning applies between neighbours only, not after the last glyph. The pen in layout_text() must
// advance by the same sums, or centred and right-aligned lines would be off.
float advance_of(const Font& font, const std::vector<uint32_t>& cps, float scale) {
    float w = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        w += font.glyph(cps[i]).advance * scale;
        if (i + 1 < cps.size()) w += font.kerning(cps[i], cps[i + 1]) * scale;
    }
    return w;
}

// Breaks at newlines, and at spaces where a line would pass `width` (a word
// longer than the width stays whole on its own line).
std::vector<Line> break_lines(const Font& font, const std::vector<uint32_t>& cps, float scale, bool wrap,
                              float width) {
    std::vector<Line> lines;
    std::vector<uint32_t> current;
    auto flush = [&] {
        lines.push_back({current, advance_of(font, current, scale)});
        current.clear();
    };
    size_t i = 0;
    while (i < cps.size()) {
        if (cps[i] == '\n') {
            flush();
            ++i;
            continue;
        }
        // The next word with the spaces before it.
        size_t end = i;
        while (end < cps.size() && cps[end] == ' ') ++end;
        while (end < cps.size() && cps[end] != ' ' && cps[end] != '\n') ++end;
        // The whole candidate line is measured again, not just the new word, because kerning also
        // acts across the join.
        std::vector<uint32_t> candidate = current;
        candidate.insert(candidate.end(), cps.begin() + static_cast<long>(i),
                         cps.begin() + static_cast<long>(end));
        // An empty line takes its first word whatever its width, which also ensures progress. The
        // small slack keeps rounding from wrapping text that exactly fits. With room for "ab"
        // only, "ab cd" becomes "ab" and "cd".
        if (wrap && !current.empty() && advance_of(font, candidate, scale) > width + 1e-3f) {
            flush();
            size_t word = i;
            while (word < end && cps[word] == ' ') ++word;  // the break eats the spaces
            current.assign(cps.begin() + static_cast<long>(word), cps.begin() + static_cast<long>(end));
        } else {
            current = std::move(candidate);
        }
        i = end;
    }
    // Runs even when nothing is pending, so empty text still gives one line and a trailing newline
    // adds an empty one. layout_text() relies on this when it subtracts 1 from the unsigned line
    // count.
    flush();
    return lines;
}

}  // namespace

TextLayout layout_text(const Font& font, const std::string& text, float size, const Vec2& min,
                       const Vec2& max, TextAnchor alignment, bool wrap, float line_spacing) {
    TextLayout out;
    // Font metrics are in bake-size units; this factor brings them to the requested size.
    const float scale = size / Font::kBakeSize;
    const std::vector<Line> lines = break_lines(font, decode_utf8(text), scale, wrap, max.x - min.x);
    const float line_h = font.line_height() * scale * line_spacing;
    // Line spacing stretches only the steps between lines. With a scaled line height of 30,
    // spacing 1.5 and three lines, the block is 30 + 2 * 45 = 120 high.
    const float block_h = font.line_height() * scale + line_h * static_cast<float>(lines.size() - 1);
    // Relies on the enumerators running row by row, three to a row: MiddleRight is 5, so column 2
    // and row 1.
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float top = max.y;
    // A block taller than the rectangle spills over equally above and below; nothing is clipped
    // here.
    if (row == 1) top = (min.y + max.y) * 0.5f + block_h * 0.5f;
    if (row == 2) top = min.y + block_h;
    float widest = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        widest = std::max(widest, line.width);
        out.line_widths.push_back(line.width);
        float pen = min.x;
        if (column == 1) pen = (min.x + max.x) * 0.5f - line.width * 0.5f;
        if (column == 2) pen = max.x - line.width;
        // y points up, so each further line lowers the baseline by line_h.
        const float baseline = top - font.ascent() * scale - line_h * static_cast<float>(l);
        for (size_t i = 0; i < line.codepoints.size(); ++i) {
            const uint32_t cp = line.codepoints[i];
            const Glyph& g = font.glyph(cp);
            // Spaces and glyphs without width produce no quad, but still move the pen below.
            if (cp != ' ' && g.offset_max.x > g.offset_min.x) {
                out.quads.push_back({{pen + g.offset_min.x * scale, baseline + g.offset_min.y * scale},
                                     {pen + g.offset_max.x * scale, baseline + g.offset_max.y * scale},
                                     g.uv});
            }
            pen += g.advance * scale;
            if (i + 1 < line.codepoints.size()) pen += font.kerning(cp, line.codepoints[i + 1]) * scale;
        }
    }
    out.size = {widest, block_h};
    return out;
}

const Font& Text::resolved_font() const {
    return font ? *font : *default_font();
}

void Text::populate(SpriteBatch& batch, const UiPlacement& placement) const {
    if (text.empty()) return;
    const Font& f = resolved_font();
    const TextLayout layout = layout_text(f, text, static_cast<float>(font_size), placement.min,
                                          placement.max, alignment, wrap, line_spacing);
    // All glyphs come from one atlas, so the texture is set once before the quads.
    batch.set_texture(f.atlas());
    const Color c = drawn_color();
    for (const GlyphQuad& q : layout.quads) {
        Vec2 corners[4];
        quad_corners(placement, q.min, q.max, corners);
        const Vec2 uvs[4] = {{q.uv.x, q.uv.w}, {q.uv.z, q.uv.w}, {q.uv.z, q.uv.y}, {q.uv.x, q.uv.y}};
        batch.add_quad(corners, uvs, c);
    }
}

void Text::reflect(TypeBuilder<Text>& t) {
    t.base<Graphic>()
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("font_size", &Text::font_size)
        .range(1, 1000)  // 0 draws nothing, a negative size draws the text upside down
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("line_spacing", &Text::line_spacing);
}

}  // namespace engine
