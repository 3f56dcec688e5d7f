// The advertising manager over the offline services: its gates, the banner positions, the
// interstitial's fallback, the reward, the banner components and the loading bar; and, on the
// real menu scene, the managers living on across scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/headless.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frontend/ads_manager.h"
#include "game/frontend/main_menu.h"
#include "game/mission/keys.h"
#include "game/purchases/integration_manager.h"
#include "tests/game_frontend/menu_scene.h"

using engine::AdPosition;

namespace {

// A world with the offline services and a manager set up as the menu's InitializeAdsManager does.
struct AdsWorld {
    // Members are destroyed in reverse order, so the world, which is given a pointer to these
    // prefs, goes before the prefs do. The driver and the sandbox reference in turn need the world
    // to exist first.
    engine::Prefs prefs{engine::Prefs::kInMemory};
    engine::World world;
    engine::HeadlessDriver driver{world, 0.05f};
    engine::Sandbox& sandbox;

    // `remove_ads` is the saved choice that start-up finds, and `config` is how the offline
    // services behave from their first request. A test of a choice or a failure that comes later
    // changes the prefs or `sandbox.config()` after construction instead.
    explicit AdsWorld(int remove_ads = 0, engine::SandboxConfig config = {})
        : sandbox(engine::Services::of(world).use_sandbox(config)) {
        engine::log::set_console(false);
        register_frontend_types();
        world.set_prefs(&prefs);
        // Written before the set-up component is added, because start-up decides by this key
        // whether the display service is started at all.
        prefs.set_int(keys::RemoveAds, remove_ads);
        auto& setup = world.create_object("Ads_Setup").add_component<InitializeAdsManager>();
        // The sandbox logs a call as service, operation and unit, so these short names are what
        // the tests look for: a shown small banner reads "display.show_banner small".
        setup.SmallBannerID = "small";
        setup.AdaptiveBannerID = "adaptive";
        setup.RectBannerID = "rect";
        setup.InterstitialID = "inter";
        setup.RewardedID = "rewarded";
        setup.myVidnetGameID = "video-app";
        driver.run_for(1);  // everything loaded
        // Start-up itself creates units and shows the small banner. Without this clearing,
        // `called` would find those entries and credit them to the operation under test.
        sandbox.clear_calls();
    }
    ~AdsWorld() {
        // The manager is static state of the class: the next test starts without one.
        AdsManager::instance.reset();
        // Left true, this would make the next world's InitializeAds take the path of a second
        // call, which creates nothing and only shows the small banner.
        AdsManager::isInitialized = false;
    }
    // Dereferenced without a check: it holds only once the constructor has run start-up, and until
    // the destructor resets the instance.
    AdsManager& manager() { return *AdsManager::instance; }
    // Matches a whole log entry, unit included, so "display.show_banner small" is not satisfied by
    // the rect banner.
    bool called(const std::string& call) const {
        const auto& calls = sandbox.calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Serves to prove absence: "display.show" covers banners, interstitials and rewarded ads of
    // every unit in one check.
    bool any_call_starting(const std::string& prefix) const {
        for (const std::string& c : sandbox.calls()) {
            if (c.starts_with(prefix)) return true;
        }
        return false;
    }
    // Returns units and not a count, so comparing with a one-element list proves both which banner
    // shows and that no other does. It is empty when none shows.
    std::vector<std::string> visible() const {
        std::vector<std::string> units;
        for (const auto& b : sandbox.visible_banners()) units.push_back(b.unit);
        return units;
    }
    // Watches (or skips) what is on screen.
    void watch(bool to_the_end) {
        // Both times must lie past the delay before an overlay can be closed, since the close is
        // expected to succeed, but on either side of the video's end: 6 s earns the reward, 2.5 s
        // does not.
        driver.run_for(to_the_end ? 6 : 2.5);
        EXPECT_TRUE(sandbox.close());
        // A few more frames let the result of the closing reach the manager before the caller
        // reads the cash.
        driver.run_for(0.2);
    }
};

TEST(AdsManagerTest, BannerPositionsAndTheirTexts) {
    struct Case {
        BannerPos pos;
        AdPosition position;
        const char* text;
    };
    // The services know one centre only, so CenterLeft and CenterRight both become Center and
    // differ just in their text. The texts are compared exactly, with spaces in the first three
    // and none in the later two-word ones.
    const Case cases[] = {{BannerPos::TopLeft, AdPosition::TopLeft, "Top Left"},
                          {BannerPos::TopCenter, AdPosition::Top, "Top Center"},
                          {BannerPos::TopRight, AdPosition::TopRight, "Top Right"},
                          {BannerPos::Centered, AdPosition::Center, "Centered"},
                          {BannerPos::CenterLeft, AdPosition::Center, "CenterLeft"},
                          {BannerPos::CenterRight, AdPosition::Center, "CenterRight"},
                          {BannerPos::BottomLeft, AdPosition::BottomLeft, "BottomLeft"},
                          {BannerPos::BottomCenter, AdPosition::Bottom, "BottomCenter"},
                          {BannerPos::BottomRight, AdPosition::BottomRight, "BottomRight"}};
    for (const Case& c : cases) {
        const BannerPlacement p = convert_banner_position(c.pos, AdPosition::Top);
        EXPECT_EQ(p.position, c.position) << c.text;
        EXPECT_EQ(p.text, c.text);
    }
    // 9 is the first value past the nine positions. The second argument is the position to keep in
    // that case, and the empty text shows that no row matched.
    const BannerPlacement outside =
        convert_banner_position(static_cast<BannerPos>(9), AdPosition::BottomRight);
    EXPECT_EQ(outside.position, AdPosition::BottomRight) << "a value outside the enumeration changes nothing";
    EXPECT_EQ(outside.text, "");

    // Start-up converts the three positions in order and logs each text.
    engine::log::Capture log;
    // Built after the log capture, because the texts are logged while the constructor runs
    // start-up.
    AdsWorld ads;
    std::vector<std::string> texts;
    // Keeps only the two texts the default positions give, in the order logged. A position
    // converted to anything else would drop out and leave the list short.
    for (const std::string& line : log.lines()) {
        if (line == "Top Center" || line == "BottomLeft") texts.push_back(line);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Top Center", "Top Center", "BottomLeft"}));
    EXPECT_EQ(ads.manager().RectBannerPosition, AdPosition::BottomLeft);
    // The constructor has already run one second, which is past the 0.45 s.
    EXPECT_EQ(ads.sandbox.visible_banners().size(), 1u) << "the small banner shows 0.45 s after start-up";
}

// Every operation with advertisements allowed and removed: what reaches the services.
TEST(AdsManagerTest, RemovedAdvertisementsGateEveryOperationButTheRewardedVideo) {
    struct Case {
        const char* operation;
        const char* expected;  // a call the service sees when the operation acts
    };
    const Case cases[] = {{"ShowBanner", "display.show_banner small"},
                          {"ShowBannerRectangle", "display.show_banner rect"},
                          {"ShowDispnetAdaptiveBannerTop", "display.show_banner adaptive"},
                          {"ShowInterstitial", "display.show_interstitial inter"},
                          {"ShowVidnetAds", "video.show interstitial_video"},
                          {"ShowVidnetRewardedVideo", "video.show rewarded_video"}};
    for (const int removed : {0, 1}) {
        for (const Case& c : cases) {
            // Each of the twelve combinations gets a fresh world, so a banner or overlay left by
            // one operation cannot influence the next.
            SCOPED_TRACE(std::string(c.operation) + (removed ? " with ads removed" : " with ads"));
            AdsWorld ads;
            // Start-up ran with advertisements allowed, so everything is loaded and ready. Only a
            // check made at the moment of the call can hold the operation back.
            ads.prefs.set_int(keys::RemoveAds, removed);  // bought during this run
            ads.manager().call(c.operation);
            const bool rewarded = std::string(c.operation) == "ShowVidnetRewardedVideo";
            // With advertisements allowed all six must act. With them removed the expression is
            // true for ShowVidnetRewardedVideo alone.
            EXPECT_EQ(ads.called(c.expected), !removed || rewarded);
            // The exact call being absent is not enough: a gated operation might still show
            // something else, as the interstitial does when it falls back to a video.
            if (removed && !rewarded) {
                EXPECT_FALSE(ads.any_call_starting("display.show")) << "nothing is shown";
                EXPECT_FALSE(ads.any_call_starting("video.show"));
            }
        }
    }
    // Hiding is never gated.
    AdsWorld ads;
    // The banner goes up while it is still allowed, so that there is something to hide once the
    // key is set.
    ads.manager().ShowBanner();
    ads.prefs.set_int(keys::RemoveAds, 1);
    ads.manager().HideAllBannerAds();
    EXPECT_TRUE(ads.visible().empty());
}

// No test step hides anything between the calls: each show operation must itself take down the
// banner before it.
TEST(AdsManagerTest, BannerOperationsShowOneBannerAtATime) {
    AdsWorld ads;
    ads.manager().ShowBannerRectangle();
    EXPECT_EQ(ads.visible(), std::vector<std::string>{"rect"});
    ads.manager().ShowDispnetAdaptiveBannerTop();
    EXPECT_EQ(ads.visible(), std::vector<std::string>{"adaptive"});
    ads.manager().ShowBanner();
    EXPECT_EQ(ads.visible(), std::vector<std::string>{"small"});
    ads.manager().DestroyDispnetBannerTop();
    ads.manager().ShowBanner();  // a released banner is skipped
    EXPECT_TRUE(ads.visible().empty());
    // Handle 0 means no banner, which is how ShowBanner knows to skip it after the release.
    EXPECT_EQ(ads.manager().bannerView, 0);
}

TEST(AdsManagerTest, InterstitialFallsBackToTheVideoServiceWhenNoneIsLoaded) {
    // Display interstitials never fill; the video service still has its placement.
    {
        // The inner block ends this world before the next is built. The manager is static, so two
        // of these worlds must not be alive together.
        AdsWorld ads;
        // Turning fill off affects requests made from now on. The interstitial loaded at start-up
        // would still be shown, which is why it is replaced by a new request below.
        ads.sandbox.config().fill = false;
        ads.manager().RequestInterstitial();  // this one finds no fill
        ads.driver.run_for(1);
        // The request just made also logged a create call. It must go, or the check for a new
        // request after ShowInterstitial would pass on the old entry.
        ads.sandbox.clear_calls();
        ads.manager().ShowInterstitial();
        EXPECT_FALSE(ads.called("display.show_interstitial inter"));
        EXPECT_TRUE(ads.called("display.create_interstitial inter")) << "a new one is requested";
        EXPECT_TRUE(ads.called("video.show interstitial_video"));
        EXPECT_EQ(ads.sandbox.overlay().kind, engine::Sandbox::OverlayKind::Video);
    }

    // A loaded display interstitial is preferred, and a new one is requested after it.
    AdsWorld filled;
    filled.manager().ShowInterstitial();
    EXPECT_TRUE(filled.called("display.show_interstitial inter"));
    EXPECT_FALSE(filled.called("video.show interstitial_video"));
    EXPECT_EQ(filled.sandbox.overlay().kind, engine::Sandbox::OverlayKind::Interstitial);
    filled.driver.run_for(1);
    // The field holds the replacement by now, and that has loaded while the first interstitial is
    // still on screen.
    EXPECT_TRUE(filled.sandbox.display_ads().is_loaded(filled.manager().interstitial));
}

// A rewarded video pays 500 only when watched to its end, through either service.
TEST(AdsManagerTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* how;
        bool display;  // through the display service's rewarded ad, else the video service
        bool to_the_end;
        int32_t cash;
    };
    const Case cases[] = {{"video watched", false, true, 1500},
                          {"video skipped", false, false, 1000},
                          {"display rewarded watched", true, true, 1500},
                          {"display rewarded skipped", true, false, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        AdsWorld ads(1);  // the reward is no advertisement the player removed
        ads.prefs.set_int(keys::Cash, 1000);
        if (c.display) {
            // The display service is not started with advertisements removed: start it for this case.
            ads.manager().myDispnetRewardedID = "rewarded";
            // Request, load and show are separate steps: the second between them gives the
            // rewarded ad time to load, as it cannot be shown before.
            ads.manager().RequestRewardBasedVideo();
            ads.driver.run_for(1);
            ads.manager().ShowRewardBasedVideo(0);
            EXPECT_TRUE(ads.called("display.show_rewarded rewarded"));
        } else {
            ads.manager().ShowVidnetRewardedVideo();
        }
        // Stops here if nothing opened. Otherwise the skipped cases would find their 1000
        // unchanged and pass without any video having been shown.
        ASSERT_TRUE(ads.sandbox.overlay_open());
        ads.watch(c.to_the_end);
        // Watched to the end gives 1000 + 500 = 1500, and skipped leaves 1000.
        EXPECT_EQ(ads.prefs.get_int(keys::Cash, 0), c.cash);
    }
    // Another reward type pays nothing.
    AdsWorld ads;
    ads.prefs.set_int(keys::Cash, 1000);
    ads.manager().rewardType = 1;
    // Called directly, without a video, so the reward type alone decides the outcome.
    ads.manager().GiveRewardsMine(0);
    EXPECT_EQ(ads.prefs.get_int(keys::Cash, 0), 1000);
}

TEST(AdsManagerTest, NoAdvertisementBlocksPlay) {
    for (const char* config : {"no_fill", "load_failure", "offline"}) {
        SCOPED_TRACE(config);
        // The parsed result is dereferenced unchecked, so each name must be one that `parse`
        // knows. Passed to the constructor, the failure already applies to the loads of start-up.
        AdsWorld ads(0, *engine::SandboxConfig::parse(config));
        for (const char* op :
             {"ShowBanner", "ShowInterstitial", "ShowVidnetAds", "ShowVidnetRewardedVideo"}) {
            ads.manager().call(op);
            EXPECT_FALSE(ads.sandbox.overlay_open()) << op;
        }
        EXPECT_TRUE(ads.visible().empty());
        // One more second catches an overlay that would open late, for instance from a load
        // finishing after the call.
        ads.driver.run_for(1);
        EXPECT_FALSE(ads.sandbox.overlay_open());
    }
}

TEST(AdsManagerTest, SecondInitializeAdsOnlyShowsTheSmallBanner) {
    AdsWorld ads;
    // The small banner is up from start-up. Hiding it first means that finding it visible below is
    // the work of the second call.
    ads.manager().HideAllBannerAds();
    ads.sandbox.clear_calls();
    ads.manager().InitializeAds();
    EXPECT_FALSE(ads.any_call_starting("display.create"));
    EXPECT_FALSE(ads.any_call_starting("display.initialise"));
    EXPECT_EQ(ads.visible(), std::vector<std::string>{"small"});
}

// With advertisements removed before the start: no display service, the video service still up.
TEST(AdsManagerTest, RemovedAtStartStillSetsUpTheVideoService) {
    engine::log::Capture log;
    AdsWorld ads(1);
    // The flag follows the display service only: it stays false here although the manager exists
    // and the video service runs.
    EXPECT_FALSE(AdsManager::isInitialized);
    EXPECT_TRUE(ads.sandbox.banners().empty());
    EXPECT_TRUE(ads.sandbox.video_ads().initialised());
    ads.prefs.set_int(keys::Cash, 0);
    ads.manager().ShowVidnetRewardedVideo();
    ads.watch(true);
    EXPECT_EQ(ads.prefs.get_int(keys::Cash, 0), 500);
    // Every banner operation is a no-op on handles never made.
    for (const char* op : {"ShowBanner", "HideAllBannerAds", "DestroyDispnetRectangle", "DestroyInterstitial",
                           "HideDispnetBanner", "HideAdaptiveBannerTop"}) {
        ads.manager().call(op);
    }
    // Guards the next check: the video calls have filled the log, so finding no display entry is
    // not just the result of an empty log.
    EXPECT_TRUE(ads.sandbox.calls().size() > 0);
    EXPECT_FALSE(ads.any_call_starting("display."));
}

TEST(AdsManagerTest, BannerComponentsFollowTheirPanelAndTheNetwork) {
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        engine::log::Capture log;
        AdsWorld ads;
        ads.manager().HideAllBannerAds();
        // Changed after start-up, so the banners are loaded in both rounds and only the
        // components' own network check can keep them from showing.
        ads.sandbox.config().reachable = online;
        engine::GameObject& panel = ads.world.create_object("Panel");
        // The panel stays off while its children are assembled, so the components act when it is
        // switched on below and not while being added.
        panel.set_active(false);
        engine::GameObject& small = ads.world.create_object("Small_Banner", &panel);
        small.add_component<ShowSmallBanner>();
        engine::GameObject& rect = ads.world.create_object("Rect_Banner", &panel);
        rect.add_component<ShowRectBanner>();
        // Off by its own flag, the rect banner does not come on with the panel, which leaves the
        // small one to act alone first.
        rect.set_active(false);
        panel.set_active(true);
        if (online) {
            EXPECT_EQ(ads.visible(), std::vector<std::string>{"small"});
            rect.set_active(true);
            EXPECT_EQ(ads.visible(), std::vector<std::string>{"rect"});
            panel.set_active(false);
            EXPECT_TRUE(ads.visible().empty()) << "hidden with their panel";
        } else {
            EXPECT_TRUE(ads.visible().empty());
            // `active_self` reads the object's own flag. The panel is still on, so the object must
            // have been switched off itself.
            EXPECT_FALSE(small.active_self()) << "without a network the banner's object hides itself";
            EXPECT_TRUE(log.contains("No Internet"));
        }
    }
}

TEST(AdsManagerTest, LoadingBarShowsOneInterstitialAndEnds) {
    AdsWorld ads;
    engine::GameObject& bar = ads.world.create_object("Bar");
    auto& slider = bar.add_component<engine::Slider>();
    slider.max_value = 100;
    engine::GameObject& label = ads.world.create_object("Label");
    auto& text = label.add_component<engine::Text>();
    // Switched off until the slider and the text are assigned, so the loading routine starts with
    // both in place.
    bar.set_active(false);
    auto& loading = bar.add_component<LoadingAd>();
    loading.slider = &slider;
    loading.percentageText = &text;
    bar.set_active(true);
    int frames = 0, shown_at = -1, shows = 0;
    // No routine may be counted before the first step, so the loop is made to run at least once.
    while (ads.world.running_routines() > 0 || frames == 0) {
        ads.driver.step();
        ++frames;
        // Counts in the whole call log, which start-up left empty. The frame where the count first
        // rises from zero is the one recorded.
        const int now = static_cast<int>(std::count(ads.sandbox.calls().begin(), ads.sandbox.calls().end(),
                                                    std::string("display.show_interstitial inter")));
        if (now > shows && shown_at < 0) shown_at = frames;
        shows = now;
        // Well over twice the expected 2002 frames: a routine that never ends fails here and does
        // not hang the run.
        ASSERT_LT(frames, 5000);
    }
    EXPECT_EQ(shows, 1);
    // v is 0.05 per frame: it first exceeds 40 in its 802nd value and 100 in its 2002nd.
    EXPECT_NEAR(shown_at, 802, 2);
    // Counted from zero, the 802nd value is 801 × 0.05 = 40.05 and the 2002nd is 2001 × 0.05 =
    // 100.05. The tolerance of 2 takes up the rounding of repeated addition and the frame in which
    // the routine starts.
    EXPECT_NEAR(frames, 2002, 2);
    EXPECT_EQ(text.text, "100%");
    EXPECT_FALSE(loading.ad);
}

TEST(AdsManagerTest, LoadingBarLabelRoundsHalvesToEven) {
    AdsWorld ads;
    engine::GameObject& bar = ads.world.create_object("Bar");
    // The bar is never switched on, so no routine moves the slider and each label comes from the
    // direct call alone.
    bar.set_active(false);
    auto& slider = bar.add_component<engine::Slider>();
    slider.max_value = 100;
    auto& text = bar.add_component<engine::Text>();
    auto& loading = bar.add_component<LoadingAd>();
    loading.slider = &slider;
    loading.percentageText = &text;
    // 2.5 tells the rounding apart, as halves rounded up would give "3%", while 3.5 gives "4%"
    // either way. 120 and -3 lie outside the slider's range and are held to 100 and 0.
    for (auto [value, label] :
         {std::pair{2.5f, "2%"}, {3.5f, "4%"}, {40.4f, "40%"}, {120.0f, "100%"}, {-3.0f, "0%"}}) {
        loading.UpdateSlider(value);
        EXPECT_EQ(text.text, label) << value;
    }
}

// On the real menu scene: one manager of each kind, whatever the scene loads.
TEST(AdsMenuTest, ManagersLiveOnAcrossSceneLoadsOneEach) {
    test::MenuScene menu;
    menu.driver.run_for(1);
    ASSERT_TRUE(AdsManager::instance);
    ASSERT_TRUE(Integration_Manager::Instance);
    // The addresses are kept to tell the same manager from a new one that merely took its place.
    AdsManager* ads = AdsManager::instance.get();
    Integration_Manager* integration = Integration_Manager::Instance.get();
    // Leaves the menu, comes back to it, then loads it again on top of itself. Both returns run
    // the menu's own set-up while the managers already exist.
    for (int scene : {1, 0, 0}) {
        menu.world.extension<engine::Content>().scenes().load_scene_now(scene);
        menu.driver.run_for(0.5);
        EXPECT_EQ(AdsManager::instance.get(), ads);
        EXPECT_EQ(Integration_Manager::Instance.get(), integration);
        // The static pointers cannot reveal a second manager, so the components on active objects
        // are counted as well: one means neither lost nor doubled.
        int managers = 0, integrations = 0;
        menu.world.visit_active([&](engine::GameObject& o) {
            managers += static_cast<int>(o.get_components<AdsManager>().size());
            integrations += static_cast<int>(o.get_components<Integration_Manager>().size());
        });
        EXPECT_EQ(managers, 1) << "scene " << scene;
        EXPECT_EQ(integrations, 1) << "scene " << scene;
    }
    // The menu scene's fixture does not reset this static state as AdsWorld does, so the test
    // clears it for those that follow.
    AdsManager::instance.reset();
    AdsManager::isInitialized = false;
}

// On the real menu, by taps: the free cash video, then removing advertisements through the
// store's dialog. This run cannot save (its store is in memory): the purchase is granted for
// the session and stays with the store, and the buttons say so.
TEST(AdsMenuTest, FreeCashAndRemovingAdsByTaps) {
    test::MenuScene menu([](engine::Prefs& p) {
        // Marks a later run. On a first run the menu sets the cash to 5000 when it opens, and the
        // 1000 below would be lost.
        p.set_string(keys::FirstTime, "false");
        p.set_int(keys::Cash, 1000);
    });
    menu.driver.run_for(1);
    engine::Sandbox& sandbox = engine::Services::of(menu.world).sandbox();
    ASSERT_EQ(sandbox.visible_banners().size(), 1u) << "the small banner on the main menu";
    EXPECT_NE(menu.text("Canvas/Main_Panel/Remove_Ads/Label").find("(NOT SAVED)"), std::string::npos);

    // The sandbox's banner objects are named by handle, so the path is built from the banner now
    // visible.
    const std::string banner =
        "Service_Sandbox/Banner " + std::to_string(sandbox.visible_banners()[0].handle);
    EXPECT_TRUE(menu.shown(banner)) << "drawn as a promotion";
    menu.tap("Canvas/Main_Panel/Free_Cash");
    ASSERT_EQ(sandbox.overlay().kind, engine::Sandbox::OverlayKind::Video);
    menu.driver.step();
    EXPECT_FALSE(menu.shown(banner)) << "the video covers the banner";
    EXPECT_FALSE(menu.shown("Service_Sandbox/Fullscreen/Card/Close")) << "no way out before the delay";
    // Long enough for both conditions: the Close control has appeared, and the video has reached
    // its end, so that closing it pays the 500.
    menu.driver.run_for(5.5);
    menu.tap("Service_Sandbox/Fullscreen/Card/Close");
    menu.driver.run_for(0.2);
    EXPECT_EQ(menu.prefs.get_int(keys::Cash, 0), 1500);

    menu.tap("Canvas/Main_Panel/Remove_Ads");
    ASSERT_TRUE(menu.shown("Service_Sandbox/Store/Dialog"));
    EXPECT_EQ(menu.text("Service_Sandbox/Store/Dialog/Product"), "remove_ads");
    menu.tap("Service_Sandbox/Store/Dialog/Buy");
    // The purchase is delivered over the following frames, not within the tap, so the key and the
    // button are read after a short run.
    menu.driver.run_for(0.2);
    EXPECT_EQ(menu.prefs.get_int(keys::RemoveAds, 0), 1);
    EXPECT_FALSE(menu.button("Canvas/Main_Panel/Remove_Ads").interactable);
    EXPECT_TRUE(sandbox.visible_banners().empty());
    // Asserted, not just expected, because the next check reads the first order.
    ASSERT_EQ(sandbox.orders().size(), 1u);
    EXPECT_FALSE(sandbox.orders()[0].finished) << "a run that cannot save leaves the order with the store";
    menu.tap("Canvas/Main_Panel/Settings");
    menu.tap("Canvas/Settings_Panel/Back");
    EXPECT_FALSE(sandbox.overlay_open()) << "no interstitial after advertisements are removed";
    AdsManager::instance.reset();
    AdsManager::isInitialized = false;
}

}  // namespace
