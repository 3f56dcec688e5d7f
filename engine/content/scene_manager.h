#pragma once
// Scenes by index in the build list (content/build.json), loaded in the
// background: the file is read and checked on a loading thread, its objects
// are made over several frames out of sight of the running scene, and the
// switch happens at the start of a frame. On the switch every root object not
// marked persistent (World::mark_persistent) is destroyed and
// time_since_level_load restarts. Loading goes on while the time scale is 0.
// A scene file can also be added to the running scene the same way, without a
// switch: what a scene can do without in its first frame (scenery) comes later.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Content;
class GameObject;
class SceneBuilder;
class World;
struct ScenePlan;

namespace detail {
struct SceneLoadState {
    int scene = -1;
    float progress = 0;
    bool done = false;
    bool failed = false;
    std::string error;
};
}  // namespace detail

// A background scene load, as the game polls it each frame.
class SceneLoad {
public:
    SceneLoad() = default;
    // From 0 to 1, never decreasing; 1 once the new scene is in place.
    float progress() const { return state_ ? state_->progress : 0.0f; }
    // Finished: the new scene is in place, or the load failed and the old scene stays.
    bool done() const { return state_ && state_->done; }
    bool failed() const { return state_ && state_->failed; }
    const std::string& error() const;
    int scene() const { return state_ ? state_->scene : -1; }
    explicit operator bool() const { return state_ != nullptr; }

private:
    friend class SceneManager;
    std::shared_ptr<detail::SceneLoadState> state_;
};

class SceneManager {
public:
    SceneManager(World& world, Content& content);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Content paths of the scenes by index; read from build.json when the content root is set.
    void set_build_list(std::vector<std::string> scenes) { build_list_ = std::move(scenes); }
    const std::vector<std::string>& build_list() const { return build_list_; }

    // Starts loading scene `index`. Loads asked for while one runs follow it in order.
    SceneLoad load_scene(int index);
    // Starts adding the objects of the scene file `content_path` to the current scene: read on
    // the loading thread and made over frames as a scene is, then placed after what is there,
    // with no switch (nothing is destroyed, the level's clock goes on). Its reading begins at
    // the start of the next frame at the earliest, so the frame that asks for it is drawn first
    // with every processor. It waits its turn behind the loads asked for before it; if the scene
    // switches first, it is dropped (failed).
    SceneLoad add_scene(const std::string& content_path);
    // Completes every load asked for so far now, between frames, waiting for the reading.
    // A load that fails is failed in its SceneLoad, as in a frame.
    void finish_loads();
    // Reads, checks and switches to scene `index` now, between frames. Throws
    // ContentError, leaving the current scene as it was. Returns the new roots.
    std::vector<GameObject*> load_scene_now(int index);
    // The scene last switched to; -1 before the first.
    int current_scene() const { return current_; }
    bool loading() const { return !jobs_.empty(); }

    // Work units (objects made or filled) per frame while loading.
    void set_units_per_frame(size_t units) { units_per_frame_ = units ? units : 1; }
    // Wait for the loading thread in the next frame instead of polling it, so a
    // headless run switches scenes at the same frame every time.
    void set_wait_for_reading(bool wait) { wait_for_reading_ = wait; }

    // Runs at the start of each frame (the World's input hook).
    void update();

    // Told the index of each scene switched to, right after the switch (the trace uses it).
    void set_switch_observer(std::function<void(int)> observer) { on_switch_ = std::move(observer); }

private:
    void switched(int index);
    std::function<void(int)> on_switch_;
    struct Job {
        std::string path;
        bool addition = false;
        uint64_t switches = 0;  // scene switches before it was asked for (an addition's scene)
        std::shared_ptr<detail::SceneLoadState> state;
        std::future<std::shared_ptr<const ScenePlan>> reading;
        std::unique_ptr<SceneBuilder> builder;
    };
    const std::string& path_of(int index) const;
    void start_reading(Job& job);
    void fail(Job& job, const std::string& error);
    static void advance(detail::SceneLoadState& state, float progress);

    World& world_;
    Content& content_;
    std::vector<std::string> build_list_;
    std::deque<Job> jobs_;
    size_t units_per_frame_ = 2000;
    bool wait_for_reading_ = false;
    int current_ = -1;
    uint64_t switches_ = 0;
};

}  // namespace engine
