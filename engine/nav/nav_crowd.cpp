/*
 * Keeps agents from walking into one another and into obstacles. Enabled agents and obstacles
 * register themselves here as plain pointers and must be removed before they go away. In its
 * update an agent asks blocked_short_of how early its path will end, then steer for a velocity
 * that avoids its neighbours, and lastly clear_of_obstacles for a push out of any overlap.
 * Distances are measured on the ground plane, with height ignored.
 */
#include "engine/nav/nav_crowd.h"

#include <DetourObstacleAvoidance.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"

namespace engine {

namespace {

// Neighbours further than this (beyond both radii) cannot be met within the look-ahead.
constexpr float kNeighbourRange = 6.0f;
// Both the circle capacity given to the Detour query and the limit at which steer stops adding.
constexpr int kMaxNeighbours = 12;

float flat_distance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

Vec3 flat(const Vec3& v) {
    return Vec3(v.x, 0, v.z);
}

// Whether an agent at `position` going at `velocity` would meet a circle at `at` (radius sum
// `room`) moving at `other` within `horizon` seconds, or overlaps it already.
bool on_collision_course(const Vec3& position, const Vec3& velocity, const Vec3& at, const Vec3& other,
                         float room, float horizon) {
    // Solves for the time t when the distance |rp - rv * t| falls to room. With rp 5 ahead,
    // closing speed 2 and room 1: c = 24, a = 4, b = 10, disc = 4, so they meet at (10 - 2) / 4 =
    // 2 seconds, inside a horizon of 2.5.
    const Vec3 rp = flat(at - position), rv = flat(velocity - other);
    const float c = glm::dot(rp, rp) - room * room;
    if (c < 0) return true;
    const float a = glm::dot(rv, rv), b = glm::dot(rp, rv);
    // No relative movement, or moving apart: they never meet, and a is a divisor below.
    if (a < 1e-6f || b <= 0) return false;
    const float disc = b * b - a * c;
    if (disc < 0) return false;
    return (b - std::sqrt(disc)) / a < horizon;
}

// DetourCrowd's own settings for its best quality of avoidance.
dtObstacleAvoidanceParams avoidance_params() {
    dtObstacleAvoidanceParams p;
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 7;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 5;
    return p;
}

// Keeps an item from being listed twice, which would make it count as two neighbours.
template <typename T>
void add_once(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <typename T>
void remove_from(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void NavObstacle::reflect(TypeBuilder<NavObstacle>& t) {
    t.field("radius", &NavObstacle::radius);
}

void NavObstacle::on_enable() {
    world().extension<NavCrowd>().add(*this);
}

void NavObstacle::on_disable() {
    world().extension<NavCrowd>().remove(*this);
}

NavCrowd::NavCrowd(World&) : query_(dtAllocObstacleAvoidanceQuery(), &dtFreeObstacleAvoidanceQuery) {
    query_->init(kMaxNeighbours, 0);
}

NavCrowd::~NavCrowd() = default;

void NavCrowd::add(NavAgent& agent) {
    add_once(agents_, &agent);
}
void NavCrowd::remove(NavAgent& agent) {
    remove_from(agents_, &agent);
}
void NavCrowd::add(NavObstacle& obstacle) {
    add_once(obstacles_, &obstacle);
}
void NavCrowd::remove(NavObstacle& obstacle) {
    remove_from(obstacles_, &obstacle);
}

Vec3 NavCrowd::steer(const NavAgent& agent, const Vec3& position, const Vec3& current, const Vec3& desired) const {
    const float speed = glm::length(flat(desired));
    // An agent that wants to stand has no direction to adjust.
    if (speed < 1e-4f) return desired;
    // The one query serves all agents, so the circles of the previous call must go first. Though
    // const, steer changes this shared state, so calls must not overlap.
    query_->reset();
    const dtObstacleAvoidanceParams params = avoidance_params();
    int neighbours = 0;
    bool threat = false;
    auto consider = [&](const Vec3& at, float radius, const Vec3& velocity, const Vec3& wanted) {
        // Agents are offered before obstacles, each in the order they registered; once 12 are in,
        // later ones are neither added nor tested as a threat.
        if (neighbours >= kMaxNeighbours) return;
        if (flat_distance(at, position) > kNeighbourRange + radius + agent.radius) return;
        threat |= on_collision_course(position, desired, at, velocity, radius + agent.radius, params.horizTime);
        const Vec3 p = flat(at), v = flat(velocity), d = flat(wanted);
        query_->addCircle(&p.x, radius, &v.x, &d.x);
        ++neighbours;
    };
    for (const NavAgent* other : agents_) {
        if (other == &agent) continue;
        // Its current velocity stands in for the wanted one as well.
        const Vec3 v = other->velocity();
        consider(other->transform().position(), other->radius, v, v);
    }
    for (const NavObstacle* o : obstacles_) consider(o->transform().position(), o->radius, Vec3(0), Vec3(0));
    // Nobody in the way within the look-ahead: the agent goes exactly where its path leads.
    if (!threat) return desired;
    const Vec3 p = flat(position), v = flat(current), d = flat(desired);
    Vec3 steered(0);
    query_->sampleVelocityAdaptive(&p.x, agent.radius, speed, &v.x, &d.x, &steered.x, &params, nullptr);
    // The sampling works on x and z only; the climb or descent of the path is put back here.
    steered.y = desired.y;
    return steered;
}

// One pass in list order, each push starting from where the last one ended. With radii 0.5 and
// 0.4, an agent 0.6 from the centre is moved out to 0.9; its height is kept.
Vec3 NavCrowd::clear_of_obstacles(const NavAgent& agent, const Vec3& position) const {
    Vec3 at = position;
    for (const NavObstacle* o : obstacles_) {
        const Vec3 centre = o->transform().position();
        const float need = o->radius + agent.radius;
        const float d = flat_distance(at, centre);
        if (d >= need) continue;
        // Straight out from the obstacle's centre; from the very centre, back the way the agent faces.
        Vec3 out = d > 1e-4f ? flat(at - centre) / d : -flat(agent.transform().forward());
        if (glm::length(out) < 1e-4f) out = Vec3(1, 0, 0);
        at = Vec3(centre.x, at.y, centre.z) + glm::normalize(out) * need;
    }
    return at;
}

// Takes the largest overlap, not the sum: with radii 0.4 and 0.4 and someone standing 0.3 from the
// end, the agent stops 0.8 - 0.3 = 0.5 short. A free end gives 0.
float NavCrowd::blocked_short_of(const NavAgent& agent, const Vec3& end) const {
    float shortfall = 0;
    auto check = [&](const Vec3& at, float radius) {
        const float need = radius + agent.radius;
        const float d = flat_distance(at, end);
        if (d < need) shortfall = std::max(shortfall, need - d);
    };
    for (const NavObstacle* o : obstacles_) check(o->transform().position(), o->radius);
    for (const NavAgent* other : agents_) {
        // Only one that stands: a passer-by will have moved on when this one gets there.
        if (other != &agent && glm::length(other->velocity()) < 0.1f) check(other->transform().position(), other->radius);
    }
    return shortfall;
}

}  // namespace engine
