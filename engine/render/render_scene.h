#pragma once
// What a world has to draw: the enabled cameras, lights, renderers,
// particle systems and line renderers register here as they are enabled, so
// drawing never walks the object tree. No GL in here: a headless run keeps it
// up to date the same way.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"

namespace engine {

class World;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class LineRenderer;
class RenderSettings;
class SpriteBatch;

// Something drawn in screen space after every camera: the user interface.
class OverlayPass {
  public:
    virtual ~OverlayPass() = default;
    // Lower orders draw first.
    virtual int overlay_order() const { return 0; }
    virtual void draw_overlay(SpriteBatch& batch, int width, int height) = 0;
};

class RenderScene {
  public:
    explicit RenderScene(World& world);
    static RenderScene& of(World& world);

    World& world() const { return *world_; }
    // Unique over the process, so a renderer never mistakes a new world at an old address for the old one.
    uint64_t serial() const { return serial_; }

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<ParticleSystem*>& particle_systems() const { return particles_; }
    const std::vector<LineRenderer*>& lines() const { return lines_; }
    const std::vector<OverlayPass*>& overlays() const { return overlays_; }
    // The first enabled settings component, or nullptr for the defaults.
    RenderSettings* settings() const { return settings_.empty() ? nullptr : settings_.front(); }

    // Bumped whenever the set of static renderers changes, so their batches are rebuilt.
    uint64_t static_version() const { return static_version_; }
    void mark_static_dirty() { ++static_version_; }

    // Effects draw their random numbers from here, so eye candy never shifts the game's own sequence.
    Random& effects_random() { return random_; }

    void add(Camera* c) { cameras_.push_back(c); }
    void remove(Camera* c) { std::erase(cameras_, c); }
    void add(Light* l) { lights_.push_back(l); }
    void remove(Light* l) { std::erase(lights_, l); }
    void add(MeshRenderer* r);
    void remove(MeshRenderer* r);
    void add(ParticleSystem* p) { particles_.push_back(p); }
    void remove(ParticleSystem* p) { std::erase(particles_, p); }
    void add(LineRenderer* l) { lines_.push_back(l); }
    void remove(LineRenderer* l) { std::erase(lines_, l); }
    void add(RenderSettings* s) { settings_.push_back(s); }
    void remove(RenderSettings* s) { std::erase(settings_, s); }
    void add(OverlayPass* o) { overlays_.push_back(o); }
    void remove(OverlayPass* o) { std::erase(overlays_, o); }

  private:
    World* world_;
    uint64_t serial_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<ParticleSystem*> particles_;
    std::vector<LineRenderer*> lines_;
    std::vector<RenderSettings*> settings_;
    std::vector<OverlayPass*> overlays_;
    uint64_t static_version_ = 0;
    Random random_{0x5eedu};
};

}  // namespace engine
