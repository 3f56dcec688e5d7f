#pragma once
// Making objects from a checked plan, on the main thread. A scene is built
// under an inactive holder object, out of sight of the running scene and with
// no callback running, possibly over several frames; finish() moves it into
// the scene in one batch, so every object exists before the first awake.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/scene_plan.h"
#include "engine/core/handle.h"

namespace engine {

class AssetRegistry;
class GameObject;
class Template;
class World;

class SceneBuilder {
public:
    SceneBuilder(World& world, AssetRegistry* assets, std::shared_ptr<const ScenePlan> plan);
    // An unfinished build is dropped, with everything it made.
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Does up to `budget` units of work (making one object, filling its
    // fields, making one template asset); returns true once all is made.
    bool step(size_t budget);
    size_t units_done() const { return done_; }
    size_t units_total() const { return total_; }
    const ScenePlan& plan() const { return *plan_; }

    // Moves the made objects into the scene after what is there, in file
    // order, and activates them. Only between frames. Returns the roots.
    std::vector<GameObject*> finish();

private:
    World& world_;
    AssetRegistry* assets_;
    std::shared_ptr<const ScenePlan> plan_;
    Ref<GameObject> holder_;
    std::vector<GameObject*> made_;
    std::unordered_map<std::string, std::shared_ptr<const void>> templates_;
    size_t templates_made_ = 0, objects_made_ = 0, objects_filled_ = 0;
    size_t done_ = 0, total_ = 0;
    bool holder_made_ = false;
    bool finished_ = false;
};

// The whole plan at once, added to the current scene. Returns the roots.
std::vector<GameObject*> build_scene(World& world, AssetRegistry* assets,
                                     std::shared_ptr<const ScenePlan> plan);

// A template asset from the plan of a template file.
std::shared_ptr<const Template> build_template(const ScenePlan& plan, AssetRegistry* assets);

}  // namespace engine
