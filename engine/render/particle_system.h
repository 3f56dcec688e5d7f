#pragma once
// Sprays of billboards: muzzle flashes, smoke, sparks, explosions. Simulated
// in update on the scaled game clock (so they freeze while the game is
// paused) and drawn by the renderer as camera-facing quads, additive unless
// told otherwise. Emission shapes point along the object's forward axis.
#include <functional>
#include <optional>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/registry.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

enum class ParticleShape { Cone, Sphere };
std::vector<std::pair<std::string, int64_t>> enum_members(ParticleShape);
enum class SimulationSpace { World, Local };
std::vector<std::pair<std::string, int64_t>> enum_members(SimulationSpace);

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int32_t count = 10;
    static void reflect(RecordBuilder<ParticleBurst>& r) {
        r.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count);
    }
};

struct Particle {
    Vec3 position{0, 0, 0};  // in the simulation space
    Vec3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
    float size = 1;
};

// What a particle touched while moving from one frame's position to the next.
struct ParticleHit {
    Vec3 point{0};
    Vec3 normal{0};
    GameObject* object = nullptr;
};
// The first thing the segment from `from` to `to` touches among the layers of `mask`. The
// renderer knows no physics: whoever owns it (the game's registration) sets this once.
using ParticleCollisionQuery =
    std::function<std::optional<ParticleHit>(World& world, const Vec3& from, const Vec3& to, LayerMask mask)>;

class ParticleSystem : public Component {
  public:
    // Colliding particles (world space only) end where they touch something of `collides_with`,
    // and each touch is reported to the components of this object as the message
    // "OnParticleCollision" with the object touched (no receiver required).
    static void set_collision_query(ParticleCollisionQuery query);
    static bool has_collision_query();

    // A cycle of `duration` seconds, repeated when looping; emission runs while playing.
    float duration = 5;
    bool looping = true;
    bool play_on_awake = true;  // plays each time it is enabled
    Vec2 start_lifetime{1, 1};  // a random value from x to y for each particle
    Vec2 start_speed{5, 5};
    Vec2 start_size{1, 1};
    Color start_color{1, 1, 1, 1};
    Color end_color{1, 1, 1, 0};  // the colour fades to this over each particle's life
    float end_size = 1;           // size at the end of life, as a multiple of the start size
    float gravity = 0;            // multiple of 9.81 down
    float drag = 0;               // fraction of the speed lost per second
    float emission_rate = 10;     // particles per second while playing
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shape_angle = 25;  // cone half-angle, degrees
    float shape_radius = 0;  // emission from a disc (cone) or ball (sphere) of this radius
    SimulationSpace simulation_space = SimulationSpace::World;
    int32_t max_particles = 1000;
    Asset<Texture> texture;  // none: a soft dot
    BlendMode blend = BlendMode::Additive;
    bool destroy_when_done = false;  // destroy the object once stopped and empty
    bool collision = false;
    LayerMask collides_with{0xffffffffu};

    // Starts a cycle (this system and, when asked, those on its descendants).
    void play(bool with_children = true);
    // Ends emission; live particles finish their lives.
    void stop(bool with_children = true);
    void clear(bool with_children = true);
    // Emits `count` particles now, playing or not.
    void emit(int32_t count);

    bool is_playing() const { return playing_; }
    // Playing or still showing particles.
    bool is_alive() const { return playing_ || !particles_.empty(); }
    size_t particle_count() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float cycle_time() const { return elapsed_; }
    // A particle's colour and size at its age.
    Color color_of(const Particle& p) const;
    float size_of(const Particle& p) const;

    void on_enable() override;
    void on_disable() override;
    void update() override;
    static void reflect(TypeBuilder<ParticleSystem>& t);

  private:
    void play_all() { play(true); }
    void stop_all() { stop(true); }
    void clear_all() { clear(true); }
    void simulate(float dt);
    void report_collisions();
    void spawn(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0;
    float emit_debt_ = 0;
    size_t next_burst_ = 0;
    std::vector<Ref<GameObject>> touched_;  // this frame's contacts, reported after the step
};

}  // namespace engine
