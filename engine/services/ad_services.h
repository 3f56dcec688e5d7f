#pragma once
// The two advertising services the game talks to: a display-ad client
// (banners at screen positions, a full-screen interstitial, a rewarded ad with
// an earned-reward event) and a video-ad client (initialised with an
// application identifier, named placements loaded and shown with completion
// states). The game sees only these interfaces (engine::Services holds them).
//
// Every event is delivered later, on the main thread, from the services' own
// step of the frame: no call here blocks, calls back before it returns, or
// waits for a network. A handle that was never created, or was destroyed, is
// ignored by every call.
//
// Desktop and tests use the sandboxes (sandbox.h), which need no network.
// On Android a provider's SDK plugs in behind the same interfaces: a class
// deriving from DisplayAds / VideoAds that forwards to the SDK through JNI and
// posts the SDK's callbacks (which arrive on the UI thread) into a queue that
// its step() drains on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Where the display service places a banner.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
std::string_view to_string(AdPosition position);

enum class BannerSize {
    Standard,           // 320 x 50
    AdaptiveFullWidth,  // anchored adaptive: the screen's width, height chosen by the service
    MediumRectangle,    // 300 x 250
};

using AdHandle = int32_t;  // 0: none

// Events of a full-screen display ad (interstitial or rewarded). Unset ones are not called.
struct DisplayAdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failed_to_load;
    std::function<void()> opening;
    std::function<void(const std::string& message)> failed_to_show;
    std::function<void(double amount, const std::string& type)> earned_reward;  // rewarded ads only
    std::function<void()> closed;
};

class DisplayAds {
  public:
    virtual ~DisplayAds() = default;

    // Request configuration: child-directed treatment left unspecified; whether
    // the same app key may be used across the publisher's apps.
    virtual void set_request_configuration(bool same_app_key) = 0;
    // Starts the service; `done` runs once it can take requests.
    virtual void initialise(std::function<void()> done) = 0;
    virtual bool initialised() const = 0;

    virtual AdHandle create_banner(const std::string& unit, BannerSize size, AdPosition position) = 0;
    // Loads in the background; a loaded banner that is shown is drawn until hidden or destroyed.
    virtual void load_banner(AdHandle banner) = 0;
    virtual void show_banner(AdHandle banner) = 0;
    virtual void hide_banner(AdHandle banner) = 0;
    virtual void destroy_banner(AdHandle banner) = 0;

    virtual AdHandle create_interstitial(const std::string& unit, DisplayAdEvents events) = 0;
    virtual AdHandle create_rewarded(const std::string& unit, DisplayAdEvents events) = 0;
    // For interstitials and rewarded ads. A full-screen ad is shown once; show it again after a new load.
    virtual void load(AdHandle ad) = 0;
    virtual bool is_loaded(AdHandle ad) const = 0;
    virtual void show(AdHandle ad) = 0;
    virtual void destroy(AdHandle ad) = 0;
};

enum class VideoCompletion { Completed, Skipped, Unknown };
std::string_view to_string(VideoCompletion state);

// Error codes of the video service, with a message beside each.
enum class VideoError { None, InvalidArgument, NoFill, Network, NotReady, AlreadyShowing, Internal };
std::string_view to_string(VideoError error);

// What the video service reports. Unset ones are not called.
struct VideoAdsListener {
    std::function<void()> initialization_complete;
    std::function<void(VideoError, const std::string& message)> initialization_failed;
    std::function<void(const std::string& placement)> loaded;
    std::function<void(const std::string& placement, VideoError, const std::string& message)> failed_to_load;
    std::function<void(const std::string& placement, VideoError, const std::string& message)> show_failed;
    std::function<void(const std::string& placement)> show_start;
    std::function<void(const std::string& placement)> show_click;
    std::function<void(const std::string& placement, VideoCompletion)> show_complete;
};

class VideoAds {
  public:
    virtual ~VideoAds() = default;
    virtual void initialise(const std::string& app_id, bool test_mode, VideoAdsListener listener) = 0;
    virtual bool initialised() const = 0;
    virtual void load(const std::string& placement, VideoAdsListener listener) = 0;
    virtual void show(const std::string& placement, VideoAdsListener listener) = 0;
};

}  // namespace engine
