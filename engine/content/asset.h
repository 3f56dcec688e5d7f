#pragma once
// Shared, immutable assets (meshes, materials, sprites, sounds, animation
// controllers, templates), loaded once by content path. A component field of
// type Asset<T> is set from content by that path.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"

namespace engine {

// T declares `static constexpr const char* kAssetKind = "sound";` (the kind named in content).
template <class T>
struct Asset {
    std::string path;
    std::shared_ptr<const T> ptr;

    const T* get() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
    const T& operator*() const { return deref(); }
    const T* operator->() const { return &deref(); }
    bool operator==(const Asset& other) const { return ptr == other.ptr; }

    static TypeDesc describe_type() {
        TypeDesc d;
        d.kind = ValueKind::Custom;
        d.custom_kind = T::kAssetKind;
        d.name = std::string(T::kAssetKind) + " asset";
        d.set_custom = [](void* field, const std::string& path, std::shared_ptr<const void> value) {
            auto* asset = static_cast<Asset*>(field);
            asset->path = path;
            asset->ptr = std::static_pointer_cast<const T>(value);
        };
        d.dump_custom = [](const void* field) -> nlohmann::json {
            const auto* asset = static_cast<const Asset*>(field);
            return asset->ptr ? nlohmann::json(asset->path) : nlohmann::json(nullptr);
        };
        return d;
    }

private:
    const T& deref() const {
        if (!ptr) throw EmptyHandleError(std::string("no ") + T::kAssetKind + " asset set");
        return *ptr;
    }
};

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Loads each asset once and hands out shared handles. Thread-safe, so scene
// files can be parsed off the main thread.
class AssetRegistry {
public:
    // Reads `file` (the content path resolved under the root) and returns the asset; throws AssetError.
    using Loader = std::function<std::shared_ptr<const void>(const std::filesystem::path& file,
                                                             const std::string& content_path)>;

    explicit AssetRegistry(std::filesystem::path root = {}) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    void set_root(std::filesystem::path root);

    template <class T>
    void add_loader(std::function<std::shared_ptr<const T>(const std::filesystem::path&, const std::string&)> load) {
        add_loader(T::kAssetKind, [load = std::move(load)](const std::filesystem::path& file, const std::string& path) {
            return std::static_pointer_cast<const void>(load(file, path));
        });
    }
    void add_loader(std::string kind, Loader loader);
    bool has_loader(std::string_view kind) const;

    // An asset made in code under a content path of its own (built-in meshes, generated templates).
    template <class T>
    void put(const std::string& content_path, std::shared_ptr<const T> asset) {
        put(T::kAssetKind, content_path, std::static_pointer_cast<const void>(std::move(asset)));
    }
    void put(std::string_view kind, const std::string& content_path, std::shared_ptr<const void> asset);

    // The asset of `kind` at `content_path`, loading it the first time; throws AssetError.
    std::shared_ptr<const void> load(std::string_view kind, const std::string& content_path);
    template <class T>
    Asset<T> get(const std::string& content_path) {
        return Asset<T>{content_path, std::static_pointer_cast<const T>(load(T::kAssetKind, content_path))};
    }

    // Drops every cached asset nobody else holds and that can be read again: assets made in
    // code (put) have no file behind them and stay. Returns how many were dropped.
    size_t collect_unused();

private:
    std::filesystem::path resolve(const std::string& content_path) const;

    mutable std::mutex mutex_;
    std::filesystem::path root_;
    std::unordered_map<std::string, Loader, StringHash, std::equal_to<>> loaders_;
    std::unordered_map<std::string, std::shared_ptr<const void>> cache_;  // key: kind + '\n' + path
    std::unordered_set<std::string> made_in_code_;                       // keys of put() assets
};

}  // namespace engine
