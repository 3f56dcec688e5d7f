#pragma once
// A label: text in a font at a size (canvas units), a colour and an
// alignment inside the element's rectangle, wrapped at spaces to the
// rectangle's width unless told to overflow.
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
std::vector<std::pair<std::string, int64_t>> enum_members(TextAnchor);

struct GlyphQuad {
    Vec2 min, max;  // in the element's space
    Vec4 uv;
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::vector<float> line_widths;
    Vec2 size{0, 0};  // of the whole block
};

// Lays out `text` in the rectangle [min, max] of the element's space.
TextLayout layout_text(const Font& font, const std::string& text, float size, const Vec2& min,
                       const Vec2& max, TextAnchor alignment, bool wrap, float line_spacing);

class Text : public Graphic {
  public:
    std::string text;
    Asset<Font> font;  // none: the default font
    int32_t font_size = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float line_spacing = 1;

    const Font& resolved_font() const;
    void populate(SpriteBatch& batch, const UiPlacement& placement) const override;
    static void reflect(TypeBuilder<Text>& t);
};

}  // namespace engine
