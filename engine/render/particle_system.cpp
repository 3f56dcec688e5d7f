/*
 * Emits, moves and retires the particles of one component. Each update steps the live particles,
 * reports their collisions, then emits what the frame's slice of the cycle calls for, so new
 * particles start the frame at their emission point with age zero. Bursts, steady emission and
 * manual emits all end in spawn, which caps the total. The cursor next_burst_, the clock elapsed_
 * and the fraction emit_debt_ carry the cycle from frame to frame, and play resets all three.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace engine {

std::vector<std::pair<std::string, int64_t>> enum_members(ParticleShape) {
    return {{"Cone", 0}, {"Sphere", 1}};
}
std::vector<std::pair<std::string, int64_t>> enum_members(SimulationSpace) {
    return {{"World", 0}, {"Local", 1}};
}

namespace {
// One query serves every system in the process. Being a static inside the function, it is
// constructed on first use, so setting it early does not depend on initialisation order.
ParticleCollisionQuery& collision_query() {
    static ParticleCollisionQuery query;
    return query;
}

Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ParticleSystem::play(bool with_children) {
    if (with_children) {
        // This loop has to reach the object's own system as well, because the branch returns right
        // after it. Passing false keeps each system from walking its descendants again.
        for (ParticleSystem* p : game_object().get_components_in_children<ParticleSystem>()) p->play(false);
        return;
    }
    playing_ = true;
    elapsed_ = 0;
    emit_debt_ = 0;
    next_burst_ = 0;
    // The cursor next_burst_ only steps forward and waits at the first burst not yet due, so in an
    // unsorted list a late entry would hold back earlier ones behind it.
    std::sort(bursts.begin(), bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    // A burst at time 0 goes out with the play itself, so one-shot effects show in their first frame.
    while (next_burst_ < bursts.size() && bursts[next_burst_].time <= 0) spawn(bursts[next_burst_++].count);
}

void ParticleSystem::stop(bool with_children) {
    if (with_children) {
        for (ParticleSystem* p : game_object().get_components_in_children<ParticleSystem>(true))
            p->stop(false);
        return;
    }
    playing_ = false;
}

void ParticleSystem::clear(bool with_children) {
    if (with_children) {
        for (ParticleSystem* p : game_object().get_components_in_children<ParticleSystem>(true))
            p->clear(false);
        return;
    }
    particles_.clear();
}

void ParticleSystem::emit(int32_t count) {
    spawn(count);
}

Color ParticleSystem::color_of(const Particle& p) const {
    return lerp(start_color, end_color, p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f);
}

float ParticleSystem::size_of(const Particle& p) const {
    // A lifetime of zero counts as fully aged, which avoids dividing by it. With size 2 and
    // end_size 0.5, a particle halfway through its life measures 2 * (1 - 0.5 * 0.5) = 1.5.
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return p.size * (1.0f + (end_size - 1.0f) * t);
}

void ParticleSystem::spawn(int count) {
    if (count <= 0) return;
    Random& random = RenderScene::of(world()).effects_random();
    const bool local = simulation_space == SimulationSpace::Local;
    const Transform& t = transform();
    const Quat rotation = local ? Quat{1, 0, 0, 0} : t.rotation();
    const Vec3 origin = local ? Vec3{0, 0, 0} : t.position();
    // Particles beyond max_particles are dropped, not queued: with 995 alive and a limit of 1000,
    // a burst of 10 adds 5. A limit lowered below the live count gives zero room, not a negative
    // count.
    const int room = std::max(0, max_particles - static_cast<int>(particles_.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        Vec3 direction, offset;
        if (shape == ParticleShape::Sphere) {
            Vec3 v = random.inside_unit_sphere();
            direction = glm::length(v) > 1e-4f ? glm::normalize(v) : kForward;
            offset = v * shape_radius;
        } else {
            // Uniform over the cone's cap: cos of the angle uniform between cos(half-angle) and 1.
            const float half = glm::radians(std::clamp(shape_angle, 0.0f, 180.0f));
            // With a half-angle of 25 degrees and a draw of 0.5, cos_a is about 0.953, a tilt of
            // roughly 17.6 degrees. Drawing the angle itself evenly would crowd particles around
            // the axis.
            const float cos_a = 1.0f - random.value() * (1.0f - std::cos(half));
            const float sin_a = std::sqrt(std::max(0.0f, 1.0f - cos_a * cos_a));
            const float spin = random.value() * 6.2831853f;
            direction = {sin_a * std::cos(spin), sin_a * std::sin(spin), cos_a};
            // The square root spreads points evenly over the disc: a draw of 0.25 lands at half
            // the radius, which encloses a quarter of the area.
            const float r = shape_radius * std::sqrt(random.value());
            const float spin2 = random.value() * 6.2831853f;
            offset = {r * std::cos(spin2), r * std::sin(spin2), 0};
        }
        Particle p;
        p.position = origin + rotation * offset;
        p.velocity = rotation * direction * random.range(start_speed.x, start_speed.y);
        p.lifetime = std::max(random.range(start_lifetime.x, start_lifetime.y), 1e-3f);
        p.size = random.range(start_size.x, start_size.y);
        particles_.push_back(p);
    }
}

void ParticleSystem::set_collision_query(ParticleCollisionQuery query) {
    collision_query() = std::move(query);
}

bool ParticleSystem::has_collision_query() {
    return static_cast<bool>(collision_query());
}

void ParticleSystem::simulate(float dt) {
    const Vec3 pull{0, -9.81f * gravity * dt, 0};
    // Drag is linear per step: drag 2 at dt 0.016 keeps 0.968 of the velocity. The floor at zero
    // stops a long step from reversing it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    const ParticleCollisionQuery& query = collision_query();
    const bool collide = collision && query && simulation_space == SimulationSpace::World;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + pull) * keep;
        const Vec3 from = p.position;
        p.position += p.velocity * dt;
        if (collide && p.age < p.lifetime) {
            if (auto hit = query(world(), from, p.position, collides_with); hit && hit->object) {
                // It ends where it touched.
                p.position = hit->point;
                // Reaching the lifetime hands the particle to the erase after the loop; removing
                // it here would upset the iteration.
                p.age = p.lifetime;
                touched_.emplace_back(hit->object);
            }
        }
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::report_collisions() {
    if (touched_.empty()) return;
    std::vector<Ref<GameObject>> touched;
    // Messages go out after the step and from a local list, so a receiver may emit or clear
    // particles without disturbing a running iteration.
    touched.swap(touched_);
    for (const Ref<GameObject>& other : touched) {
        if (!other) continue;
        game_object().send_message("OnParticleCollision", other, SendOptions::DontRequireReceiver);
    }
}

void ParticleSystem::update() {
    const float dt = time().delta_time;
    if (dt <= 0) return;
    simulate(dt);
    report_collisions();
    if (playing_) {
        float t = elapsed_ + dt;
        // Bursts and continuous emission of this frame, wrapping into the next cycle when looping.
        while (true) {
            // With duration 1, elapsed_ 0.95 and dt 0.1, t is 1.05: the first pass emits for 0.05
            // s up to the end, the second for 0.05 s of the new cycle. The minimum length keeps a
            // zero duration from looping forever.
            const float cycle_end = std::max(duration, 1e-3f);
            const float until = std::min(t, cycle_end);
            while (next_burst_ < bursts.size() && bursts[next_burst_].time <= until)
                spawn(bursts[next_burst_++].count);
            emit_debt_ += emission_rate * (until - elapsed_);
            // A hair of slack so that float steps adding up to a whole particle emit it.
            const int whole = static_cast<int>(std::floor(emit_debt_ + 1e-3f));
            spawn(whole);
            // The fraction waits for later frames: at 10 per second and dt 0.016 the debt grows by
            // 0.16, so the seventh frame reaches 1.12, emits one and keeps 0.12.
            emit_debt_ -= static_cast<float>(whole);
            if (t < cycle_end) {
                elapsed_ = t;
                break;
            }
            if (!looping) {
                playing_ = false;
                elapsed_ = cycle_end;
                break;
            }
            t -= cycle_end;
            elapsed_ = 0;
            next_burst_ = 0;
            while (next_burst_ < bursts.size() && bursts[next_burst_].time <= 0)
                spawn(bursts[next_burst_++].count);
        }
    }
    // A system that has never played and holds no particles counts as done too.
    if (destroy_when_done && !is_alive()) world().destroy(game_object());
}

void ParticleSystem::on_enable() {
    RenderScene::of(world()).add(this);
    if (play_on_awake && !playing_) play(false);
}

void ParticleSystem::on_disable() {
    if (auto* scene = world().find_extension<RenderScene>()) scene->remove(this);
    // With the flag cleared, play_on_awake starts a fresh cycle at the next enable.
    playing_ = false;
    particles_.clear();
}

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("play_on_awake", &ParticleSystem::play_on_awake)
        .field("start_lifetime", &ParticleSystem::start_lifetime)
        .field("start_speed", &ParticleSystem::start_speed)
        .field("start_size", &ParticleSystem::start_size)
        .field("start_color", &ParticleSystem::start_color)
        .field("end_color", &ParticleSystem::end_color)
        .field("end_size", &ParticleSystem::end_size)
        .field("gravity", &ParticleSystem::gravity)
        .field("drag", &ParticleSystem::drag)
        .field("emission_rate", &ParticleSystem::emission_rate)
        .field("bursts", &ParticleSystem::bursts)
        .field("shape", &ParticleSystem::shape)
        .field("shape_angle", &ParticleSystem::shape_angle)
        .field("shape_radius", &ParticleSystem::shape_radius)
        .field("simulation_space", &ParticleSystem::simulation_space)
        .field("max_particles", &ParticleSystem::max_particles)
        .field("texture", &ParticleSystem::texture)
        .field("blend", &ParticleSystem::blend)
        .field("destroy_when_done", &ParticleSystem::destroy_when_done)
        .field("collision", &ParticleSystem::collision)
        .field("collides_with", &ParticleSystem::collides_with);
    t.method("play", &ParticleSystem::play_all)
        .method("stop", &ParticleSystem::stop_all)
        .method("clear", &ParticleSystem::clear_all)
        .method("emit", &ParticleSystem::emit);
}

}  // namespace engine
