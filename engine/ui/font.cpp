/*
 * Bakes a fixed set of characters from a TrueType font into one texture, and keeps each glyph's
 * texture box, quad and advance for laying out text. The Font constructor does all the work or
 * throws; after that the object is only read, which is why it is shared as const. decode_utf8
 * supplies the code points that glyph and kerning take. The default font is loaded on first use,
 * and its path and loaded copy are guarded by one mutex.
 */
#include "engine/ui/font.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/content/asset.h"
#include "engine/content/json_file.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace engine {

namespace {

// A run of code points: {32, 95} covers 32 to 126.
struct Range {
    uint32_t first;
    uint32_t count;
};
// ASCII, Latin-1, dashes and quotes, bullet, ellipsis, euro, arrows, check and cross marks.
constexpr Range kRanges[] = {{32, 95},    {160, 96},   {0x2013, 2}, {0x2018, 8}, {0x2022, 1},
                             {0x2026, 1}, {0x20AC, 1}, {0x2190, 4}, {0x2713, 5}};

std::mutex default_mutex;
std::filesystem::path default_file =
#ifdef SHOOTER_UI_FONT_FILE
    SHOOTER_UI_FONT_FILE;
#else
    "fonts/DejaVuSans.ttf";
#endif
std::shared_ptr<const Font> default_loaded;

}  // namespace

std::vector<uint32_t> decode_utf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Checked before the loop below so that it never reads past the end of the text.
        const bool truncated = extra > 0 && i + extra >= text.size();
        if (extra < 0 || truncated) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits, then adds six per continuation byte. For E2 82 AC,
        // extra is 2 and the mask 0x0F leaves 2; adding 0x02 gives 0x82, and adding 0x2C gives
        // 0x20AC, the euro sign.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = cp << 6 | (next & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only the lead byte is skipped, so the byte that broke it is read
        // afresh: C3 41 gives U+FFFD and then "A".
        i += ok ? extra + 1 : 1;
    }
    return out;
}

std::shared_ptr<const Font> Font::load(const std::filesystem::path& file) {
    const std::string read = read_asset_bytes(file, file.string());
    return std::make_shared<const Font>(std::vector<uint8_t>(read.begin(), read.end()), file.string());
}

Font::Font(std::vector<uint8_t> data, const std::string& name) : data_(std::move(data)) {
    auto info = std::make_shared<stbtt_fontinfo>();
    // Emptiness is tested first because stb reads the header straight from the pointer. From a
    // font collection the first font is taken.
    if (data_.empty() || stbtt_GetNumberOfFonts(data_.data()) < 1 ||
        !stbtt_InitFont(info.get(), data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
        throw AssetError(name + ": not a TrueType font");
    }
    // stb scales so that ascent minus descent fills the bake height. With 1900 and -500 units the
    // scale is 56 / 2400, so ascent_ is about 44.3 and descent_, its sign turned, about 11.7.
    scale_ = stbtt_ScaleForPixelHeight(info.get(), kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info.get(), &ascent, &descent, &gap);
    ascent_ = ascent * scale_;
    descent_ = -descent * scale_;
    line_gap_ = gap * scale_;

    std::vector<stbtt_pack_range> ranges;
    std::vector<std::vector<stbtt_packedchar>> packed;
    // stb writes its results into these arrays through the pointers taken below, so they must have
    // their full size first.
    for (const Range& r : kRanges) packed.emplace_back(r.count);
    for (size_t i = 0; i < std::size(kRanges); ++i) {
        stbtt_pack_range range{};
        range.font_size = kBakeSize;
        range.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
        range.num_chars = static_cast<int>(kRanges[i].count);
        range.chardata_for_range = packed[i].data();
        ranges.push_back(range);
    }
    // Grow the atlas until everything fits.
    std::vector<uint8_t> alpha;
    int size = 512;
    for (;; size *= 2) {
        // Cleared for every try, so nothing of a failed, smaller packing remains. The sizes tried
        // are 512, 1024, 2048 and 4096.
        alpha.assign(static_cast<size_t>(size) * size, 0);
        stbtt_pack_context pack;
        // The padding of 4 pixels keeps neighbouring glyphs from bleeding into each other when the
        // atlas is drawn scaled.
        if (!stbtt_PackBegin(&pack, alpha.data(), size, size, 0, 4, nullptr))
            throw AssetError(name + ": cannot bake the font");
        const int ok =
            stbtt_PackFontRanges(&pack, data_.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pack);
        if (ok) break;
        if (size >= 4096) throw AssetError(name + ": the glyphs do not fit a 4096 x 4096 atlas");
    }
    Texture atlas(size, size);
    for (size_t i = 0; i < alpha.size(); ++i) {
        uint8_t* p = &atlas.pixels[i * 4];
        // White everywhere with the coverage in alpha, so multiplying by a text colour gives
        // exactly that colour.
        p[0] = p[1] = p[2] = 255;
        p[3] = alpha[i];
    }
    atlas.smooth = true;
    const auto inv = 1.0f / static_cast<float>(size);
    for (size_t i = 0; i < std::size(kRanges); ++i) {
        for (uint32_t k = 0; k < kRanges[i].count; ++k) {
            const stbtt_packedchar& pc = packed[i][k];
            Glyph g;
            g.uv = {pc.x0 * inv, pc.y0 * inv, pc.x1 * inv, pc.y1 * inv};
            // stb's offsets grow downward from the baseline; ours grow upward.
            g.offset_min = {pc.xoff, -pc.yoff2};
            // A glyph with yoff -40 and yoff2 2 reaches from -2 to 40 around the baseline.
            g.offset_max = {pc.xoff2, -pc.yoff};
            g.advance = pc.xadvance;
            glyphs_.emplace(kRanges[i].first + k, g);
        }
    }
    // Needs "?" to be in kRanges; at() throws if it is not.
    missing_ = glyphs_.at('?');
    atlas_ = std::make_shared<const Texture>(std::move(atlas));
    info_ = std::move(info);
}

Font::~Font() = default;

const Glyph& Font::glyph(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it == glyphs_.end() ? missing_ : it->second;
}

float Font::kerning(uint32_t left, uint32_t right) const {
    return stbtt_GetCodepointKernAdvance(static_cast<stbtt_fontinfo*>(info_.get()), static_cast<int>(left),
                                         static_cast<int>(right)) *
           scale_;
}

void set_default_font_file(const std::filesystem::path& file) {
    std::lock_guard lock(default_mutex);
    default_file = file;
    // Dropping the loaded font makes the next default_font call read the new file. Whoever still
    // holds the old one keeps it alive.
    default_loaded.reset();
}

std::filesystem::path default_font_file() {
    std::lock_guard lock(default_mutex);
    return default_file;
}

std::shared_ptr<const Font> default_font() {
    std::lock_guard lock(default_mutex);
    // Loading happens under the lock, so threads asking at once share one load. If it throws,
    // default_loaded stays empty and the next call tries again.
    if (!default_loaded) default_loaded = Font::load(default_file);
    return default_loaded;
}

}  // namespace engine
