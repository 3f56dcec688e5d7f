#pragma once
// The "font" loader: a content path to a TrueType file, or "builtin/font" for
// the default font (see default_font_file()).
#include "engine/content/asset.h"

namespace engine {
void register_ui_assets(AssetRegistry& assets);
}
