#pragma once
// The path plans of one world's agents (a world extension), first come first served, at most
// `budget` plans a frame: a squad ordered in the same frame plans over the next frames instead
// of all in one. A request is planned at once while the frame has budget left and nobody waits
// ahead of it; the rest wait in order and are planned at the start of the next frames, before
// anything updates. An agent waits at most once: ordered again while waiting it keeps its place
// with the new destination; switched off or reset, its request is dropped.
#include <cstddef>
#include <cstdint>
#include <deque>

namespace engine {

class World;
class NavAgent;

class NavPathQueue {
  public:
    static constexpr int kDefaultBudget = 1;

    explicit NavPathQueue(World& world);
    ~NavPathQueue();
    NavPathQueue(const NavPathQueue&) = delete;
    NavPathQueue& operator=(const NavPathQueue&) = delete;

    // Plans a frame; at least 1.
    void set_budget(int plans_per_frame);
    int budget() const { return budget_; }

    // For NavAgent: plans `agent`'s path now or queues it.
    void request(NavAgent& agent);
    // For NavAgent: drops its waiting request, if any.
    void cancel(NavAgent& agent);

    size_t waiting() const { return waiting_.size(); }
    // Plans made in the world's current frame (between two steps: in the last one).
    int planned_this_frame() const;

  private:
    void roll_frame();
    void start_frame();
    void plan(NavAgent& agent);

    World* world_;
    int hook_ = 0;
    int budget_ = kDefaultBudget;
    uint64_t frame_ = 0;
    int planned_ = 0;  // in frame_
    std::deque<NavAgent*> waiting_;
};

}  // namespace engine
