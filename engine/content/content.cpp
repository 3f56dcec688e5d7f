/*
 * Ties a world to its content: the tables read from the content folder, the asset registry and the
 * scene manager. Layer names and settings sit behind shared pointers and are replaced whole, so a
 * read that began with the old ones keeps them through its Snapshot. Adding a scene takes a fresh
 * context, turns the file into a ScenePlan and hands that to the scene builder; templates go the
 * same way from inside an asset loader. Changing the root, the layers or the settings also empties
 * the template cache.
 */
#include "engine/content/content.h"

#include "engine/content/content_file.h"

#include "engine/content/content_error.h"
#include "engine/content/json_file.h"
#include "engine/content/scene_builder.h"
#include "engine/core/world.h"

namespace engine {

Content::Content(World& world)
    : world_(world),
      layers_(std::make_shared<LayerTable>()),
      settings_(std::make_shared<Settings>(nlohmann::json::object(), "settings.json")) {
    scenes_ = std::make_unique<SceneManager>(world_, *this);
    // Templates make objects, so they are made here on the main thread, from
    // the checked (and cached) plan of their file.
    assets_.add_loader(Template::kAssetKind, [this](const std::filesystem::path&, const std::string& path) {
        // Must outlive the read below: the context holds raw pointers into it.
        Snapshot keep;
        std::shared_ptr<const ScenePlan> plan = read_template(context(keep), path);
        return std::static_pointer_cast<const void>(build_template(*plan, &assets_));
    });
    hook_ = world_.add_hook(Phase::Input, [this] { scenes_->update(); });
}

Content::~Content() {
    // The hook goes first, because its callback uses scenes_, which the next step empties.
    world_.remove_hook(hook_);
    scenes_.reset();  // waits for a loading thread that still reads
}

Content& Content::of(World& world) {
    return world.extension<Content>();
}

void Content::set_root(std::filesystem::path root) {
    auto optional_file = [&](const char* name) -> std::optional<nlohmann::json> {
        std::filesystem::path file = root / name;
        if (!content_file_exists(file)) return std::nullopt;
        return read_content_json(file, content_display_name(root, name));
    };
    // Read everything first, so a bad file changes nothing.
    auto layers = std::make_shared<LayerTable>();
    if (auto json = optional_file("layers.json")) {
        *layers = LayerTable::from_json(*json, content_display_name(root, "layers.json"));
    }
    // With no settings file the table is an empty object, still carrying the file's display name.
    auto settings =
        std::make_shared<Settings>(nlohmann::json::object(), content_display_name(root, "settings.json"));
    if (auto json = optional_file("settings.json")) {
        settings = std::make_shared<Settings>(std::move(*json), content_display_name(root, "settings.json"));
    }
    std::vector<std::string> scenes;
    if (auto json = optional_file("build.json")) {
        const std::string file = content_display_name(root, "build.json");
        if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array()) {
            throw ContentError(file, "", "", "expected {\"scenes\": [content paths]}");
        }
        for (const auto& scene : (*json)["scenes"]) {
            // Earlier entries were all pushed, so scenes.size() is the index of this one: a number
            // in third place is reported as "scenes[2]".
            if (!scene.is_string()) {
                throw ContentError(file, "", "scenes[" + std::to_string(scenes.size()) + "]",
                                   "expected a content path, got " + describe_json(scene));
            }
            scenes.push_back(scene.get<std::string>());
        }
    }
    // From here on members change, after every read and check has passed. The parameter is moved
    // from, so the registry is given root_ instead.
    root_ = std::move(root);
    assets_.set_root(root_);
    layers_ = std::move(layers);
    settings_ = std::move(settings);
    templates_.clear();
    scenes_->set_build_list(std::move(scenes));
}

void Content::set_layers(LayerTable layers) {
    layers_ = std::make_shared<LayerTable>(std::move(layers));
    templates_.clear();  // their layers were read by name
}

void Content::set_settings(Settings settings) {
    settings_ = std::make_shared<Settings>(std::move(settings));
    templates_.clear();
}

// `keep` holds only the types, layer names and settings alive. The asset registry and template
// cache are pointers to this object's own members, so the context must outlive neither `keep` nor
// this Content.
LoadContext Content::context(Snapshot& keep) {
    keep.types = std::make_shared<TypeTable>(TypeTable::snapshot());
    keep.layers = layers_;
    keep.settings = settings_;
    LoadContext context;
    context.root = root_;
    context.types = keep.types.get();
    context.assets = &assets_;
    context.layers = keep.layers.get();
    context.settings = keep.settings.get();
    context.templates = &templates_;
    return context;
}

std::vector<GameObject*> Content::add_scene(const std::string& content_path) {
    Snapshot keep;
    return build_scene(world_, &assets_, read_scene(context(keep), content_path));
}

std::vector<GameObject*> Content::add_scene_text(std::string_view text, const std::string& file) {
    Snapshot keep;
    return build_scene(world_, &assets_, read_scene_text(context(keep), text, file));
}

Asset<Template> Content::load_template(const std::string& content_path) {
    return assets_.get<Template>(content_path);
}

}  // namespace engine
