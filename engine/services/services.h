#pragma once
// The outside services of one run, as a world extension: the display-ad and
// video-ad clients, the in-app store and network reachability. The game asks
// Services::of(world) and talks only to the interfaces (ad_services.h,
// store.h); the world outlives every scene, so they do too.
//
// Desktop and tests run the offline sandboxes (sandbox.h), made on first use
// with the defaults or chosen by the app with use_sandbox(). Their screens
// (banners, the full-screen card, the video countdown, the store dialog) are
// drawn by a SandboxView on a persistent object "Service_Sandbox", made from
// the content template "templates/services/sandbox.json" when the world has
// content that holds it (a headless test without content runs them unseen).
//
// Events are delivered in the Input phase of a frame, on the main thread, on
// the real clock: a paused game (time scale 0) still sees its ads close.
#include <memory>
#include <string>

#include "engine/services/ad_services.h"
#include "engine/services/sandbox.h"
#include "engine/services/store.h"

namespace engine {

class World;

class Services {
  public:
    explicit Services(World& world);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    static Services& of(World& world);

    DisplayAds& display_ads() { return sandbox().display_ads(); }
    VideoAds& video_ads() { return sandbox().video_ads(); }
    Store& store() { return sandbox().store(); }
    Reachability& reachability() { return sandbox().reachability(); }

    // Replaces the sandboxes with new ones (their state and listeners go). `ledger_path`: the
    // store's order ledger file, empty for memory.
    Sandbox& use_sandbox(SandboxConfig config = {}, const std::string& ledger_path = "");
    Sandbox& sandbox();

    static constexpr const char* kViewTemplate = "templates/services/sandbox.json";
    static constexpr const char* kViewObject = "Service_Sandbox";

  private:
    void step();
    void make_view();

    World& world_;
    std::unique_ptr<Sandbox> sandbox_;
    int hook_ = 0;
    bool view_tried_ = false;
};

}  // namespace engine
