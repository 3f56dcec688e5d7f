// The offline services: what the game relies on from a real service, under each configuration.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/sandbox.h"

using engine::AdPosition;
using engine::BannerSize;
using engine::Purchase;
using engine::PurchaseState;
using engine::Sandbox;
using engine::SandboxConfig;
using engine::VideoCompletion;

namespace {

// A sandbox on a clock the test moves.
struct Clocked {
    Sandbox sandbox;
    double t = 0;
    explicit Clocked(SandboxConfig config = {}, const std::string& ledger = "") : sandbox(config, ledger) {
        engine::log::set_console(false);
    }
    void run(double seconds) {
        for (double end = t + seconds; t < end;) {
            t += 0.05;
            sandbox.step(t);
        }
        sandbox.step(t);
    }
};

SandboxConfig parsed(const char* list) {
    auto config = SandboxConfig::parse(list);
    EXPECT_TRUE(config) << list;
    return config.value_or(SandboxConfig{});
}

TEST(SandboxConfigTest, WordsAndUnknownWords) {
    const SandboxConfig all = parsed(" no_fill, load_failure,offline ,pending,double_delivery");
    EXPECT_FALSE(all.fill);
    EXPECT_TRUE(all.load_failure);
    EXPECT_FALSE(all.reachable);
    EXPECT_TRUE(all.pending_payments);
    EXPECT_EQ(all.deliveries, 2);
    const SandboxConfig none = parsed("");
    EXPECT_TRUE(none.fill && none.reachable && !none.load_failure && !none.pending_payments);
    EXPECT_EQ(none.deliveries, 1);
    std::string error;
    EXPECT_FALSE(SandboxConfig::parse("no_fill,slow", &error));
    EXPECT_NE(error.find("\"slow\""), std::string::npos) << error;
}

// Every load under each configuration: only a filled load with a network loads.
TEST(SandboxAdsTest, LoadsUnderEachConfiguration) {
    struct Case {
        const char* config;
        bool loads;
        const char* why;
    };
    const Case cases[] = {{"", true, ""},
                          {"no_fill", false, "no fill"},
                          {"load_failure", false, "internal error"},
                          {"offline", false, "no network"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        Clocked s(parsed(c.config));
        engine::DisplayAds& display = s.sandbox.display_ads();
        const auto banner = display.create_banner("unit-b", BannerSize::Standard, AdPosition::Bottom);
        display.load_banner(banner);
        display.show_banner(banner);
        bool loaded = false;
        std::string failed;
        engine::DisplayAdEvents events;
        events.loaded = [&] { loaded = true; };
        events.failed_to_load = [&](const std::string& m) { failed = m; };
        const auto ad = display.create_interstitial("unit-i", events);
        display.load(ad);
        EXPECT_FALSE(loaded) << "a load is never reported before it returns";
        s.run(1);
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(display.is_loaded(ad), c.loads);
        EXPECT_EQ(failed, c.why);
        EXPECT_EQ(s.sandbox.visible_banners().size(), c.loads ? 1u : 0u);

        std::string video_failed;
        engine::VideoAdsListener listener;
        listener.failed_to_load = [&](const std::string&, engine::VideoError, const std::string& m) {
            video_failed = m;
        };
        s.sandbox.video_ads().initialise("app", false, listener);
        s.run(0.1);
        EXPECT_EQ(s.sandbox.video_ads().initialised(), std::string(c.config) != "offline");
        s.sandbox.video_ads().load("rewarded", listener);
        s.run(1);
        EXPECT_EQ(video_failed.empty(), c.loads);
    }
}

TEST(SandboxAdsTest, BannersShowHideAndGo) {
    Clocked s;
    engine::DisplayAds& display = s.sandbox.display_ads();
    const auto small = display.create_banner("small", BannerSize::Standard, AdPosition::Top);
    const auto rect = display.create_banner("rect", BannerSize::MediumRectangle, AdPosition::BottomLeft);
    display.load_banner(small);
    display.load_banner(rect);
    display.show_banner(small);  // asked before it has loaded: drawn once it has
    EXPECT_TRUE(s.sandbox.visible_banners().empty());
    s.run(0.5);
    ASSERT_EQ(s.sandbox.visible_banners().size(), 1u);
    EXPECT_EQ(s.sandbox.visible_banners()[0].unit, "small");
    display.hide_banner(small);
    display.show_banner(rect);
    ASSERT_EQ(s.sandbox.visible_banners().size(), 1u);
    EXPECT_EQ(s.sandbox.visible_banners()[0].position, AdPosition::BottomLeft);
    display.destroy_banner(rect);
    display.show_banner(rect);  // a released handle is ignored
    EXPECT_TRUE(s.sandbox.visible_banners().empty());
    EXPECT_EQ(s.sandbox.banners().size(), 1u);
}

TEST(SandboxAdsTest, InterstitialClosesOnlyAfterItsDelayAndOnlyOnce) {
    Clocked s;
    engine::DisplayAds& display = s.sandbox.display_ads();
    std::vector<std::string> events;
    engine::DisplayAdEvents e;
    e.opening = [&] { events.push_back("opening"); };
    e.closed = [&] { events.push_back("closed"); };
    e.failed_to_show = [&](const std::string& m) { events.push_back("failed: " + m); };
    const auto ad = display.create_interstitial("inter", e);
    display.show(ad);  // not loaded yet
    s.run(0.1);
    ASSERT_EQ(events, std::vector<std::string>{"failed: the ad is not loaded"});
    events.clear();
    display.load(ad);
    s.run(0.5);
    display.show(ad);
    s.run(0.1);
    EXPECT_EQ(s.sandbox.overlay().kind, Sandbox::OverlayKind::Interstitial);
    EXPECT_FALSE(s.sandbox.close()) << "the close button comes after a delay";
    s.run(2);
    EXPECT_TRUE(s.sandbox.close());
    s.run(0.1);
    EXPECT_FALSE(s.sandbox.overlay_open());
    EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_FALSE(display.is_loaded(ad)) << "shown once, then it needs a new load";
}

// A reward is earned only by a video watched to its end; skipping pays nothing.
TEST(SandboxAdsTest, RewardsOnlyForTheWholeVideo) {
    for (const bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watched" : "skipped");
        Clocked s;
        int rewards = 0, closed = 0;
        engine::DisplayAdEvents e;
        e.earned_reward = [&](double, const std::string&) { ++rewards; };
        e.closed = [&] { ++closed; };
        engine::DisplayAds& display = s.sandbox.display_ads();
        const auto ad = display.create_rewarded("rew", e);
        display.load(ad);
        s.run(0.5);
        display.show(ad);
        s.run(watch ? 6 : 2.5);
        EXPECT_TRUE(s.sandbox.close());
        s.run(0.1);
        EXPECT_EQ(rewards, watch ? 1 : 0);
        EXPECT_EQ(closed, 1);

        VideoCompletion state = VideoCompletion::Unknown;
        std::string started;
        engine::VideoAdsListener l;
        l.show_start = [&](const std::string& p) { started = p; };
        l.show_complete = [&](const std::string&, VideoCompletion c) { state = c; };
        s.sandbox.video_ads().initialise("app", false, l);
        s.run(0.1);
        s.sandbox.video_ads().load("rewarded_video", l);
        s.run(0.5);
        s.sandbox.video_ads().show("rewarded_video", l);
        s.run(watch ? 6 : 2.5);
        EXPECT_EQ(s.sandbox.remaining() > 0, !watch);
        EXPECT_TRUE(s.sandbox.close());
        s.run(0.1);
        EXPECT_EQ(started, "rewarded_video");
        EXPECT_EQ(state, watch ? VideoCompletion::Completed : VideoCompletion::Skipped);
    }
}

TEST(SandboxAdsTest, VideoServiceNeedsAnIdentifierAndALoadedPlacement) {
    Clocked s;
    std::string failure;
    engine::VideoAdsListener l;
    l.initialization_failed = [&](engine::VideoError, const std::string& m) { failure = m; };
    l.show_failed = [&](const std::string& p, engine::VideoError e, const std::string&) {
        failure = p + " " + std::string(engine::to_string(e));
    };
    s.sandbox.video_ads().initialise("", false, l);
    s.run(0.1);
    EXPECT_EQ(failure, "no application identifier");
    EXPECT_FALSE(s.sandbox.video_ads().initialised());
    s.sandbox.video_ads().initialise("app", false, l);
    s.sandbox.video_ads().show("interstitial_video", l);
    s.run(0.1);
    EXPECT_EQ(failure, "interstitial_video NOT_READY");
    EXPECT_FALSE(s.sandbox.overlay_open());
}

struct Deliveries {
    std::vector<Purchase> got;
    void attach(Sandbox& s) {
        s.store().set_listener([this](const Purchase& p) { got.push_back(p); });
    }
    std::vector<PurchaseState> states() const {
        std::vector<PurchaseState> out;
        for (const Purchase& p : got) out.push_back(p.state);
        return out;
    }
};

engine::PurchaseRequest request(const char* product,
                                engine::ProductKind kind = engine::ProductKind::Consumable) {
    return {product, kind, std::string("item for ") + product};
}

TEST(SandboxStoreTest, OutcomesOfAPurchase) {
    using S = PurchaseState;
    struct Case {
        const char* config;
        bool buy;  // the player's choice in the dialog (none without a network: no dialog)
        std::vector<S> outcomes;
    };
    const Case cases[] = {{"", true, {S::Completed}},
                          {"", false, {S::Cancelled}},
                          {"double_delivery", true, {S::Completed, S::Completed}},
                          {"pending", true, {S::Pending, S::Completed}},
                          {"offline", true, {S::Failed}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config + std::string(c.buy ? " buy" : " cancel"));
        Clocked s(parsed(c.config));
        Deliveries d;
        d.attach(s.sandbox);
        s.sandbox.store().purchase(request("gre_2"));
        if (std::string(c.config) != "offline") {
            ASSERT_EQ(s.sandbox.overlay().kind, Sandbox::OverlayKind::StoreDialog);
            EXPECT_EQ(s.sandbox.overlay().title, "item for gre_2");
            EXPECT_FALSE(s.sandbox.overlay().price.empty());
            EXPECT_TRUE(c.buy ? s.sandbox.buy() : s.sandbox.cancel());
        }
        s.run(1);
        if (std::string(c.config) == "pending") {
            EXPECT_EQ(d.states(), std::vector<S>{S::Pending});
        }
        s.run(4);
        EXPECT_EQ(d.states(), c.outcomes);
        for (const Purchase& p : d.got) {
            EXPECT_EQ(p.payload, "item for gre_2");
            if (p.state == S::Completed) {
                EXPECT_EQ(p.order_id, d.got.back().order_id) << "one order, one identifier";
            }
        }
    }
}

TEST(SandboxStoreTest, UnfinishedOrdersComeBackAfterARestartUntilFinished) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sandbox-ledger-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string ledger = (dir / "store.sqlite").string();
    std::string first, second;
    {
        Clocked s({}, ledger);
        Deliveries d;
        d.attach(s.sandbox);
        for (const char* product : {"gre_2", "weapon_2"}) {
            s.sandbox.store().purchase(request(product, product[0] == 'w' ? engine::ProductKind::NonConsumable
                                                                          : engine::ProductKind::Consumable));
            s.sandbox.buy();
            s.run(0.1);
        }
        ASSERT_EQ(d.got.size(), 2u);
        first = d.got[0].order_id;
        second = d.got[1].order_id;
        EXPECT_NE(first, second);
        s.sandbox.store().finish(first);
    }  // the run ends (or is killed) before the second order is finished
    {
        Clocked s({}, ledger);
        Deliveries d;
        d.attach(s.sandbox);
        s.sandbox.store().restore();
        s.run(0.1);
        ASSERT_EQ(d.got.size(), 1u);
        EXPECT_EQ(d.got[0].order_id, second);
        EXPECT_EQ(d.got[0].payload, "item for weapon_2");
        // A non-consumable already paid for cannot be bought again.
        s.sandbox.store().purchase(request("weapon_2", engine::ProductKind::NonConsumable));
        EXPECT_FALSE(s.sandbox.overlay_open());
        s.run(0.1);
        ASSERT_EQ(d.got.size(), 2u);
        EXPECT_EQ(d.got[1].state, PurchaseState::Failed);
        s.sandbox.store().finish(second);
        // A new order never reuses an identifier of the last run.
        s.sandbox.store().purchase(request("gre_2"));
        s.sandbox.buy();
        s.run(0.1);
        ASSERT_EQ(d.got.size(), 3u);
        EXPECT_NE(d.got[2].order_id, first);
        EXPECT_NE(d.got[2].order_id, second);
        s.sandbox.store().finish(d.got[2].order_id);
    }
    {
        Clocked s({}, ledger);
        Deliveries d;
        d.attach(s.sandbox);
        s.sandbox.store().restore();
        s.run(0.1);
        EXPECT_TRUE(d.got.empty());
    }
    std::filesystem::remove_all(dir);
}

// A payment still pending when the run ends has gone through by the next start.
TEST(SandboxStoreTest, PendingPaymentCompletesAtTheNextStart) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sandbox-pending-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string ledger = (dir / "store.sqlite").string();
    {
        Clocked s(parsed("pending"), ledger);
        Deliveries d;
        d.attach(s.sandbox);
        s.sandbox.store().purchase(request("gre_2"));
        s.sandbox.buy();
        s.run(0.5);
        EXPECT_EQ(d.states(), std::vector<PurchaseState>{PurchaseState::Pending});
        s.sandbox.store().finish(d.got[0].order_id);  // a pending order cannot be finished
    }
    Clocked s({}, ledger);
    Deliveries d;
    d.attach(s.sandbox);
    s.sandbox.store().restore();
    s.run(0.1);
    EXPECT_EQ(d.states(), std::vector<PurchaseState>{PurchaseState::Completed});
    std::filesystem::remove_all(dir);
}

}  // namespace
