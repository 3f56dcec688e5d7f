#pragma once
// A template: an object tree held as data, outside any scene. It never runs;
// World::instantiate turns it into live copies.
#include <memory>
#include <string>

#include "engine/core/game_object.h"

namespace engine {

class Template {
public:
    static constexpr const char* kAssetKind = "template";

    explicit Template(std::string root_name);
    GameObject& root() { return *root_; }
    const GameObject& root() const { return *root_; }
    // A new object under `parent`, which must belong to this template.
    GameObject& add_child(GameObject& parent, std::string name);

private:
    std::unique_ptr<GameObject> root_;
};

}  // namespace engine
