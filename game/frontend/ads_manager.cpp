/*
 * Runs the game's advertising over two services: a display service, whose three banners,
 * interstitial and rewarded ad are held as handles, and a video service addressed by placement
 * name. InitializeAdsManager copies identifiers and positions into one persistent AdsManager and
 * has it request the display ads; the manager's own start sets up the video service. Interstitial
 * and rewarded requests prefer a loaded display ad and fall back to video, and earned rewards from
 * both services meet in GiveRewardsMine. Small components show a banner while enabled, and a
 * loading bar asks for an interstitial on its way.
 */
#include "game/frontend/ads_manager.h"

#include <cmath>
#include <sstream>

#include "engine/content/content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/services.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/frontend/ads_requests.h"
#include "game/mission/keys.h"

using engine::AdPosition;
using engine::log::info;

namespace {

// Placement names used until the settings say otherwise.
constexpr const char* kRewardedZone = "rewarded_video";
constexpr const char* kInterstitialZone = "interstitial_video";

std::string number_text(double amount) {
    std::ostringstream out;
    out << amount;
    return out.str();
}

}  // namespace

std::vector<std::pair<std::string, int64_t>> enum_members(BannerPos) {
    return {{"TopLeft", 0},     {"TopCenter", 1},  {"TopRight", 2},     {"Centered", 3},   {"CenterLeft", 4},
            {"CenterRight", 5}, {"BottomLeft", 6}, {"BottomCenter", 7}, {"BottomRight", 8}};
}

// Pairs the content's position with the display service's one and a text for the log. All three
// middle-row values land on AdPosition::Center and differ only in their text.
BannerPlacement convert_banner_position(BannerPos pos, AdPosition current) {
    switch (pos) {
        case BannerPos::TopLeft:
            return {AdPosition::TopLeft, "Top Left"};
        case BannerPos::TopCenter:
            return {AdPosition::Top, "Top Center"};
        case BannerPos::TopRight:
            return {AdPosition::TopRight, "Top Right"};
        case BannerPos::Centered:
            return {AdPosition::Center, "Centered"};
        case BannerPos::CenterLeft:
            return {AdPosition::Center, "CenterLeft"};
        case BannerPos::CenterRight:
            return {AdPosition::Center, "CenterRight"};
        case BannerPos::BottomLeft:
            return {AdPosition::BottomLeft, "BottomLeft"};
        case BannerPos::BottomCenter:
            return {AdPosition::Bottom, "BottomCenter"};
        case BannerPos::BottomRight:
            return {AdPosition::BottomRight, "BottomRight"};
    }
    // A value outside the nine keeps the caller's current position; the empty text tells
    // InitializeAds to log nothing.
    return {current, ""};
}

// --- AdsManager ---

AdsManager::AdsManager()
    : vidnetAdsAndroidRewardedZone(kRewardedZone),
      vidnetAdsIOSRewardedZone(kRewardedZone),
      vidnetAdsRewardedZone(kRewardedZone),
      vidnetAdsInterstitialZone(kInterstitialZone) {}

// The registered names are a contract with callers that use strings: RequestBanner invokes
// "ShowBanner" and LoadingAd requests "ShowInterstitial", so a rename must reach those strings
// too.
void AdsManager::reflect(engine::TypeBuilder<AdsManager>& t) {
    t.field("Banner_Position", &AdsManager::Banner_Position)
        .field("AdaptiveBanner_Position", &AdsManager::AdaptiveBanner_Position)
        .field("RectBanner_Position", &AdsManager::RectBanner_Position)
        .field("DispnetBannerID", &AdsManager::DispnetBannerID)
        .field("DispnetAdaptiveBannerID", &AdsManager::DispnetAdaptiveBannerID)
        .field("RectBannerID", &AdsManager::RectBannerID)
        .field("DispnetIntersID", &AdsManager::DispnetIntersID)
        .field("myDispnetRewardedID", &AdsManager::myDispnetRewardedID)
        .field("VidnetGameID", &AdsManager::VidnetGameID)
        .field("vidnetAdsRewardedZone", &AdsManager::vidnetAdsRewardedZone)
        .field("vidnetAdsInterstitialZone", &AdsManager::vidnetAdsInterstitialZone)
        .field("rewardType", &AdsManager::rewardType)
        .method("InitializeAds", &AdsManager::InitializeAds)
        .method("ShowBanner", &AdsManager::ShowBanner)
        .method("ShowBannerRectangle", &AdsManager::ShowBannerRectangle)
        .method("ShowDispnetAdaptiveBannerTop", &AdsManager::ShowDispnetAdaptiveBannerTop)
        .method("HideAllBannerAds", &AdsManager::HideAllBannerAds)
        .method("HideDispnetBanner", &AdsManager::HideDispnetBanner)
        .method("HideDispnetBannerRectangle", &AdsManager::HideDispnetBannerRectangle)
        .method("HideAdaptiveBannerTop", &AdsManager::HideAdaptiveBannerTop)
        .method("DestroyDispnetBannerTop", &AdsManager::DestroyDispnetBannerTop)
        .method("DestroyDispnetRectangle", &AdsManager::DestroyDispnetRectangle)
        .method("DestroyInterstitial", &AdsManager::DestroyInterstitial)
        .method("ShowInterstitial", &AdsManager::ShowInterstitial)
        .method("HideInterstitial", &AdsManager::HideInterstitial)
        .method("ShowVidnetAds", &AdsManager::ShowVidnetAds)
        .method("ShowVidnetRewardedVideo", &AdsManager::ShowVidnetRewardedVideo)
        .method("ShowRewardBasedVideo", &AdsManager::ShowRewardBasedVideo)
        .method("GiveRewardsMine", &AdsManager::GiveRewardsMine)
        .method("GiveReward", &AdsManager::GiveReward);
}

// Creates the manager on first use and marks its object persistent, so handles and the initialised
// state outlast a change of level. A manager made this way has no identifiers until
// InitializeAdsManager fills them in.
AdsManager& AdsManager::Instance(engine::World& world) {
    if (!instance) {
        engine::GameObject& object = world.create_object("AdsManager");
        world.mark_persistent(object);
        instance = &object.add_component<AdsManager>();
    }
    return *instance;
}

void AdsManager::on_destroy() {
    // Only the registered manager clears the shared state; the end of a second copy must not drop
    // the live one. Resetting isInitialized lets the next manager go through the full
    // InitializeAds again.
    if (instance.get() == this) {
        instance.reset();
        isInitialized = false;
    }
}

bool AdsManager::ads_removed() const {
    // A missing key reads as 0, so advertisements stay on until a nonzero value is stored.
    return prefs().get_int(keys::RemoveAds, 0) != 0;
}
engine::DisplayAds& AdsManager::display() const {
    return engine::Services::of(world()).display_ads();
}
engine::VideoAds& AdsManager::video() const {
    return engine::Services::of(world()).video_ads();
}

// Handle 0 means that no ad was created. hide, show and release skip it, so the public methods can
// be called before InitializeAds or after a destroy.
void AdsManager::hide(engine::AdHandle handle) const {
    if (handle) display().hide_banner(handle);
}
void AdsManager::show(engine::AdHandle handle) const {
    if (handle) display().show_banner(handle);
}
void AdsManager::release(engine::AdHandle& handle) const {
    if (handle) display().destroy_banner(handle);
    // Takes the handle by reference to zero it: a second release, or a later show or hide, then
    // does nothing instead of using a destroyed banner.
    handle = 0;
}

void AdsManager::start() {
    // The placement names are settings of the video account, when the content has them.
    if (auto* content = world().find_extension<engine::Content>()) {
        // A setting replaces the placement name only when it exists and is a string; otherwise the
        // constructor's default or the value from content stays. This must come before
        // InitializeVidnetAds, whose callbacks load and compare by these names.
        const engine::Settings& settings = content->settings();
        if (const auto* zone = settings.find("ads.video.rewarded_placement"); zone && zone->is_string()) {
            vidnetAdsRewardedZone = vidnetAdsAndroidRewardedZone = vidnetAdsIOSRewardedZone =
                zone->get<std::string>();
        }
        if (const auto* zone = settings.find("ads.video.interstitial_placement"); zone && zone->is_string()) {
            vidnetAdsInterstitialZone = zone->get<std::string>();
        }
    }
    InitializeVidnetAds();
}

// Builds the callbacks handed to each load, show and initialise call on the video service. Those
// that touch the manager capture a Ref and test it first, because an answer can arrive after the
// manager is destroyed.
engine::VideoAdsListener AdsManager::listener() {
    engine::Ref<AdsManager> self = this;
    engine::VideoAdsListener l;
    l.initialization_complete = [self] {
        if (!self) return;
        info("Video ads initialization complete.");
        // The first video ads are loaded from here, once the service reports that it is ready, and
        // not straight after initialise.
        self->LoadVidnetAD();
    };
    l.initialization_failed = [](engine::VideoError error, const std::string& message) {
        info("Video ads initialization failed: " + std::string(engine::to_string(error)) + " - " + message);
    };
    l.loaded = [self](const std::string& placement) {
        if (!self) return;
        info("Ad Loaded: " + placement);
        if (placement == self->vidnetAdsRewardedZone || placement == self->vidnetAdsInterstitialZone) {
            self->LoadVidnetReward = true;
        }
    };
    l.failed_to_load = [](const std::string& placement, engine::VideoError error,
                          const std::string& message) {
        info("Error loading Ad Unit: " + placement + " - " + std::string(engine::to_string(error)) + " - " +
             message);
    };
    l.show_failed = [](const std::string& placement, engine::VideoError error, const std::string& message) {
        info("Error showing Ad Unit " + placement + ": " + std::string(engine::to_string(error)) + " - " +
             message);
    };
    l.show_complete = [self](const std::string& placement, engine::VideoCompletion state) {
        if (!self) return;
        // Pays only for the rewarded placement watched to the end: a skipped video or a finished
        // interstitial gives nothing. The next rewarded video is then loaded so that one is ready
        // for the following request.
        if (placement == self->vidnetAdsRewardedZone && state == engine::VideoCompletion::Completed) {
            info("Video ads rewarded video completed");
            self->GiveRewardsMine(0);
            self->video().load(self->vidnetAdsRewardedZone, self->listener());
        }
    };
    return l;
}

void AdsManager::InitializeVidnetAds() {
    // Without an identifier the service is never initialised, so initialization_complete does not
    // come and the first load does not happen. InitializeAdsManager must therefore set
    // VidnetGameID before the manager's start runs.
    if (VidnetGameID.empty()) {
        engine::log::error("Video ads: no game identifier, the video service is not started");
        return;
    }
    info("Initializing video ads with game id " + VidnetGameID + ", test mode disabled");
    video().initialise(VidnetGameID, false, listener());
}

void AdsManager::LoadVidnetAD() {
    video().load(vidnetAdsInterstitialZone, listener());
    video().load(vidnetAdsRewardedZone, listener());
}

void AdsManager::InitializeAds() {
    // The full set-up runs once per manager. A later call only brings the small banner back, so
    // positions changed after the first call are not converted again.
    if (isInitialized) {
        ShowBanner();
        return;
    }
    isInitialized = true;
    display().set_request_configuration(true);
    display().initialise([] {});
    // Converts the three content positions in place through pointers to the fields RequestBanner
    // reads, which is why the loop comes before the requests. Each field's old value is passed in
    // as the fallback for an unknown position.
    for (auto [pos, out] : {std::pair{Banner_Position, &BannerPosition},
                            std::pair{AdaptiveBanner_Position, &AdaptiveBannerPosition},
                            std::pair{RectBanner_Position, &RectBannerPosition}}) {
        const BannerPlacement placement = convert_banner_position(pos, *out);
        *out = placement.position;
        if (!placement.text.empty()) info(placement.text);
    }
    RequestBanner();
    RequestInterstitial();
    RequestRewardBasedVideo();
}

// Old banners are released first, since creating new ones overwrites the handles and would leave
// the previous banners with no way to hide or destroy them.
void AdsManager::RequestBanner() {
    release(bannerView);
    release(adaptivebannerView);
    release(rectBannerView);
    bannerView = display().create_banner(DispnetBannerID, engine::BannerSize::Standard, BannerPosition);
    adaptivebannerView = display().create_banner(
        DispnetAdaptiveBannerID, engine::BannerSize::AdaptiveFullWidth, AdaptiveBannerPosition);
    rectBannerView =
        display().create_banner(RectBannerID, engine::BannerSize::MediumRectangle, RectBannerPosition);
    display().load_banner(adaptivebannerView);
    display().load_banner(bannerView);
    display().load_banner(rectBannerView);
    // After 0.45 s ShowBanner hides all three banners and shows the small one alone. It also
    // checks the removal setting at that moment, so banners can be loaded and still stay hidden.
    invoke("ShowBanner", 0.45f);
}

// Replaces the interstitial with a newly loading one. The callbacks only write to the log and so
// need no reference to the manager; ShowInterstitial asks is_loaded instead of waiting for an
// event.
void AdsManager::RequestInterstitial() {
    if (interstitial) display().destroy(interstitial);
    engine::DisplayAdEvents e;
    e.loaded = [] { info("HandleAdLoaded event received"); };
    e.failed_to_load = [](const std::string& m) {
        info("HandleFailedToReceiveAd event received with message: " + m);
    };
    e.opening = [] { info("HandleAdOpening event received"); };
    e.closed = [] { info("HandleAdClosed event received"); };
    interstitial = display().create_interstitial(DispnetIntersID, std::move(e));
    display().load(interstitial);
}

void AdsManager::RequestRewardBasedVideo() {
    if (rewardBasedVideo) display().destroy(rewardBasedVideo);
    engine::Ref<AdsManager> self = this;
    engine::DisplayAdEvents e;
    e.loaded = [] { info("HandleRewardedAdLoaded event received"); };
    e.failed_to_load = [](const std::string& m) {
        info("HandleRewardedAdFailedToLoad event received with message: " + m);
    };
    e.opening = [] { info("HandleRewardedAdOpening event received"); };
    e.failed_to_show = [](const std::string& m) {
        info("HandleRewardedAdFailedToShow event received with message: " + m);
    };
    // The amount and type reported by the service are only logged. What the player gets is decided
    // by GiveRewardsMine from rewardType, as it is for a rewarded video.
    e.earned_reward = [self](double amount, const std::string& type) {
        info("HandleRewardedAdRewarded event received for " + number_text(amount) + " " + type);
        if (self) self->GiveRewardsMine(0);
    };
    e.closed = [] { info("HandleRewardedAdClosed event received"); };
    rewardBasedVideo = display().create_rewarded(myDispnetRewardedID, std::move(e));
    display().load(rewardBasedVideo);
}

void AdsManager::ShowBanner() {
    if (ads_removed()) return;
    // Hiding everything first keeps one banner on screen at a time; the rectangle and adaptive
    // variants follow the same pattern. Once advertisements are removed the method returns before
    // touching any banner.
    HideAllBannerAds();
    show(bannerView);
}

void AdsManager::ShowBannerRectangle() {
    if (ads_removed()) return;
    HideAllBannerAds();
    show(rectBannerView);
}

void AdsManager::ShowDispnetAdaptiveBannerTop() {
    if (ads_removed()) return;
    HideAllBannerAds();
    show(adaptivebannerView);
}

void AdsManager::HideAllBannerAds() {
    hide(bannerView);
    hide(rectBannerView);
    hide(adaptivebannerView);
}

void AdsManager::HideDispnetBanner() {
    hide(bannerView);
}
void AdsManager::HideDispnetBannerRectangle() {
    hide(rectBannerView);
}
void AdsManager::HideAdaptiveBannerTop() {
    hide(adaptivebannerView);
}
void AdsManager::DestroyDispnetBannerTop() {
    release(bannerView);
}
void AdsManager::DestroyDispnetRectangle() {
    release(rectBannerView);
}

void AdsManager::DestroyInterstitial() {
    if (interstitial) display().destroy(interstitial);
    interstitial = 0;
}

void AdsManager::ShowInterstitial() {
    if (ads_removed()) return;
    if (interstitial && display().is_loaded(interstitial)) {
        display().show(interstitial);
        RequestInterstitial();
    } else {
        // With nothing loaded, a new display interstitial is requested for a later call and the
        // video interstitial takes this turn.
        RequestInterstitial();
        ShowVidnetAds();
    }
}

void AdsManager::HideInterstitial() {}

void AdsManager::ShowVidnetAds() {
    // Checked again here because content can call this method directly, without going through
    // ShowInterstitial.
    if (ads_removed()) return;
    video().show(vidnetAdsInterstitialZone, listener());
    LoadVidnetAD();
}

// There is no check for removed advertisements: rewarded videos stay available to players who
// removed the others. The payment comes later, through show_complete in the listener.
void AdsManager::ShowVidnetRewardedVideo() {
    video().show(vidnetAdsRewardedZone, listener());
    LoadVidnetAD();
}

void AdsManager::ShowRewardBasedVideo(int32_t myrewardType) {
    // Stored before anything is shown, because the reward callback arrives later and carries no
    // reward type of its own; GiveRewardsMine reads this field.
    rewardType = myrewardType;
    if (rewardBasedVideo && display().is_loaded(rewardBasedVideo)) {
        display().show(rewardBasedVideo);
        RequestRewardBasedVideo();
    } else {
        // Also the usual route once advertisements are removed: InitializeAdsManager then requests
        // no display ads, so the handle is 0 and the video service supplies the reward.
        ShowVidnetRewardedVideo();
    }
}

bool AdsManager::CheckRewardedVideo() {
    return true;
}

// The argument is ignored; the stored rewardType decides, and only type 0 pays. A balance of 1200
// becomes 1700, and a missing balance counts as 0 and becomes 500.
void AdsManager::GiveRewardsMine(int32_t /*a*/) {
    if (rewardType != 0) return;
    const int32_t cash = prefs().get_int(keys::Cash, 0) + 500;
    prefs().set_int(keys::Cash, cash);
    info("Reward: 500 cash, cash now " + std::to_string(cash));
    // The armory, when it is on screen, shows the new amount on its cash labels.
    if (const engine::TypeInfo* armory = engine::Registry::instance().find("Weapon_Purchase");
        armory && armory->find_method("Update_Cash")) {
        if (engine::Component* shop = world().find_object_of_type(*armory)) shop->call("Update_Cash");
    }
}

void AdsManager::GiveReward() {
    GiveRewardsMine(0);
}

// --- InitializeAdsManager ---

void InitializeAdsManager::reflect(engine::TypeBuilder<InitializeAdsManager>& t) {
    t.field("SmallBannerID", &InitializeAdsManager::SmallBannerID)
        .field("SmallBannerPosition", &InitializeAdsManager::SmallBannerPosition)
        .field("AdaptiveBannerID", &InitializeAdsManager::AdaptiveBannerID)
        .field("AdaptiveBannerPosition", &InitializeAdsManager::AdaptiveBannerPosition)
        .field("RectBannerID", &InitializeAdsManager::RectBannerID)
        .field("RectBannerPosition", &InitializeAdsManager::RectBannerPosition)
        .field("InterstitialID", &InitializeAdsManager::InterstitialID)
        .field("RewardedID", &InitializeAdsManager::RewardedID)
        .field("myVidnetGameID", &InitializeAdsManager::myVidnetGameID);
}

void InitializeAdsManager::start() {
    // Writes the default only when the key is absent, so an earlier removal of advertisements is
    // kept.
    if (!prefs().has_key(keys::RemoveAds)) prefs().set_int(keys::RemoveAds, 0);
    AdsManager& manager = AdsManager::Instance(world());
    // The video service pays the rewarded videos, which stay after advertisements are removed:
    // it is set up in every run.
    manager.VidnetGameID = myVidnetGameID;
    // Leaves before any display identifier is copied or InitializeAds is called, so this path
    // creates no banner, interstitial or display rewarded ad.
    if (prefs().get_int(keys::RemoveAds, 0) == 1) return;
    manager.DispnetBannerID = SmallBannerID;
    manager.DispnetAdaptiveBannerID = AdaptiveBannerID;
    manager.RectBannerID = RectBannerID;
    manager.DispnetIntersID = InterstitialID;
    manager.myDispnetRewardedID = RewardedID;
    manager.Banner_Position = SmallBannerPosition;
    manager.AdaptiveBanner_Position = AdaptiveBannerPosition;
    manager.RectBanner_Position = RectBannerPosition;
    // Must come last, because InitializeAds converts the positions and creates the ads from the
    // identifiers copied above.
    manager.InitializeAds();
}

// --- Banner components ---

namespace {

// Any state other than NotReachable counts as online; which kind of connection it is makes no
// difference.
bool online(engine::World& world) {
    return engine::Services::of(world).reachability().reachability() !=
           engine::NetworkReachability::NotReachable;
}

// Shared by both banner components, with the wanted show method passed as a member pointer.
// Offline, it hides the banners and switches off the component's own object, and nothing here
// switches it on again when the connection returns.
template <class Self>
void show_or_hide_self(Self& self, void (AdsManager::*show)()) {
    AdsManager& manager = AdsManager::Instance(self.world());
    if (online(self.world())) {
        (manager.*show)();
        return;
    }
    manager.HideAllBannerAds();
    self.game_object().set_active(false);
    info("No Internet");
}

void hide_banners() {
    // Reads `instance` directly instead of calling Instance(), which would create a new persistent
    // manager just to hide banners that do not exist, for instance while a world is being torn
    // down.
    if (AdsManager::instance) AdsManager::instance->HideAllBannerAds();
}

}  // namespace

void ShowSmallBanner::reflect(engine::TypeBuilder<ShowSmallBanner>&) {}
void ShowSmallBanner::on_enable() {
    show_or_hide_self(*this, &AdsManager::ShowBanner);
}
void ShowSmallBanner::on_disable() {
    hide_banners();
}

void ShowRectBanner::reflect(engine::TypeBuilder<ShowRectBanner>&) {}
void ShowRectBanner::on_enable() {
    show_or_hide_self(*this, &AdsManager::ShowBannerRectangle);
}
void ShowRectBanner::on_disable() {
    hide_banners();
}

// --- LoadingAd ---

void LoadingAd::reflect(engine::TypeBuilder<LoadingAd>& t) {
    t.field("percentageText", &LoadingAd::percentageText)
        .field("slider", &LoadingAd::slider)
        .field("ad", &LoadingAd::ad);
}

void LoadingAd::start() {
    start_routine(Loading());
}

// Fills the bar by 0.05 per frame, so its speed follows the frame rate: about 2000 frames in all,
// or some 33 s at 60 frames a second. It measures no real loading work.
engine::Routine LoadingAd::Loading() {
    slider->set_value(0);
    float v = 0;
    ad = true;
    while (true) {
        UpdateSlider(v);
        v += 0.05f;
        // Passed after about 800 frames. The `ad` flag is cleared at once, as the condition stays
        // true for the rest of the bar and would otherwise request an interstitial every frame.
        if (v > 40 && ad) {
            ads::request(world(), "ShowInterstitial");
            ad = false;
        }
        // Tested after the increment, so the slider is never given a value above 100.
        if (v > 100) co_return;
        co_await engine::next_frame();
    }
}

// The label is made from the value read back from the slider, so the two agree even if the slider
// adjusts what it was given. A value of 39.6 shows as "40%".
void LoadingAd::UpdateSlider(float value) {
    slider->set_value(value);
    // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
    percentageText->text = std::to_string(static_cast<int64_t>(std::nearbyint(slider->value))) + "%";
}

// Makes the advertising components available by name. InitializeAdsManager, the banner components
// and LoadingAd are meant to sit on content objects, while Instance adds AdsManager from code.
void register_ads_types() {
    auto& registry = engine::Registry::instance();
    registry.add<AdsManager>("AdsManager");
    registry.add<InitializeAdsManager>("InitializeAdsManager");
    registry.add<ShowSmallBanner>("ShowSmallBanner");
    registry.add<ShowRectBanner>("ShowRectBanner");
    registry.add<LoadingAd>("LoadingAd");
}
