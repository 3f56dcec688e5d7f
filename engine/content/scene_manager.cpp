#include "engine/content/scene_manager.h"

#include <algorithm>
#include <chrono>

#include <SDL_thread.h>

#include "engine/content/content.h"
#include "engine/content/content_error.h"
#include "engine/content/scene_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Shares of the progress bar: reading the file, then making the objects; the
// last step to 1 is the switch.
constexpr float kRead = 0.2f;
constexpr float kMade = 0.95f;
}  // namespace

const std::string& SceneLoad::error() const {
    static const std::string none;
    return state_ ? state_->error : none;
}

SceneManager::SceneManager(World& world, Content& content) : world_(world), content_(content) {}

// Defined here because the header only forward-declares SceneBuilder, which the jobs own through
// unique_ptr. A job still reading makes destruction wait, since a future from std::async blocks
// until its thread ends.
SceneManager::~SceneManager() = default;

const std::string& SceneManager::path_of(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= build_list_.size()) {
        throw ContentError("build.json", "", "",
                           "no scene at index " + std::to_string(index) + " (the build list has " +
                               std::to_string(build_list_.size()) + ")");
    }
    return build_list_[static_cast<size_t>(index)];
}

void SceneManager::advance(detail::SceneLoadState& state, float progress) {
    state.progress = std::max(state.progress, std::min(progress, 1.0f));
}

// Leaves the queue alone: update() pops the job itself, while a job refused in load_scene was
// never queued.
void SceneManager::fail(Job& job, const std::string& error) {
    log::error("scene load failed: " + error);
    job.state->failed = true;
    job.state->done = true;
    job.state->error = error;
}

SceneLoad SceneManager::load_scene(int index) {
    SceneLoad load;
    load.state_ = std::make_shared<detail::SceneLoadState>();
    load.state_->scene = index;
    Job job;
    job.state = load.state_;
    try {
        job.path = path_of(index);
    } catch (const ContentError& e) {
        fail(job, e.what());
        return load;
    }
    jobs_.push_back(std::move(job));
    if (jobs_.size() == 1) start_reading(jobs_.front());
    return load;
}

SceneLoad SceneManager::add_scene(const std::string& content_path) {
    SceneLoad load;
    load.state_ = std::make_shared<detail::SceneLoadState>();
    load.state_->scene = current_;
    Job job;
    job.state = load.state_;
    job.path = content_path;
    job.addition = true;
    job.switches = switches_;
    // Read from the next frame's start on: the frame that asks still draws with every processor.
    jobs_.push_back(std::move(job));
    return load;
}

void SceneManager::finish_loads() {
    const bool wait = wait_for_reading_;
    const size_t units = units_per_frame_;
    wait_for_reading_ = true;
    units_per_frame_ = SIZE_MAX;
    while (!jobs_.empty()) update();
    wait_for_reading_ = wait;
    units_per_frame_ = units;
}

void SceneManager::start_reading(Job& job) {
    // The thread gets its own copies of what it reads; the registry and the
    // template cache are thread-safe.
    auto keep = std::make_shared<Content::Snapshot>();
    // The lambda holds `keep` too, so the snapshot passed to context() lives as long as the read.
    LoadContext context = content_.context(*keep);
    job.reading = std::async(std::launch::async,
                             [context, keep, path = job.path] {
                                 // SDL keeps per-thread state (its error text) that a pool
                                 // thread's end would leak; free it however the read ends.
                                 struct TlsCleanup {
                                     ~TlsCleanup() { SDL_TLSCleanup(); }
                                 } cleanup;
                                 return read_scene(context, path);
                             });
}

void SceneManager::update() {
    if (jobs_.empty()) return;
    Job& job = jobs_.front();
    if (job.addition && job.switches != switches_) {
        // What it was to be added to has gone: no fault of the content. A reading under way is
        // let finish on its own (its future's end waits for it).
        job.state->error = job.path + ": not added: the scene switched before it was made";
        log::info(job.state->error);
        job.state->failed = true;
        job.state->done = true;
        jobs_.pop_front();
        return;
    }
    if (!job.reading.valid() && !job.builder) start_reading(job);
    if (!job.builder) {
        if (!wait_for_reading_ && job.reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        try {
            job.builder = std::make_unique<SceneBuilder>(world_, &content_.assets(), job.reading.get());
        } catch (const std::exception& e) {
            fail(job, e.what());
            jobs_.pop_front();
            return;
        }
        advance(*job.state, kRead);
    }
    bool made = false;
    try {
        made = job.builder->step(units_per_frame_);
    } catch (const std::exception& e) {
        fail(job, e.what());
        jobs_.pop_front();  // drops what was made
        return;
    }
    const float share = job.builder->units_total() == 0
                            ? 1.0f
                            : float(job.builder->units_done()) / float(job.builder->units_total());
    advance(*job.state, kRead + (kMade - kRead) * share);
    if (!made) return;

    if (job.addition) {
        job.builder->finish();
        advance(*job.state, 1.0f);
        job.state->done = true;
        jobs_.pop_front();
        return;
    }
    world_.unload_scene();
    job.builder->finish();
    world_.scene_loaded();
    current_ = job.state->scene;
    advance(*job.state, 1.0f);
    job.state->done = true;
    jobs_.pop_front();
    switched(current_);
}

void SceneManager::switched(int index) {
    ++switches_;
    if (on_switch_) on_switch_(index);
}

std::vector<GameObject*> SceneManager::load_scene_now(int index) {
    const std::string& path = path_of(index);
    Content::Snapshot keep;
    SceneBuilder builder(world_, &content_.assets(), read_scene(content_.context(keep), path));
    while (!builder.step(SIZE_MAX)) {
    }
    world_.unload_scene();
    std::vector<GameObject*> roots = builder.finish();
    world_.scene_loaded();
    current_ = index;
    switched(index);
    return roots;
}

}  // namespace engine
