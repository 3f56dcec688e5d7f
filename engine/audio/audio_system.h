#pragma once
// The audio of one world: its OpenAL sources, the listener, sounds at world
// points, and a world-wide pause. A world extension: world.extension<AudioSystem>().
// Once a frame (the Render hook, after late_update has moved the camera) it
// places the listener and every playing source at its object and gives back
// the sources whose sound has ended.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/voice.h"
#include "engine/content/asset.h"
#include "engine/core/math.h"

namespace engine {

class AudioListener;
class AudioSource;
class World;

class AudioSystem {
  public:
    // At most this many sounds at world points at once; the oldest gives way.
    static constexpr size_t kMaxPointSounds = 32;
    // Point sounds heard at full volume within this distance, not attenuated beyond the other.
    static constexpr float kPointMinDistance = 1;
    static constexpr float kPointMaxDistance = 500;

    // Takes AudioDevice::shared().
    explicit AudioSystem(World& world);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Before any sound plays: a world may use another device than the shared one.
    void use_device(std::shared_ptr<AudioDevice> device);
    AudioDevice& device() const { return *device_; }
    bool silent() const { return !device_->available(); }

    // Plays `clip` once at `position` on a temporary 3D source.
    void play_clip_at_point(const Asset<AudioClip>& clip, const Vec3& position, float volume = 1);

    // Pauses (or resumes) every source of the world except those that ignore
    // the pause. The game's time scale does not pause sound; the game decides.
    // Sources started while paused wait for the resume.
    void set_paused(bool paused);
    bool paused() const { return paused_; }

    // Master volume, 0..1 (the listener's gain).
    void set_volume(float volume);
    float volume() const { return volume_; }

    // The enabled listener that was enabled last, or nullptr.
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

    // OpenAL sources this world holds: playing or paused voices of every kind.
    size_t voice_count() const { return live_voices_; }
    size_t point_sound_count() const { return points_.size(); }

    // The per-frame work; the Render hook calls it.
    void sync();

  private:
    friend class AudioSource;
    friend class AudioListener;

    // Starts or holds `voice` as the pause says.
    void start(detail::Voice& voice, bool ignore_pause);
    // A free OpenAL source (0 when none can be had) and its return.
    uint32_t acquire();
    void release(detail::Voice& voice);
    uint64_t next_sequence() { return ++sequence_; }

    void add_source(AudioSource& source);
    void remove_source(AudioSource& source);
    void add_listener(AudioListener& listener);
    void remove_listener(AudioListener& listener);
    void place_listener();

    World& world_;
    std::shared_ptr<AudioDevice> device_;
    int hook_ = 0;
    std::vector<uint32_t> free_;
    size_t live_voices_ = 0;
    std::vector<AudioSource*> sources_;  // those holding voices
    std::vector<AudioListener*> listeners_;
    std::vector<detail::Voice> points_;
    uint64_t sequence_ = 0;
    bool paused_ = false;
    float volume_ = 1;
    bool warned_no_sources_ = false;
};

}  // namespace engine
