/*
 * Walks an object along the navigation mesh, from a requested destination to a move each frame.
 * set_destination only checks that both ends lie near the mesh and queues the agent; when its turn
 * comes, plan_requested calls plan, which fills the corridor and, through refresh_corners, the
 * corner list and distances. update then steps along those corners, lets NavCrowd bend the step,
 * has the corridor hold it to the surface and writes the result to the transform. placed_at_ must
 * follow each such write, because update takes a difference from the object's position as an
 * outside move and plans again.
 */
#include "engine/nav/nav_agent.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_crowd.h"
#include "engine/nav/nav_path_queue.h"
#include "engine/nav/nav_world.h"

namespace engine {

namespace {

// Sizes both the corridor's own buffer and the array findPath fills, so a full search result still
// fits in setCorridor.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 64;
// Below this a distance counts as zero. It is also the smallest remaining distance given to an
// agent that had to halt short, which still makes update stand still.
constexpr float kArrived = 1e-3f;
// Within this of its path's end, an agent that others block has arrived.
constexpr float kCrowdedEnd = 2.5f;
// Further than this from where the agent left its object means someone else moved it.
constexpr float kMovedAway = 1e-3f;

Vec3 corner(const std::vector<float>& corners, size_t i) {
    return Vec3(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
}

}  // namespace

NavAgent::NavAgent() : corridor_(std::make_unique<dtPathCorridor>()) {
    corridor_->init(kMaxPathPolys);
}

NavAgent::~NavAgent() {
    // The queue must not keep an agent that is gone. The cached pointer is used as it is, since a
    // pending agent has already been through queue().
    if (pending_ && queue_) queue_->cancel(*this);
}

void NavAgent::reflect(TypeBuilder<NavAgent>& t) {
    t.field("speed", &NavAgent::speed)
        .field("acceleration", &NavAgent::acceleration)
        .field("angular_speed", &NavAgent::angular_speed)
        .field("stopping_distance", &NavAgent::stopping_distance)
        .field("auto_braking", &NavAgent::auto_braking)
        .field("update_rotation", &NavAgent::update_rotation)
        .field("area_mask", &NavAgent::area_mask)
        .field("radius", &NavAgent::radius)
        .field("avoidance", &NavAgent::avoidance);
}

NavWorld& NavAgent::nav() {
    if (!nav_) nav_ = &world().extension<NavWorld>();
    return *nav_;
}

NavPathQueue& NavAgent::queue() {
    if (!queue_) queue_ = &world().extension<NavPathQueue>();
    return *queue_;
}

bool NavAgent::set_destination(const Vec3& target) {
    if (!is_active_and_enabled()) {
        log::warn(game_object().path() + ": NavAgent.set_destination while the agent is off");
        return false;
    }
    destination_ = target;
    NavMesh* mesh = nav().mesh();
    if (!mesh) {
        log::warn(game_object().path() + ": NavAgent.set_destination with no navigation mesh");
        reset_path();
        return false;
    }
    // Both ends on the mesh now, so the answer is known at once; the search waits its turn.
    const uint32_t mask = static_cast<uint32_t>(area_mask);
    const dtQueryFilter& filter = mesh->filter(mask);
    dtNavMeshQuery& query = *mesh->detour_query();
    const Vec3 from = transform().position();
    dtPolyRef start = 0, end = 0;
    Vec3 start_pos, end_pos;
    // findNearestPoly can succeed without finding a polygon and then leaves the reference at 0, so
    // status and reference are both tested.
    if (dtStatusFailed(query.findNearestPoly(&from.x, &mesh->snap_extents.x, &filter, &start, &start_pos.x)) ||
        !start ||
        dtStatusFailed(query.findNearestPoly(&target.x, &mesh->snap_extents.x, &filter, &end, &end_pos.x)) ||
        !end) {
        log::warn(game_object().path() + ": NavAgent.set_destination found no path");
        reset_path();
        destination_ = target;
        return false;
    }
    // Ordered again while waiting, it keeps its place in the queue with the new destination.
    // It keeps its speed for the new path, as it would had the path come at once.
    const bool queued = pending_;
    const float speed_now = current_speed_;
    // Not reset_path, which would cancel a waiting request and lose its turn.
    clear_path();
    current_speed_ = speed_now;
    // Must come before request(), which may plan at once: plan_requested clears the flag, and
    // setting it afterwards would leave a planned agent marked as waiting.
    pending_ = true;
    const float straight = glm::distance(start_pos, end_pos);
    remaining_ = straight < kArrived ? 0 : straight;
    if (!queued) queue().request(*this);
    return true;
}

void NavAgent::plan_requested() {
    pending_ = false;
    NavMesh* mesh = nav().mesh();
    // Read afresh, since the object may have moved while the request waited.
    const Vec3 from = transform().position();
    if (!mesh || !plan(*mesh, from)) {
        log::warn(game_object().path() + ": NavAgent.set_destination found no path");
        clear_path();
        return;
    }
    // Without this the next update would see the object away from its old mark and plan a second
    // time.
    placed_at_ = from;
}

// Returns false before any member is written, so the old path is still in place and the caller has
// to clear it.
bool NavAgent::plan(NavMesh& mesh, const Vec3& from) {
    const uint32_t mask = static_cast<uint32_t>(area_mask);
    const dtQueryFilter& filter = mesh.filter(mask);
    dtNavMeshQuery& query = *mesh.detour_query();
    dtPolyRef start = 0, end = 0;
    float start_pos[3], end_pos[3];
    if (dtStatusFailed(query.findNearestPoly(&from.x, &mesh.snap_extents.x, &filter, &start, start_pos)) ||
        !start) {
        return false;
    }
    if (dtStatusFailed(
            query.findNearestPoly(&destination_.x, &mesh.snap_extents.x, &filter, &end, end_pos)) ||
        !end) {
        return false;
    }
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    const dtStatus status =
        query.findPath(start, end, start_pos, end_pos, &filter, polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    const bool partial =
        dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[static_cast<size_t>(count - 1)] != end;
    // The target is off the reachable part, so the end is pulled back to the nearest point of the
    // last polygon reached; the corridor's target then lies in its own last polygon.
    if (partial) query.closestPointOnPoly(polys[static_cast<size_t>(count - 1)], end_pos, end_pos, nullptr);
    // reset comes first: it sets the position but shrinks the path to the start polygon, which
    // setCorridor then replaces with the full list and the target.
    corridor_->reset(start, start_pos);
    corridor_->setCorridor(end_pos, polys.data(), count);
    status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    has_path_ = true;
    crowded_ = false;
    mesh_generation_ = nav().generation();
    refresh_corners(mesh);
    return true;
}

void NavAgent::refresh_corners(NavMesh& mesh) {
    // findCorners writes straight into the vector, so it is grown to the maximum first and cut to
    // the n corners found afterwards.
    corners_.resize(kMaxCorners * 3);
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n = corridor_->findCorners(corners_.data(), flags, polys, kMaxCorners, mesh.detour_query(),
                                         &mesh.filter(static_cast<uint32_t>(area_mask)));
    corners_.resize(static_cast<size_t>(n) * 3);
    const float* p = corridor_->getPos();
    Vec3 at(p[0], p[1], p[2]);
    float total = 0;
    // Adds up the legs from the corridor's position: from (0,0,0) by way of (3,0,0) to (3,0,4)
    // gives 3 + 4 = 7.
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
        const Vec3 c = corner(corners_, i);
        total += glm::distance(at, c);
        at = c;
    }
    // Only the first corners are asked for; beyond them count the straight line to the end.
    if (n == kMaxCorners) {
        const float* t = corridor_->getTarget();
        total += glm::distance(at, Vec3(t[0], t[1], t[2]));
    }
    path_left_ = total;
    count_remaining();
}

// Turns path_left_ into the distance reported, the first matching case winning. With 2.0 left and
// short_ 0.8 it is 1.2; with 0.5 left the difference is negative and kArrived is used instead,
// which halts the agent in update.
void NavAgent::count_remaining() {
    if (path_left_ < kArrived) {
        remaining_ = 0;
    } else if (crowded_) {
        remaining_ = kArrived;
    } else if (short_ > 0) {
        // Stopped at someone's edge: that is the arrival, still a little short of the end.
        remaining_ = std::max(path_left_ - short_, kArrived);
    } else {
        remaining_ = path_left_;
    }
}

void NavAgent::reset_path() {
    if (pending_) {
        pending_ = false;
        queue().cancel(*this);
    }
    clear_path();
}

// Leaves pending_, destination_ and stopped_ alone, so set_destination can use it on a waiting
// agent. The corridor keeps its old polygons, but update does not look at them while has_path_ is
// false.
void NavAgent::clear_path() {
    has_path_ = false;
    status_ = NavPathStatus::None;
    remaining_ = 0;
    path_left_ = 0;
    short_ = 0;
    crowded_ = false;
    current_speed_ = 0;
    velocity_ = Vec3(0);
    corners_.clear();
}

void NavAgent::set_stopped(bool stopped) {
    stopped_ = stopped;
    if (stopped) {
        // Zeroed here rather than in the next update, so that NavCrowd sees a standing agent at
        // once; after resuming, the speed builds up from zero.
        current_speed_ = 0;
        velocity_ = Vec3(0);
    }
}

bool NavAgent::warp(const Vec3& position) {
    NavMesh* mesh = nav().mesh();
    if (!mesh) return false;
    const auto point =
        mesh->sample_position(position, glm::length(mesh->snap_extents), static_cast<uint32_t>(area_mask));
    // Nothing has changed up to here: a failed warp keeps the object's place and its path.
    if (!point) return false;
    reset_path();
    transform().set_position(point->position);
    placed_at_ = transform().position();
    return true;
}

bool NavAgent::is_on_nav_mesh() {
    NavMesh* mesh = nav().mesh();
    return mesh && mesh->sample_position(transform().position(), 1.0f, static_cast<uint32_t>(area_mask));
}

void NavAgent::on_enable() {
    world().extension<NavCrowd>().add(*this);
}

void NavAgent::on_disable() {
    world().extension<NavCrowd>().remove(*this);
    reset_path();
}

void NavAgent::turn_toward(const Vec3& direction, float dt) {
    Vec3 want(direction.x, 0, direction.z);
    Vec3 facing = transform().forward();
    facing.y = 0;
    // A purely vertical or empty move has no heading, and normalizing a zero vector would give
    // NaN.
    if (glm::length(want) < 1e-5f || glm::length(facing) < 1e-5f) return;
    want = glm::normalize(want);
    facing = glm::normalize(facing);
    // Signed yaw from facing to want, about +Y.
    const float angle =
        glm::degrees(std::atan2(facing.z * want.x - facing.x * want.z, glm::dot(facing, want)));
    const float step = std::min(std::abs(angle), angular_speed * dt);
    if (step > 0) transform().rotate(kUp, angle < 0 ? -step : step, Space::World);
}

void NavAgent::update() {
    if (!has_path_) return;
    NavMesh* mesh = nav().mesh();
    if (!mesh) {
        reset_path();
        return;
    }
    const float dt = time().delta_time;
    const Vec3 position = transform().position();
    // A new mesh, or the object moved by someone else: plan again from where it stands.
    if (nav().generation() != mesh_generation_ || glm::distance(position, placed_at_) > kMovedAway) {
        // plan rebuilds corners and distances but leaves current_speed_, so an agent under way
        // does not start again from rest.
        if (!plan(*mesh, position)) {
            reset_path();
            return;
        }
        placed_at_ = position;
    }
    // A halted clock moves nothing, and dt is a divisor further down.
    if (dt <= 0) return;
    NavCrowd& crowd = world().extension<NavCrowd>();
    if (avoidance && !corners_.empty()) {
        short_ = crowd.blocked_short_of(*this, corner(corners_, corners_.size() / 3 - 1));
        count_remaining();
    }
    const float goal = std::max(0.0f, stopping_distance);
    // The kArrived test also holds a crowded agent still: crowded_ stays set, and with it this
    // distance, until a new plan or clear_path.
    if (stopped_ || speed <= 0 || remaining_ <= goal || remaining_ <= kArrived) {
        current_speed_ = 0;
        velocity_ = Vec3(0);
        return;
    }

    float limit = speed;
    // The highest speed from which braking still stops in the distance left, sqrt(2 * a * s): with
    // acceleration 8 and 0.25 to go it is 2.
    if (auto_braking)
        limit = std::min(limit, std::sqrt(2.0f * std::max(acceleration, 0.0f) * (remaining_ - goal)));
    current_speed_ = acceleration > 0 ? std::min(current_speed_ + acceleration * dt, limit) : limit;
    float left = std::min(current_speed_ * dt, remaining_ - goal);

    // Walk the corners by this frame's step, then let the corridor keep it on the surface.
    const float* p = corridor_->getPos();
    const Vec3 from(p[0], p[1], p[2]);
    Vec3 to = from;
    // With 1.5 to walk and corners 1 and then 2 further on, it reaches the first and goes 0.5 / 2,
    // a quarter, of the way to the second. d is above left, hence above zero, where it divides.
    for (size_t i = 0; left > 0 && i < corners_.size() / 3; ++i) {
        const Vec3 c = corner(corners_, i);
        const float d = glm::distance(to, c);
        if (d <= left) {
            to = c;
            left -= d;
        } else {
            to += (c - to) * (left / d);
            left = 0;
        }
    }
    const dtQueryFilter& filter = mesh->filter(static_cast<uint32_t>(area_mask));
    if (avoidance) {
        const Vec3 wanted = (to - from) / dt;
        const Vec3 steered = crowd.steer(*this, from, velocity_, wanted);
        // Close to the end with the way there taken by others standing round it: as far as it gets.
        if (remaining_ < kCrowdedEnd && glm::length(steered) < 0.2f * glm::length(wanted)) {
            // For a wanted speed of 2 this means steering left less than 0.4.
            crowded_ = true;
            count_remaining();
            current_speed_ = 0;
            velocity_ = Vec3(0);
            return;
        }
        to = from + steered * dt;
    }
    // Slides along the surface toward the point and updates the corridor's polygons; it may end
    // short of it at a mesh edge, so the position is read back below.
    corridor_->movePosition(&to.x, mesh->detour_query(), &filter);
    if (avoidance) {
        const float* q = corridor_->getPos();
        const Vec3 at(q[0], q[1], q[2]);
        const Vec3 clear = crowd.clear_of_obstacles(*this, at);
        // The push out of an obstacle goes through the corridor too, so it cannot carry the agent
        // off the mesh.
        if (clear != at) corridor_->movePosition(&clear.x, mesh->detour_query(), &filter);
    }
    const float* moved = corridor_->getPos();
    const Vec3 now(moved[0], moved[1], moved[2]);
    transform().set_position(now);
    placed_at_ = transform().position();
    // The movement really made, not the one wanted; steer gets it next frame as the current
    // velocity, and other agents read it.
    velocity_ = (now - from) / dt;
    if (update_rotation && angular_speed > 0) turn_toward(now - from, dt);
    // The position has changed, so corners already passed drop out and the distance is measured
    // anew for the next frame.
    refresh_corners(*mesh);
}

}  // namespace engine
