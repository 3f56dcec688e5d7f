#pragma once
// Built navigation meshes saved in files named by the hash of their input, so
// a slow build happens once per level and machine. A damaged or foreign file is
// reported and ignored; the caller then builds again and overwrites it.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/nav/nav_mesh.h"

namespace engine {

class NavCache {
  public:
    explicit NavCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

    const std::filesystem::path& directory() const { return directory_; }
    std::filesystem::path file_for(uint64_t key) const;

    // The mesh saved under `key`; nullptr when there is none or it cannot be read (logged).
    std::unique_ptr<NavMesh> load(uint64_t key) const;
    // Writes atomically (a temporary file renamed into place); false and a log line on failure.
    bool save(uint64_t key, const NavMesh& mesh) const;

  private:
    std::filesystem::path directory_;
};

}  // namespace engine
