/*
 * Caches assets by kind and path, running the registered loader on a miss. One mutex guards the
 * root, loaders and cache, but it is released while a loader runs, so two threads may load the
 * same asset and the first to store it wins.
 */
#include "engine/content/asset.h"

#include "engine/content/content_error.h"
#include "engine/content/content_file.h"

namespace engine {

namespace {
// The kind is part of the key, so one path can hold assets of two kinds without a clash.
std::string cache_key(std::string_view kind, const std::string& path) {
    return std::string(kind) + '\n' + path;
}
}  // namespace

void AssetRegistry::set_root(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    root_ = std::move(root);
}

void AssetRegistry::add_loader(std::string kind, Loader loader) {
    std::lock_guard lock(mutex_);
    loaders_[std::move(kind)] = std::move(loader);
}

bool AssetRegistry::has_loader(std::string_view kind) const {
    std::lock_guard lock(mutex_);
    return loaders_.find(kind) != loaders_.end();
}

void AssetRegistry::put(std::string_view kind, const std::string& content_path, std::shared_ptr<const void> asset) {
    std::lock_guard lock(mutex_);
    std::string key = cache_key(kind, content_path);
    made_in_code_.insert(key);
    cache_[std::move(key)] = std::move(asset);
}

// Called with mutex_ already held, so it must not lock: the mutex isn't recursive. Path errors are
// rethrown as AssetError, the type load() promises.
std::filesystem::path AssetRegistry::resolve(const std::string& content_path) const {
    try {
        return resolve_content_path(root_, content_path, content_path);
    } catch (const ContentError& e) {
        throw AssetError(e.message());
    }
}

std::shared_ptr<const void> AssetRegistry::load(std::string_view kind, const std::string& content_path) {
    Loader loader;
    std::filesystem::path file;
    {
        std::lock_guard lock(mutex_);
        auto cached = cache_.find(cache_key(kind, content_path));
        if (cached != cache_.end()) return cached->second;
        auto it = loaders_.find(kind);
        if (it == loaders_.end()) throw AssetError("no loader for " + std::string(kind) + " assets");
        // Copied so it can be called after the lock is gone, even if add_loader() replaces it
        // meanwhile.
        loader = it->second;
        file = resolve(content_path);
    }
    // Load outside the lock: a loader may load assets it depends on.
    std::shared_ptr<const void> asset = loader(file, content_path);
    if (!asset) throw AssetError(std::string(kind) + " asset \"" + content_path + "\" could not be loaded");
    std::lock_guard lock(mutex_);
    auto [it, inserted] = cache_.emplace(cache_key(kind, content_path), asset);
    return it->second;  // another thread may have loaded it first: everyone shares one copy
}

size_t AssetRegistry::collect_unused() {
    std::lock_guard lock(mutex_);
    return std::erase_if(cache_, [this](const auto& entry) {
        // A count of 1 means only the cache holds it.
        return entry.second.use_count() == 1 && !made_in_code_.count(entry.first);
    });
}

}  // namespace engine
