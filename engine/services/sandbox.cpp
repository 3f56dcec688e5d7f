/*
 * Simulates display ads, video ads, a store and network reachability in process, with failures
 * chosen by a SandboxConfig. The services queue their answers through later, and step runs those
 * whose time has come, so game listeners are called from step and not from inside the request. Ads
 * and the store dialog share one overlay, which the player ends with close, buy or cancel. A
 * purchase becomes an order held in orders_ and in the ledger, and restore delivers it again until
 * the game calls finish. Without regular step calls with a rising time, no answer arrives and no
 * video ends.
 */
#include "engine/services/sandbox.h"

#include <algorithm>
#include <sstream>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace engine {

// The switch has no default, so a compiler can warn when an enumerator is added without a word
// here; the return after it covers a value outside the enumerators. The other to_string functions
// are built the same way.
std::string_view to_string(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top left";
        case AdPosition::TopRight:
            return "top right";
        case AdPosition::BottomLeft:
            return "bottom left";
        case AdPosition::BottomRight:
            return "bottom right";
        case AdPosition::Center:
            return "center";
    }
    return "top";
}

std::string_view to_string(VideoCompletion state) {
    switch (state) {
        case VideoCompletion::Completed:
            return "COMPLETED";
        case VideoCompletion::Skipped:
            return "SKIPPED";
        case VideoCompletion::Unknown:
            return "UNKNOWN";
    }
    return "UNKNOWN";
}

std::string_view to_string(VideoError error) {
    switch (error) {
        case VideoError::None:
            return "NONE";
        case VideoError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case VideoError::NoFill:
            return "NO_FILL";
        case VideoError::Network:
            return "NETWORK_ERROR";
        case VideoError::NotReady:
            return "NOT_READY";
        case VideoError::AlreadyShowing:
            return "ALREADY_SHOWING";
        case VideoError::Internal:
            return "INTERNAL_ERROR";
    }
    return "INTERNAL_ERROR";
}

std::string_view to_string(PurchaseState state) {
    switch (state) {
        case PurchaseState::Completed:
            return "completed";
        case PurchaseState::Pending:
            return "pending";
        case PurchaseState::Failed:
            return "failed";
        case PurchaseState::Cancelled:
            return "cancelled";
    }
    return "failed";
}

// Splits the list at commas, trims spaces and sets one option per word: "no_fill, offline" gives
// fill = false and reachable = false, the rest keeping their defaults. Words are case-sensitive.
// One unknown word rejects the whole list, and `error` may be null.
std::optional<SandboxConfig> SandboxConfig::parse(std::string_view list, std::string* error) {
    SandboxConfig config;
    size_t begin = 0;
    // The <= lets an empty list, or the empty piece after a trailing comma, pass through once as
    // an empty word, which is ignored. For "offline," begin becomes 8, equal to the size, and
    // substr(8, 0) is still valid.
    while (begin <= list.size()) {
        size_t end = list.find(',', begin);
        if (end == std::string_view::npos) end = list.size();
        std::string_view word = list.substr(begin, end - begin);
        while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
        while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
        if (word == "no_fill") {
            config.fill = false;
        } else if (word == "load_failure") {
            config.load_failure = true;
        } else if (word == "offline") {
            config.reachable = false;
        } else if (word == "pending") {
            config.pending_payments = true;
        } else if (word == "double_delivery") {
            config.deliveries = 2;
        } else if (!word.empty()) {
            if (error) {
                *error = "unknown sandbox behaviour \"" + std::string(word) +
                         "\" (known: no_fill, load_failure, offline, pending, double_delivery)";
            }
            return std::nullopt;
        }
        // When no comma was left, end is the list's size, so begin goes one past it and the loop
        // stops.
        begin = end + 1;
    }
    return config;
}

namespace {

std::string_view size_name(BannerSize size) {
    switch (size) {
        case BannerSize::Standard:
            return "standard";
        case BannerSize::AdaptiveFullWidth:
            return "adaptive";
        case BannerSize::MediumRectangle:
            return "rectangle";
    }
    return "standard";
}

// The ledger's row of an order: fields split by the unit separator, which no product, order or
// weapon name holds.
constexpr char kSep = '\x1f';
// Order keys are this prefix and the order's id, such as "order SANDBOX.3". The counter's key
// below must not start with the prefix, or the constructor's filter would have to tell them apart
// by type alone.
const std::string kOrderPrefix = "order ";
const char* const kNextOrder = "next order";

// A consumable "coins" order still awaiting payment becomes coins, c, p, -, payload, with kSep
// between the fields. decode reads them by position, so a change here must be matched there, and
// rows already in a ledger must stay readable.
std::string encode(const Sandbox::Order& o) {
    std::string s = o.product;
    s += kSep;
    s += o.kind == ProductKind::Consumable ? "c" : "n";
    s += kSep;
    s += o.pending ? "p" : "-";
    s += kSep;
    s += o.finished ? "f" : "-";
    s += kSep;
    s += o.payload;
    return s;
}

// Reads back a row made by encode. Four separators are required and a row with fewer gives
// nullopt; a flag other than the expected letter reads as non-consumable, not pending or not
// finished.
std::optional<Sandbox::Order> decode(const std::string& id, const std::string& row) {
    std::vector<std::string> parts;
    size_t begin = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t end = row.find(kSep, begin);
        if (end == std::string::npos) return std::nullopt;
        parts.push_back(row.substr(begin, end - begin));
        begin = end + 1;
    }
    Sandbox::Order o;
    o.id = id;
    o.product = parts[0];
    o.kind = parts[1] == "c" ? ProductKind::Consumable : ProductKind::NonConsumable;
    o.pending = parts[2] == "p";
    o.finished = parts[3] == "f";
    // The payload is last and taken whole, so it may be empty or even hold a separator itself.
    o.payload = row.substr(begin);
    return o;
}

}  // namespace

// --- Display ads ---

class Sandbox::Display : public DisplayAds {
  public:
    explicit Display(Sandbox& s) : s_(s) {}

    void set_request_configuration(bool same_app_key) override {
        s_.record(std::string("display.set_request_configuration same_app_key=") +
                  (same_app_key ? "on" : "off"));
    }
    // Succeeds whatever the config says, even offline, unlike the video service. The flag is set
    // before `done` runs, so the game can check initialised() inside it.
    void initialise(std::function<void()> done) override {
        s_.record("display.initialise");
        s_.later(0, [this, done = std::move(done)] {
            initialised_ = true;
            if (done) done();
        });
    }
    bool initialised() const override { return initialised_; }

    AdHandle create_banner(const std::string& unit, BannerSize size, AdPosition position) override {
        // Banners and full-screen ads draw from the same counter, so a handle names one ad of
        // either sort. The first handle is 1.
        const AdHandle h = ++next_;
        s_.record("display.create_banner " + unit + " " + std::string(size_name(size)) + " " +
                  std::string(to_string(position)));
        banners_.push_back({h, unit, size, position, false, false});
        return h;
    }
    void load_banner(AdHandle banner) override {
        BannerState* b = banner_of(banner);
        if (!b) return;
        s_.record("display.load_banner " + b->unit);
        const std::string why = s_.load_outcome();
        // The outcome is fixed when the load is requested and applied load_seconds later. The
        // handle is captured instead of the pointer because banners_ may reallocate or lose the
        // banner in the meantime. A failed reload clears `loaded`, which takes a visible banner
        // off the screen.
        s_.later(s_.config_.load_seconds, [this, banner, why] {
            if (BannerState* now = banner_of(banner)) {
                now->loaded = why.empty();
                if (!why.empty()) log::info("sandbox: banner " + now->unit + " failed to load: " + why);
            }
        });
    }
    // Only sets a flag, so it may come before the load has finished; visible_banners lists the
    // banner once it is both loaded and shown.
    void show_banner(AdHandle banner) override {
        if (BannerState* b = banner_of(banner)) {
            s_.record("display.show_banner " + b->unit);
            b->shown = true;
        }
    }
    void hide_banner(AdHandle banner) override {
        if (BannerState* b = banner_of(banner)) {
            s_.record("display.hide_banner " + b->unit);
            b->shown = false;
        }
    }
    void destroy_banner(AdHandle banner) override {
        auto it = std::find_if(banners_.begin(), banners_.end(),
                               [&](const BannerState& b) { return b.handle == banner; });
        if (it == banners_.end()) return;
        s_.record("display.destroy_banner " + it->unit);
        banners_.erase(it);
    }

    AdHandle create_interstitial(const std::string& unit, DisplayAdEvents events) override {
        return create(unit, std::move(events), false);
    }
    AdHandle create_rewarded(const std::string& unit, DisplayAdEvents events) override {
        return create(unit, std::move(events), true);
    }
    // A repeated load before the first has answered does not report twice: the first answer clears
    // `loading`, and the second finds it false and returns. Destroying the ad in the meantime
    // drops the answer, as the handle is no longer found.
    void load(AdHandle ad) override {
        FullScreen* f = full_of(ad);
        if (!f) return;
        s_.record(std::string(f->rewarded ? "display.load_rewarded " : "display.load_interstitial ") +
                  f->unit);
        f->loading = true;
        const std::string why = s_.load_outcome();
        s_.later(s_.config_.load_seconds, [this, ad, why] {
            FullScreen* now = full_of(ad);
            if (!now || !now->loading) return;
            now->loading = false;
            now->loaded = why.empty();
            if (why.empty()) {
                if (now->events.loaded) now->events.loaded();
            } else if (now->events.failed_to_load) {
                now->events.failed_to_load(why);
            }
        });
    }
    bool is_loaded(AdHandle ad) const override {
        auto it = full_.find(ad);
        return it != full_.end() && it->second.loaded;
    }
    // Shows a loaded ad as the overlay, or queues failed_to_show with a reason. When both reasons
    // apply, the one about another ad on screen replaces the one about loading.
    void show(AdHandle ad) override {
        FullScreen* f = full_of(ad);
        if (!f) return;
        s_.record(std::string(f->rewarded ? "display.show_rewarded " : "display.show_interstitial ") +
                  f->unit);
        std::string why;
        if (!f->loaded) why = "the ad is not loaded";
        if (s_.overlay_open()) why = "another full-screen ad is showing";
        if (!why.empty()) {
            // Looks the ad up again when the step comes, so an ad destroyed before then gets no
            // report.
            s_.later(0, [this, ad, why] {
                if (FullScreen* now = full_of(ad); now && now->events.failed_to_show)
                    now->events.failed_to_show(why);
            });
            return;
        }
        f->loaded = false;  // shown once
        Overlay o;
        o.kind = f->rewarded ? OverlayKind::Rewarded : OverlayKind::Interstitial;
        o.unit = f->unit;
        // Only rewarded ads have an end time: shown at 10 with video_seconds 15, the ad ends at
        // 25. An interstitial has none and never earns a reward.
        if (f->rewarded) o.ends_at = s_.now_ + s_.config_.video_seconds;
        s_.open_overlay(o);
        // An ad on screen reports to the end even when the game releases its handle meanwhile
        // (it requests the next one as soon as this one shows).
        const DisplayAdEvents events = f->events;
        // Runs inside close_overlay while overlay_ still describes this ad, so `rewarded` must be
        // read here and not in the queued part, by which time the overlay has been reset. The
        // reward is reported before `closed`. The bool argument is not used.
        s_.on_overlay_closed_ = [this, events](bool) {
            const bool earned = s_.overlay_.rewarded;
            s_.later(0, [events, earned] {
                if (earned && events.earned_reward) events.earned_reward(1, "reward");
                if (events.closed) events.closed();
            });
        };
        // Queued when the ad opens, so its sequence number puts it ahead of the reward and close
        // reports even if the player closes the ad before the next step.
        s_.later(0, [events] {
            if (events.opening) events.opening();
        });
    }
    // Does not touch the overlay, so an ad on screen stays there until the player closes it.
    void destroy(AdHandle ad) override {
        if (full_.erase(ad)) s_.record("display.destroy " + std::to_string(ad));
    }

    std::vector<BannerState> banners_;

  private:
    struct FullScreen {
        std::string unit;
        DisplayAdEvents events;
        bool rewarded = false;
        bool loading = false;
        bool loaded = false;
    };
    AdHandle create(const std::string& unit, DisplayAdEvents events, bool rewarded) {
        const AdHandle h = ++next_;
        s_.record(std::string(rewarded ? "display.create_rewarded " : "display.create_interstitial ") + unit);
        full_[h] = FullScreen{unit, std::move(events), rewarded, false, false};
        return h;
    }
    // The pointer is good only until banners_ next changes; queued work must keep the handle
    // instead.
    BannerState* banner_of(AdHandle h) {
        for (BannerState& b : banners_) {
            if (b.handle == h) return &b;
        }
        return nullptr;
    }
    FullScreen* full_of(AdHandle h) {
        auto it = full_.find(h);
        return it == full_.end() ? nullptr : &it->second;
    }

    Sandbox& s_;
    AdHandle next_ = 0;
    bool initialised_ = false;
    std::map<AdHandle, FullScreen> full_;
};

// --- Video ads ---

class Sandbox::Video : public VideoAds {
  public:
    explicit Video(Sandbox& s) : s_(s) {}

    void initialise(const std::string& app_id, bool test_mode, VideoAdsListener listener) override {
        s_.record("video.initialise " + app_id + (test_mode ? " test" : ""));
        // Checked when the step runs: an empty app_id fails first, then a missing network. On both
        // paths initialised_ is left as it was.
        s_.later(0, [this, app_id, listener = std::move(listener)] {
            if (app_id.empty()) {
                if (listener.initialization_failed)
                    listener.initialization_failed(VideoError::InvalidArgument, "no application identifier");
            } else if (!s_.config_.reachable) {
                if (listener.initialization_failed)
                    listener.initialization_failed(VideoError::Network, "no network");
            } else {
                initialised_ = true;
                if (listener.initialization_complete) listener.initialization_complete();
            }
        });
    }
    bool initialised() const override { return initialised_; }

    void load(const std::string& placement, VideoAdsListener listener) override {
        s_.record("video.load " + placement);
        // Reads initialised_ at the moment of the call, so a load requested right after
        // initialise, before a step has run, fails with NotReady. Games have to wait for
        // initialization_complete.
        const std::string why = initialised_ ? s_.load_outcome() : "the service is not initialised";
        const VideoError code = !initialised_           ? VideoError::NotReady
                                : !s_.config_.reachable ? VideoError::Network
                                : !s_.config_.fill      ? VideoError::NoFill
                                                        : VideoError::Internal;
        s_.later(s_.config_.load_seconds, [this, placement, why, code, listener = std::move(listener)] {
            if (why.empty()) {
                loaded_[placement] = true;
                if (listener.loaded) listener.loaded(placement);
            } else if (listener.failed_to_load) {
                listener.failed_to_load(placement, code, why);
            }
        });
    }

    void show(const std::string& placement, VideoAdsListener listener) override {
        s_.record("video.show " + placement);
        VideoError code = VideoError::None;
        std::string why;
        // Indexing the map adds a false entry for a placement never seen, so an unknown name is
        // handled like one that is not loaded.
        if (!loaded_[placement]) {
            code = VideoError::NotReady;
            why = "placement " + placement + " is not loaded";
        } else if (s_.overlay_open()) {
            code = VideoError::AlreadyShowing;
            why = "another full-screen ad is showing";
        }
        if (code != VideoError::None) {
            s_.later(0, [placement, code, why, listener = std::move(listener)] {
                if (listener.show_failed) listener.show_failed(placement, code, why);
            });
            return;
        }
        // Each load pays for one showing; the placement has to be loaded again before the next.
        loaded_[placement] = false;
        Overlay o;
        o.kind = OverlayKind::Video;
        o.unit = placement;
        o.ends_at = s_.now_ + s_.config_.video_seconds;
        s_.open_overlay(o);
        // The completion state comes from overlay_.rewarded, read before close_overlay resets it:
        // with video_seconds 15, closing at 8 seconds gives Skipped, closing after a step at 15 or
        // later gives Completed.
        s_.on_overlay_closed_ = [this, placement, listener](bool) {
            const VideoCompletion state =
                s_.overlay_.rewarded ? VideoCompletion::Completed : VideoCompletion::Skipped;
            s_.later(0, [placement, state, listener] {
                if (listener.show_complete) listener.show_complete(placement, state);
            });
        };
        s_.later(0, [placement, listener] {
            if (listener.show_start) listener.show_start(placement);
        });
    }

  private:
    Sandbox& s_;
    bool initialised_ = false;
    std::map<std::string, bool> loaded_;
};

// --- Store ---

class Sandbox::StoreImpl : public Store {
  public:
    explicit StoreImpl(Sandbox& s) : s_(s) {}

    void set_listener(Listener listener) override { listener_ = std::move(listener); }

    // Either queues a Failed purchase with a reason and no order id, or opens the store dialog and
    // waits for buy or cancel. Nothing is written to the ledger until buy. The checks run in order
    // and the first that fits gives the message.
    void purchase(const PurchaseRequest& request) override {
        s_.record("store.purchase " + request.product +
                  (request.kind == ProductKind::Consumable ? " consumable" : " non-consumable"));
        std::string why;
        if (!s_.config_.reachable) {
            why = "no network";
        } else if (s_.dialog_ || s_.overlay_open()) {
            why = "another purchase is in progress";
        } else if (request.product.empty()) {
            why = "no such product";
        } else if (request.kind == ProductKind::NonConsumable && owned(request.product)) {
            why = "item already owned";
        }
        if (!why.empty()) {
            Purchase p;
            p.state = PurchaseState::Failed;
            p.product = request.product;
            p.kind = request.kind;
            p.payload = request.payload;
            p.message = why;
            s_.later(0, [this, p] { tell(p); });
            return;
        }
        // dialog_ and the overlay are set together, and buy and cancel require both and clear
        // both; one left behind would block later purchases.
        s_.dialog_ = request;
        Overlay o;
        o.kind = OverlayKind::StoreDialog;
        o.unit = request.product;
        o.price = price(request.product);
        o.title = request.payload.empty() ? request.product : request.payload;
        s_.open_overlay(o);
    }

    // Delivers every unfinished order again, so a purchase the game never finished is not lost.
    // Saving inside the loop only assigns to an entry that exists, and deliver only queues, so the
    // listener cannot change orders_ during the iteration.
    void restore() override {
        s_.record("store.restore");
        for (auto& [id, order] : s_.orders_) {
            if (order.finished) continue;
            // A payment still pending when the last run ended has gone through since.
            if (order.pending) {
                order.pending = false;
                s_.save(order);
            }
            s_.deliver(order, PurchaseState::Completed);
        }
    }

    // Marks the order as handled, which keeps restore from delivering it again. The order stays in
    // orders_, because owned looks there. A pending order is refused, since its payment has not
    // gone through.
    void finish(const std::string& order_id) override {
        s_.record("store.finish " + order_id);
        auto it = s_.orders_.find(order_id);
        if (it == s_.orders_.end() || it->second.pending) {
            log::warn("sandbox: finish of an unknown or pending order " + order_id);
            return;
        }
        it->second.finished = true;
        s_.save(it->second);
    }

    std::string price(const std::string& product) const override {
        return product.empty() ? std::string() : std::string("0.99 (test money)");
    }

    // The last stop for each purchase result, run from the queue. Without a listener the result is
    // only logged.
    void tell(const Purchase& p) {
        log::info("sandbox: purchase " + p.product + " " + std::string(to_string(p.state)) +
                  (p.order_id.empty() ? "" : " order " + p.order_id) +
                  (p.message.empty() ? "" : ": " + p.message));
        if (listener_) listener_(p);
    }

  private:
    // Counts any order of the product, pending or finished, so a non-consumable cannot be bought a
    // second time while its first payment is still pending.
    bool owned(const std::string& product) const {
        return std::any_of(s_.orders_.begin(), s_.orders_.end(),
                           [&](const auto& entry) { return entry.second.product == product; });
    }

    Sandbox& s_;
    Listener listener_;
};

class Sandbox::Reach : public Reachability {
  public:
    explicit Reach(Sandbox& s) : s_(s) {}
    NetworkReachability reachability() const override {
        return s_.config_.reachable ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
    }

  private:
    Sandbox& s_;
};

// --- Sandbox ---

Sandbox::Sandbox(SandboxConfig config, const std::string& ledger_path)
    : config_(config),
      display_(std::make_unique<Display>(*this)),
      video_(std::make_unique<Video>(*this)),
      store_(std::make_unique<StoreImpl>(*this)),
      reach_(std::make_unique<Reach>(*this)),
      ledger_(std::make_unique<Prefs>(ledger_path.empty() ? std::string(Prefs::kInMemory) : ledger_path)) {
    // Rebuilds orders_ from the ledger. The prefix is cut from the key, so "order SANDBOX.3" gives
    // the id "SANDBOX.3". An unreadable row is left out of orders_ but not removed from the
    // ledger.
    for (const auto& [key, value] : ledger_->all()) {
        if (!key.starts_with(kOrderPrefix) || !std::holds_alternative<std::string>(value)) continue;
        const std::string id = key.substr(kOrderPrefix.size());
        if (auto order = decode(id, std::get<std::string>(value))) {
            orders_[id] = *order;
        } else {
            log::warn("sandbox: store ledger " + ledger_->path() + ": order " + id +
                      " is unreadable, left out");
        }
    }
}

// Defined here because the nested service classes are complete only in this file, and destroying
// the objects made with make_unique needs their full types.
Sandbox::~Sandbox() = default;

DisplayAds& Sandbox::display_ads() {
    return *display_;
}
VideoAds& Sandbox::video_ads() {
    return *video_;
}
Store& Sandbox::store() {
    return *store_;
}
Reachability& Sandbox::reachability() {
    return *reach_;
}

// Queues work for the first step at or after now_ + delay; a negative delay counts as 0. The
// sequence number keeps work due at the same time in the order it was queued.
void Sandbox::later(double delay, std::function<void()> run) {
    due_.push_back({now_ + std::max(0.0, delay), sequence_++, std::move(run)});
}

// Logs first, because the string is then moved into calls_.
void Sandbox::record(std::string call) {
    log::info("sandbox: " + call);
    calls_.push_back(std::move(call));
}

// Gives the reason a load fails, or an empty string when it succeeds. No network outranks a load
// failure, which outranks no fill, so with both offline and no_fill set the reason is "no
// network".
std::string Sandbox::load_outcome() const {
    if (!config_.reachable) return "no network";
    if (config_.load_failure) return "internal error";
    if (!config_.fill) return "no fill";
    return {};
}

// Advances the clock, marks a finished video as rewarded, then runs what is due. A `now` earlier
// than the last one leaves the clock where it is.
void Sandbox::step(double now) {
    now_ = std::max(now_, now);
    // A video that has run to its end has earned its reward.
    if ((overlay_.kind == OverlayKind::Video || overlay_.kind == OverlayKind::Rewarded) &&
        !overlay_.rewarded && now_ >= overlay_.ends_at) {
        overlay_.rewarded = true;
    }
    // Due work is moved out of due_ before it runs, since callbacks call later and would otherwise
    // change the vector being walked. Work queued by a callback therefore waits for the next step,
    // even with delay 0.
    std::vector<Due> run;
    std::stable_sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
        return a.at != b.at ? a.at < b.at : a.sequence < b.sequence;
    });
    // The list is sorted by time, so the first entry later than now_ ends the due part; one due
    // exactly at now_ still runs.
    auto split = std::find_if(due_.begin(), due_.end(), [&](const Due& d) { return d.at > now_; });
    run.assign(std::make_move_iterator(due_.begin()), std::make_move_iterator(split));
    due_.erase(due_.begin(), split);
    for (Due& d : run) d.run();
}

std::vector<Sandbox::BannerState> Sandbox::banners() const {
    return display_->banners_;
}

std::vector<Sandbox::BannerState> Sandbox::visible_banners() const {
    std::vector<BannerState> out;
    for (const BannerState& b : display_->banners_) {
        if (b.loaded && b.shown) out.push_back(b);
    }
    return out;
}

// Seconds left of a video, never below 0: with ends_at 40 and the clock at 32.5 it gives 7.5.
// Other overlays give 0.
float Sandbox::remaining() const {
    if (overlay_.kind != OverlayKind::Video && overlay_.kind != OverlayKind::Rewarded) return 0;
    return static_cast<float>(std::max(0.0, overlay_.ends_at - now_));
}

// An ad can be closed once close_delay has passed or its video has ended, whichever comes first:
// opened at 10 with a delay of 5, it closes from 15, or from 13 if a 3-second video has been
// marked as rewarded. The store dialog is left only through buy or cancel.
bool Sandbox::can_close() const {
    switch (overlay_.kind) {
        case OverlayKind::None:
        case OverlayKind::StoreDialog:
            return false;
        case OverlayKind::Interstitial:
        case OverlayKind::Video:
        case OverlayKind::Rewarded:
            return now_ - overlay_.opened_at >= config_.close_delay || overlay_.rewarded;
    }
    return false;
}

void Sandbox::open_overlay(Overlay overlay) {
    overlay.opened_at = now_;
    overlay_ = std::move(overlay);
}

// The handler is taken out first so that it runs once, and it runs before overlay_ is reset
// because it reads the overlay's `rewarded`.
void Sandbox::close_overlay() {
    auto closed = std::move(on_overlay_closed_);
    on_overlay_closed_ = nullptr;
    if (closed) closed(true);
    overlay_ = Overlay{};
}

bool Sandbox::close() {
    if (!can_close()) return false;
    // Recorded before close_overlay, which clears the unit and the reward flag used here.
    record(std::string("player closes ") + (overlay_.rewarded ? "after the end " : "early ") + overlay_.unit);
    close_overlay();
    return true;
}

// Turns the open dialog into a saved order and delivers it, at once or after the pending time.
// Returns false when no store dialog is open.
bool Sandbox::buy() {
    if (overlay_.kind != OverlayKind::StoreDialog || !dialog_) return false;
    // A copy, because the reset on the next line destroys the request it came from.
    const PurchaseRequest request = *dialog_;
    dialog_.reset();
    overlay_ = Overlay{};
    record("player buys " + request.product);
    Order order;
    // The counter lives in the ledger beside the orders, so ids go on from the last number when
    // the ledger is loaded again: SANDBOX.1, then SANDBOX.2. Restarting the count would overwrite
    // older orders.
    order.id = "SANDBOX." + std::to_string(ledger_->get_int(kNextOrder, 1));
    ledger_->set_int(kNextOrder, ledger_->get_int(kNextOrder, 1) + 1);
    order.product = request.product;
    order.kind = request.kind;
    order.payload = request.payload;
    order.pending = config_.pending_payments;
    // Saved before any delivery, so restore can find the order even if the game never hears of it.
    save(order);
    if (order.pending) {
        const std::string id = order.id;
        // Queued ahead of complete, so the listener hears Pending before Completed even when
        // pending_seconds is 0.
        later(0, [this, order] { deliver(order, PurchaseState::Pending); });
        later(config_.pending_seconds, [this, id] { complete(id); });
    } else {
        deliver(order, PurchaseState::Completed);
    }
    return true;
}

// Reports Cancelled without an order id and leaves the ledger alone. The fields are copied out
// before dialog_ is reset.
bool Sandbox::cancel() {
    if (overlay_.kind != OverlayKind::StoreDialog || !dialog_) return false;
    Purchase p;
    p.state = PurchaseState::Cancelled;
    p.product = dialog_->product;
    p.kind = dialog_->kind;
    p.payload = dialog_->payload;
    p.message = "the player cancelled";
    dialog_.reset();
    overlay_ = Overlay{};
    record("player cancels " + p.product);
    later(0, [this, p] { store_->tell(p); });
    return true;
}

// Ends the pending time of an order. If restore has already settled the order, it is no longer
// pending and nothing happens, so this timer does not deliver it again.
void Sandbox::complete(const std::string& order_id) {
    auto it = orders_.find(order_id);
    if (it == orders_.end() || !it->second.pending) return;
    it->second.pending = false;
    save(it->second);
    deliver(it->second, PurchaseState::Completed);
}

void Sandbox::deliver(const Order& order, PurchaseState state) {
    Purchase p;
    p.state = state;
    p.product = order.product;
    p.kind = order.kind;
    p.order_id = order.id;
    p.payload = order.payload;
    // Only completed purchases are repeated: with double_delivery the listener gets the same order
    // id twice, and a game must grant it once. Pending is told once, and a count below 1 is raised
    // to 1.
    const int times = state == PurchaseState::Completed ? std::max(1, config_.deliveries) : 1;
    for (int i = 0; i < times; ++i) later(0, [this, p] { store_->tell(p); });
}

// Writes memory and ledger together; changing an order in orders_ without calling this would lose
// the change when the ledger is next loaded.
void Sandbox::save(const Order& order) {
    orders_[order.id] = order;
    ledger_->set_string(kOrderPrefix + order.id, encode(order));
}

std::vector<Sandbox::Order> Sandbox::orders() const {
    std::vector<Order> out;
    for (const auto& [id, o] : orders_) out.push_back(o);
    return out;
}

}  // namespace engine
