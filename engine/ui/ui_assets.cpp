/*
 * Registers the loader that turns a content path into a Font.
 */
#include "engine/ui/ui_assets.h"

#include "engine/ui/font.h"

namespace engine {

void register_ui_assets(AssetRegistry& assets) {
    assets.add_loader<Font>([](const std::filesystem::path& file, const std::string& path) {
        if (path == "builtin/font") return default_font();
        // Other names under "builtin/" fail here instead of being tried as files.
        if (path.starts_with("builtin/"))
            throw AssetError("font \"" + path + "\": there is no such built-in font");
        return Font::load(file);
    });
}

}  // namespace engine
