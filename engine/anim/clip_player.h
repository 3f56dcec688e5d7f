#pragma once
// Plays named clips on its object without a state machine: play one, cross-fade
// to another, stop, ask what plays. A clip that does not loop stops at its end,
// holding its last pose. Runs in the animation phase, on the game clock.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip_playback.h"
#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class ClipPlayer : public Component {
  public:
    std::vector<Asset<AnimationClip>> clips;
    Asset<AnimationClip> clip;  // the default clip; need not be in `clips`
    bool play_automatically =
        true;  // the default clip starts when the player is switched on with nothing playing
    bool unscaled_time = false;

    // Plays a clip by name (empty: the default clip) at once; other clips stop.
    // A clip already playing goes on from where it is. False (and logged) for an unknown clip.
    bool play(std::string_view name = {});
    // Fades the clip in over `fade_length` seconds while the others fade out.
    bool cross_fade(std::string_view name, float fade_length = 0.3f);
    void stop();
    void stop(std::string_view name);
    bool is_playing() const;
    bool is_playing(std::string_view name) const;

    const AnimationClip* default_clip() const { return clip.get(); }
    const AnimationClip* find_clip(std::string_view name) const;
    // Seconds of the named clip; 0 when there is none.
    float length(std::string_view name) const;
    // Playback speed of one clip (1 by default); the next play keeps it.
    void set_speed(std::string_view name, float speed);
    float speed(std::string_view name) const;
    // Seconds into the named clip's current play.
    float time(std::string_view name) const;

    void advance(float dt);

    void on_enable() override;
    void on_disable() override;

    static void reflect(TypeBuilder<ClipPlayer>& t);

  private:
    struct Channel {
        const AnimationClip* clip = nullptr;
        std::shared_ptr<const AnimationClip> keep;
        ClipBinding binding;
        double time = 0;
        float speed = 1;
        float weight = 0;
        float fade = 0;      // weight per second: above 0 fading in, below 0 fading out
        uint64_t order = 0;  // later plays blend over earlier ones
        bool playing = false;
        bool fresh = false;
    };
    Channel* channel(std::string_view name, bool log_missing);
    const Channel* channel(std::string_view name) const;
    void sync_channels();
    // Not `start`: that name is the component start-up every component may override.
    void start_channel(Channel& c);
    // Play by name from a message or an animation event.
    void play_named(std::string_view name) { play(name); }
    void stop_all() { stop(); }

    std::vector<Channel> channels_;
    uint64_t plays_ = 0;
    std::vector<const ClipEvent*> events_;
};

}  // namespace engine
