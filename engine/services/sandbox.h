#pragma once
// Offline stand-ins for the outside services, the default on desktop and in
// tests: a display-ad service, a video-ad service, an in-app store and network
// reachability, sharing one screen. They behave as the real ones do from the
// game's side (events later, on the main thread; loads that take time, fail
// or find no fill; full-screen ads the player closes; payments the player
// confirms, that may stay pending, that are delivered again until finished)
// and record every call for tests.
//
// What they show (promotion banners, the full-screen card, the video
// countdown, the store dialog) is drawn by SandboxView from the content
// template "templates/services/sandbox.json"; the state it draws is here.
//
// The store keeps its orders in a ledger (an SQLite file beside the
// preferences, or memory), as a real store keeps them on its servers: a
// payment completed before the game was killed is delivered again next run.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/ad_services.h"
#include "engine/services/store.h"

namespace engine {

class Prefs;

struct SandboxConfig {
    bool fill = true;               // false: every ad load ends in "no fill"
    bool load_failure = false;      // every ad load fails with an internal error
    bool reachable = true;          // false: no network (loads, video start-up and payments fail)
    bool pending_payments = false;  // payments are pending first and complete `pending_seconds` later
    int32_t deliveries = 1;         // how many times each completed payment is delivered
    float load_seconds = 0.25f;     // an ad's load time
    float close_delay = 2.0f;       // before a full-screen ad can be closed or skipped
    float video_seconds = 5.0f;     // length of a video
    float pending_seconds = 3.0f;

    // A comma-separated list of: no_fill, load_failure, offline, pending,
    // double_delivery (empty: the defaults). Returns nullopt with `error` set for an unknown word.
    static std::optional<SandboxConfig> parse(std::string_view list, std::string* error = nullptr);
};

class Sandbox {
  public:
    // `ledger_path` empty: the store's orders live in memory only.
    explicit Sandbox(SandboxConfig config = {}, const std::string& ledger_path = "");
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    SandboxConfig& config() { return config_; }
    DisplayAds& display_ads();
    VideoAds& video_ads();
    Store& store();
    Reachability& reachability();

    // Delivers the events due at `now` (seconds of the real clock). Each event runs once;
    // events it queues for later wait for a later step.
    void step(double now);
    double now() const { return now_; }

    // --- What is on screen ---
    struct BannerState {
        AdHandle handle = 0;
        std::string unit;
        BannerSize size = BannerSize::Standard;
        AdPosition position = AdPosition::Top;
        bool loaded = false;
        bool shown = false;  // asked to show; drawn once loaded
    };
    // Every banner that exists, in creation order.
    std::vector<BannerState> banners() const;
    std::vector<BannerState> visible_banners() const;

    enum class OverlayKind { None, Interstitial, Rewarded, Video, StoreDialog };
    struct Overlay {
        OverlayKind kind = OverlayKind::None;
        std::string unit;   // ad unit, placement or product
        std::string price;  // store dialog
        std::string title;  // store dialog: what is bought, as the game names it
        double opened_at = 0;
        double ends_at = 0;     // videos and rewarded ads: when the countdown reaches 0
        bool rewarded = false;  // the reward was earned (the countdown ran out)
    };
    const Overlay& overlay() const { return overlay_; }
    bool overlay_open() const { return overlay_.kind != OverlayKind::None; }
    // Seconds left on the countdown (0 when none or it ran out).
    float remaining() const;
    // Whether the player may close (or skip) the full-screen ad now.
    bool can_close() const;

    // --- The player's choices: the view's buttons, and tests ---
    // Closes the full-screen ad or skips the video (false while it cannot be closed yet).
    bool close();
    bool buy();
    bool cancel();

    // Every call the game made, as "service.operation arguments", in order.
    const std::vector<std::string>& calls() const { return calls_; }
    void clear_calls() { calls_.clear(); }

    // --- The store's ledger, for tests ---
    struct Order {
        std::string id, product, payload;
        ProductKind kind = ProductKind::Consumable;
        bool pending = false;   // paid for, not yet completed
        bool finished = false;  // consumed / acknowledged
    };
    std::vector<Order> orders() const;

  private:
    class Display;
    class Video;
    class StoreImpl;
    class Reach;
    friend class Display;
    friend class Video;
    friend class StoreImpl;
    friend class Reach;

    struct Due {
        double at;
        uint64_t sequence;
        std::function<void()> run;
    };
    void later(double delay, std::function<void()> run);
    void record(std::string call);
    // How a load ends under the configuration: empty when it fills.
    std::string load_outcome() const;
    void open_overlay(Overlay overlay);
    void close_overlay();

    // Ledger.
    void save(const Order& order);
    void complete(const std::string& order_id);
    void deliver(const Order& order, PurchaseState state);

    SandboxConfig config_;
    double now_ = 0;
    uint64_t sequence_ = 0;
    std::vector<Due> due_;
    std::vector<std::string> calls_;
    Overlay overlay_;
    std::function<void(bool closed_by_player)> on_overlay_closed_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<Video> video_;
    std::unique_ptr<StoreImpl> store_;
    std::unique_ptr<Reach> reach_;
    std::unique_ptr<Prefs> ledger_;
    std::map<std::string, Order> orders_;
    std::optional<PurchaseRequest> dialog_;
};

}  // namespace engine
