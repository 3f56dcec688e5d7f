#pragma once
// A sprite (or plain colour when there is none) filling the element's
// rectangle: simply stretched, nine-sliced by the sprite's border, or filled
// to a fraction, horizontally, vertically or radially (health bars, cooldowns).
#include "engine/content/asset.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
std::vector<std::pair<std::string, int64_t>> enum_members(ImageType);
enum class FillMethod { Horizontal, Vertical, Radial360 };
std::vector<std::pair<std::string, int64_t>> enum_members(FillMethod);

class Image : public Graphic {
  public:
    Asset<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fill_method = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial: 0 bottom, 1 right, 2 top, 3 left.
    int32_t fill_origin = 0;
    float fill_amount = 1;
    bool fill_clockwise = true;
    bool preserve_aspect = false;

    // Sizes the element's RectTransform to the sprite's pixel size.
    void set_native_size();

    void populate(SpriteBatch& batch, const UiPlacement& placement) const override;
    static void reflect(TypeBuilder<Image>& t);
};

}  // namespace engine
