#pragma once
// A sound emitter on an object: its clip, looped or not, at a volume and pitch,
// heard flat (2D, as UI and music are) or from the object's place (3D), plus
// one-shots layered over it. Fields are plain values, read at play() and
// again each frame, so a pitch eased every frame is heard as it changes.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/voice.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"

namespace engine {

class AudioSystem;

enum class SoundSpace { Flat, Positional };
inline std::vector<std::pair<std::string, int64_t>> enum_members(SoundSpace) {
    return {{"2D", 0}, {"3D", 1}};
}

class AudioSource : public Component {
  public:
    // One-shots sounding at once per source; a further one replaces the oldest.
    static constexpr size_t kMaxOneShots = 8;
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4;

    Asset<AudioClip> clip;
    bool loop = false;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate, kMinPitch..kMaxPitch; one-shots follow it too
    SoundSpace space = SoundSpace::Flat;
    float min_distance = 1;    // 3D: full volume within this distance
    float max_distance = 500;  // 3D: no quieter beyond this distance
    bool play_on_enable = false;
    bool ignore_pause = false;  // keeps playing through AudioSystem::set_paused (pause-menu clicks)

    static void reflect(TypeBuilder<AudioSource>& t);

    ~AudioSource() override;
    void on_enable() override;
    void on_disable() override;

    // Plays `clip` from its start, or resumes it where pause() left it.
    void play();
    // Holds the clip and the one-shots where they are; play() resumes them.
    void pause();
    // Ends the clip and every one-shot.
    void stop();
    // The clip or a one-shot is sounding (a world-wide pause counts as sounding; pause() does not).
    bool is_playing() const;
    bool is_paused() const;
    // Plays `sound` once over whatever plays, at volume × volume_scale; stop() ends it.
    void play_one_shot(const Asset<AudioClip>& sound, float volume_scale = 1);
    // Seconds into the clip (0 when not playing).
    float time() const;

    // The OpenAL source of the clip (0 when none), for tests and diagnostics.
    uint32_t al_source() const { return main_.source; }
    size_t one_shot_count() const { return shots_.size(); }

    // A temporary 3D source at `position` for the length of the clip.
    static void play_clip_at_point(World& world, const Asset<AudioClip>& sound, const Vec3& position,
                                   float volume = 1);

  private:
    friend class AudioSystem;

    // Present in a world and able to sound: enabled, its object active. A source
    // may be played before its own on_enable ran (by another component's awake).
    bool can_play() const;
    AudioSystem* system();
    // Sets the OpenAL properties of `voice` from the fields.
    void apply(detail::Voice& voice, bool main) const;
    // Per frame: follows the object and the fields, gives back ended voices. False when no voice is left.
    bool sync();
    void release_all();
    void warn_once(bool& warned, std::string_view what) const;

    AudioSystem* system_ = nullptr;
    detail::Voice main_;
    std::vector<detail::Voice> shots_;
    bool registered_ = false;
    bool warned_no_clip_ = false;
    bool warned_inactive_ = false;
};

}  // namespace engine
