#pragma once
// Agents of one world keeping out of each other's way and out of obstacles
// (a world extension). A moving agent asks for the velocity that takes it
// toward its path without meeting the others, from Detour's obstacle avoidance
// (the sampling of DetourCrowd, without its crowd: each agent keeps its own
// corridor and clock); then it is pushed clear of any obstacle it still
// overlaps, so it never stands inside the player. A path that ends where
// someone stands ends at their edge instead.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

class dtObstacleAvoidanceQuery;

namespace engine {

class World;
class NavAgent;

// Something agents walk around and never into: a circle of `radius` about the object's position.
class NavObstacle : public Component {
  public:
    float radius = 0.4f;

    void on_enable() override;
    void on_disable() override;
    static void reflect(TypeBuilder<NavObstacle>& t);
};

class NavCrowd {
  public:
    explicit NavCrowd(World& world);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    void add(NavAgent& agent);
    void remove(NavAgent& agent);
    void add(NavObstacle& obstacle);
    void remove(NavObstacle& obstacle);

    // The velocity for `agent`, standing at `position` and moving at `current`, that comes
    // closest to `desired` without running into the other agents and the obstacles near it.
    Vec3 steer(const NavAgent& agent, const Vec3& position, const Vec3& current, const Vec3& desired) const;
    // The point nearest `position` at which `agent` overlaps no obstacle (`position` when it is clear).
    Vec3 clear_of_obstacles(const NavAgent& agent, const Vec3& position) const;
    // How far short of a path's `end` the agent must stop because someone stands there (0: nobody).
    float blocked_short_of(const NavAgent& agent, const Vec3& end) const;

  private:
    std::vector<NavAgent*> agents_;
    std::vector<NavObstacle*> obstacles_;
    std::unique_ptr<dtObstacleAvoidanceQuery, void (*)(dtObstacleAvoidanceQuery*)> query_;
};

}  // namespace engine
