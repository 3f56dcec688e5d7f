#pragma once
// The content of one world: the content folder, its asset registry (with the
// template loader), the layer names, the settings and the scene manager. A
// world extension, so components reach it as Content::of(world()).
//
// The content folder holds:
//   build.json     {"scenes": ["scenes/menu.json", "scenes/game.json"]}: scenes by index
//   layers.json    {"layers": {"Default": 0, ...}}: layer names
//   settings.json  service identifiers, placement names, link addresses, product identifiers
// each read when the root is set (a missing one leaves the defaults).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/content_error.h"
#include "engine/content/layers.h"
#include "engine/content/scene_manager.h"
#include "engine/content/scene_reader.h"
#include "engine/content/settings.h"
#include "engine/content/type_table.h"
#include "engine/core/template.h"

namespace engine {

class GameObject;
class World;

class Content {
public:
    explicit Content(World& world);
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    static Content& of(World& world);

    // The content folder; reads its build list, layer names and settings. Throws ContentError.
    void set_root(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    AssetRegistry& assets() { return assets_; }
    const LayerTable& layers() const { return *layers_; }
    void set_layers(LayerTable layers);
    const Settings& settings() const { return *settings_; }
    void set_settings(Settings settings);
    SceneManager& scenes() { return *scenes_; }
    TemplateCache& template_cache() { return templates_; }

    // What reading files needs. The returned context points into `keep`,
    // which holds the component types, layer names and settings as they are
    // now, so a loading thread can go on using them whatever happens here.
    // Main thread.
    struct Snapshot {
        std::shared_ptr<const TypeTable> types;
        std::shared_ptr<const LayerTable> layers;
        std::shared_ptr<const Settings> settings;
    };
    LoadContext context(Snapshot& keep);

    // Reads a scene file and adds its objects to the current scene now, in
    // one batch. Throws ContentError, adding nothing. Returns the new roots.
    std::vector<GameObject*> add_scene(const std::string& content_path);
    std::vector<GameObject*> add_scene_text(std::string_view text, const std::string& file);
    // A template file as a shared asset, read once. Main thread only (it makes objects).
    Asset<Template> load_template(const std::string& content_path);

private:
    World& world_;
    std::filesystem::path root_;
    AssetRegistry assets_;
    std::shared_ptr<const LayerTable> layers_;
    std::shared_ptr<const Settings> settings_;
    TemplateCache templates_;
    std::unique_ptr<SceneManager> scenes_;
    int hook_ = 0;
};

}  // namespace engine
