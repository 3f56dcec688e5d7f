#pragma once
// An object that walks the navigation mesh: give it a destination and it
// follows the path in its own update, on the scaled clock, accelerating to its
// speed, turning at its angular speed and braking to stop at the end.
// Switching it off (or its object) leaves the object where it is and drops the path.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/nav/nav_mesh.h"

class dtPathCorridor;

namespace engine {

class NavWorld;
class NavPathQueue;

class NavAgent : public Component {
  public:
    NavAgent();
    ~NavAgent() override;

    // Tuning, set by content and by the game at run time.
    float speed = 3.5f;            // metres per second
    float acceleration = 8.0f;     // metres per second squared, speeding up and braking
    float angular_speed = 120.0f;  // degrees per second the object turns toward where it goes
    float stopping_distance = 0;   // stops this far before the end of the path
    bool auto_braking = true;      // slow down so as to stop at the end rather than overshoot
    bool update_rotation = true;
    int32_t area_mask = -1;  // areas it may walk; -1 is all
    float radius = 0.4f;     // how much room it takes among other agents and obstacles
    bool avoidance = true;   // steers around other agents and obstacles (NavCrowd)

    // Asks for a path from where the object stands; false (and no path) when the agent is
    // off or no mesh is near the object or the destination. The path is planned in turn with
    // the other agents' (NavPathQueue: at once when the frame has room for it): until then
    // path_pending() is true and the agent stands where it is, with no path, its remaining
    // distance the straight line to the destination (0 when it stands there). Ends on the mesh
    // always connect: an unreachable destination gives a partial path to the nearest reachable point.
    bool set_destination(const Vec3& target);
    const Vec3& destination() const { return destination_; }
    // Drops the path, or the request waiting for one.
    void reset_path();
    bool has_path() const { return has_path_; }
    bool path_pending() const { return pending_; }
    NavPathStatus path_status() const { return status_; }
    // Distance along the path still to walk: 0 before any destination and once arrived. A path
    // that ends where someone stands counts to their edge.
    float remaining_distance() const { return remaining_; }

    // A stopped agent keeps its path and stands still until resumed.
    bool is_stopped() const { return stopped_; }
    void set_stopped(bool stopped);
    Vec3 velocity() const { return velocity_; }

    // Moves the object to the nearest point of the mesh near `position`, dropping the path.
    bool warp(const Vec3& position);
    bool is_on_nav_mesh();

    void update() override;
    void on_enable() override;
    void on_disable() override;

    static void reflect(TypeBuilder<NavAgent>& t);

  private:
    friend class NavPathQueue;
    NavWorld& nav();
    NavPathQueue& queue();
    // The queue's turn for this agent's request.
    void plan_requested();
    void clear_path();
    bool plan(NavMesh& mesh, const Vec3& from);
    void refresh_corners(NavMesh& mesh);
    void count_remaining();
    void turn_toward(const Vec3& direction, float dt);

    NavWorld* nav_ = nullptr;
    NavPathQueue* queue_ = nullptr;
    std::unique_ptr<dtPathCorridor> corridor_;
    std::vector<float> corners_;  // x, y, z per corner, from the corridor; the last is the path's end
    Vec3 destination_{0, 0, 0};
    Vec3 placed_at_{0, 0, 0};  // where the agent last put its object; anything else means it was moved
    Vec3 velocity_{0, 0, 0};
    float current_speed_ = 0;
    float remaining_ = 0;
    float path_left_ = 0;  // along the corners to the path's end
    float short_ = 0;       // how far short of the path's end someone standing there makes it stop
    bool crowded_ = false;  // others stand between it and its path's end: it has come as far as it can
    uint64_t mesh_generation_ = 0;
    NavPathStatus status_ = NavPathStatus::None;
    bool has_path_ = false;
    bool stopped_ = false;
    bool pending_ = false;  // waiting in the NavPathQueue
};

}  // namespace engine
