#include "engine/nav/nav_path_queue.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"

namespace engine {

NavPathQueue::NavPathQueue(World& world) : world_(&world) {
    // First in the frame, so an agent planned here walks in this frame's update.
    hook_ = world.add_hook(Phase::Input, [this] { start_frame(); });
}

NavPathQueue::~NavPathQueue() { world_->remove_hook(hook_); }

void NavPathQueue::set_budget(int plans_per_frame) { budget_ = std::max(1, plans_per_frame); }

void NavPathQueue::roll_frame() {
    // By the world's frame count, not the hook: another Input hook may order a path before ours runs.
    const uint64_t frame = world_->time().frame_count;
    if (frame != frame_) {
        frame_ = frame;
        planned_ = 0;
    }
}

void NavPathQueue::start_frame() {
    roll_frame();
    while (!waiting_.empty() && planned_ < budget_) {
        NavAgent* agent = waiting_.front();
        waiting_.pop_front();
        plan(*agent);
    }
}

void NavPathQueue::request(NavAgent& agent) {
    if (std::find(waiting_.begin(), waiting_.end(), &agent) != waiting_.end()) return;
    roll_frame();
    if (waiting_.empty() && planned_ < budget_) {
        plan(agent);
    } else {
        waiting_.push_back(&agent);
    }
}

int NavPathQueue::planned_this_frame() const {
    return world_->time().frame_count == frame_ ? planned_ : 0;
}

void NavPathQueue::cancel(NavAgent& agent) {
    auto it = std::find(waiting_.begin(), waiting_.end(), &agent);
    if (it != waiting_.end()) waiting_.erase(it);
}

void NavPathQueue::plan(NavAgent& agent) {
    ++planned_;
    agent.plan_requested();
}

}  // namespace engine
