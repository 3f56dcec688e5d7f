#pragma once
// Reading scene and template files into checked plans. Nothing here touches a
// world or a handle, so it runs on a loading thread; it finds component types
// in a TypeTable taken from the registry on the main thread.
//
// Scene file:    {"objects": [object, ...]}
// Template file: {"root": object}
// The format of an object is written down in docs/content.md.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/content/scene_plan.h"

namespace engine {

class AssetRegistry;
class LayerTable;
class Settings;
class TypeTable;

inline constexpr size_t kMaxSceneObjects = 200000;  // after templates are expanded
inline constexpr size_t kMaxTemplateNesting = 16;

// Checked template files by content path, shared by every load. Thread-safe.
class TemplateCache {
public:
    std::shared_ptr<const ScenePlan> find(const std::string& content_path) const;
    // Keeps the first plan stored under a path and returns it.
    std::shared_ptr<const ScenePlan> add(const std::string& content_path,
                                         std::shared_ptr<const ScenePlan> plan);
    void clear();

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const ScenePlan>> plans_;
};

// What reading a file may use. The pointers may be null: then layers are
// numbers only, settings, assets and templates cannot be named, and
// templates are not cached.
struct LoadContext {
    std::filesystem::path root;        // the content folder
    const TypeTable* types = nullptr;  // nullptr: the registry itself, so main thread only
    AssetRegistry* assets = nullptr;
    const LayerTable* layers = nullptr;
    const Settings* settings = nullptr;
    TemplateCache* templates = nullptr;

    // "content/scenes/menu.json" for "scenes/menu.json".
    std::string display_name(const std::string& content_path) const;
};

// These throw ContentError naming the file, the object and the field at fault.
std::shared_ptr<const ScenePlan> read_scene(const LoadContext& context, const std::string& content_path);
std::shared_ptr<const ScenePlan> read_scene_text(const LoadContext& context, std::string_view text,
                                                 const std::string& file);
std::shared_ptr<const ScenePlan> read_template(const LoadContext& context, const std::string& content_path);
std::shared_ptr<const ScenePlan> read_template_text(const LoadContext& context, std::string_view text,
                                                    const std::string& file);

}  // namespace engine
