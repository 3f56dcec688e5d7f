#pragma once
// Advertising: one manager for the whole run (`AdsManager`, on its own object
// that survives every scene load) over the display-ad and video-ad services,
// and the small scene components that use it: `InitializeAdsManager` hands it
// the identifiers and starts the display service, `ShowSmallBanner` and
// `ShowRectBanner` show a banner while their panel is up, `LoadingAd` is a
// loading bar that shows one interstitial.
//
// Once the player has removed advertisements ("RemoveAds" = 1) no banner or
// interstitial shows again; rewarded videos pay cash and stay. Nothing here
// waits for a service: a missing fill, a failed load or no network is logged
// and play goes on.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/services/ad_services.h"

namespace engine {
class Slider;
class Text;
class World;
}  // namespace engine

// Where the game places a banner.
enum class BannerPos {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};
std::vector<std::pair<std::string, int64_t>> enum_members(BannerPos);

// The service position of `pos` and its logged text; a value outside the enumeration leaves
// `current` and has no text.
struct BannerPlacement {
    engine::AdPosition position;
    std::string text;
};
BannerPlacement convert_banner_position(BannerPos pos, engine::AdPosition current);

class AdsManager : public engine::Component {
  public:
    static inline engine::Ref<AdsManager> instance;
    static inline bool isInitialized = false;

    // The single manager; the first access makes the object "AdsManager", kept across scene loads.
    static AdsManager& Instance(engine::World& world);

    BannerPos Banner_Position = BannerPos::TopCenter;
    BannerPos AdaptiveBanner_Position = BannerPos::TopCenter;
    BannerPos RectBanner_Position = BannerPos::BottomLeft;
    std::string DispnetBannerID;
    std::string DispnetAdaptiveBannerID;
    std::string RectBannerID;
    std::string DispnetIntersID;
    std::string myDispnetRewardedID;
    std::string VidnetGameID;
    std::string vidnetAdsAndroidRewardedZone;
    std::string vidnetAdsIOSRewardedZone;
    std::string vidnetAdsRewardedZone;
    std::string vidnetAdsInterstitialZone;
    engine::AdHandle bannerView = 0;
    engine::AdHandle adaptivebannerView = 0;
    engine::AdHandle rectBannerView = 0;
    engine::AdHandle interstitial = 0;
    engine::AdHandle rewardBasedVideo = 0;
    int32_t rewardType = 0;  // 0: cash
    engine::AdPosition BannerPosition = engine::AdPosition::Top;
    engine::AdPosition AdaptiveBannerPosition = engine::AdPosition::Top;
    engine::AdPosition RectBannerPosition = engine::AdPosition::Top;
    bool LoadVidnetReward = false;

    AdsManager();

    void start() override;
    void on_destroy() override;

    void InitializeAds();
    void InitializeVidnetAds();
    void LoadVidnetAD();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();

    void ShowBanner();
    void ShowBannerRectangle();
    void ShowDispnetAdaptiveBannerTop();
    void HideAllBannerAds();
    void HideDispnetBanner();
    void HideDispnetBannerRectangle();
    void HideAdaptiveBannerTop();
    void DestroyDispnetBannerTop();
    void DestroyDispnetRectangle();
    void DestroyInterstitial();
    void ShowInterstitial();
    void HideInterstitial();
    void ShowVidnetAds();
    void ShowVidnetRewardedVideo();
    void ShowRewardBasedVideo(int32_t myrewardType);
    bool CheckRewardedVideo();
    void GiveRewardsMine(int32_t a);
    void GiveReward();

    static void reflect(engine::TypeBuilder<AdsManager>& t);

  private:
    bool ads_removed() const;
    engine::DisplayAds& display() const;
    engine::VideoAds& video() const;
    engine::VideoAdsListener listener();
    void hide(engine::AdHandle handle) const;
    void show(engine::AdHandle handle) const;
    void release(engine::AdHandle& handle) const;
};

class InitializeAdsManager : public engine::Component {
  public:
    std::string SmallBannerID;
    BannerPos SmallBannerPosition = BannerPos::TopCenter;
    std::string AdaptiveBannerID;
    BannerPos AdaptiveBannerPosition = BannerPos::TopCenter;
    std::string RectBannerID;
    BannerPos RectBannerPosition = BannerPos::BottomLeft;
    std::string InterstitialID;
    std::string RewardedID;
    std::string myVidnetGameID;
    bool isDispnetBannerShowing = false;
    bool isDispnetAdaptiveBannerShowing = false;
    bool isDispnetRectBannerShowing = false;
    std::string Dispnetbanner = "ShowBanner";
    std::string DispnetAdaptivebanner = "ShowAdaptiveBanner";
    std::string DispnetRectbanner = "ShowDispnetRectBanner";

    void start() override;
    static void reflect(engine::TypeBuilder<InitializeAdsManager>& t);
};

// Shows the small banner while its object is active; without a network it hides itself.
class ShowSmallBanner : public engine::Component {
  public:
    void on_enable() override;
    void on_disable() override;
    static void reflect(engine::TypeBuilder<ShowSmallBanner>& t);
};

// The same for the rectangle banner.
class ShowRectBanner : public engine::Component {
  public:
    void on_enable() override;
    void on_disable() override;
    static void reflect(engine::TypeBuilder<ShowRectBanner>& t);
};

class LoadingAd : public engine::Component {
  public:
    engine::Ref<engine::Text> percentageText;
    engine::Ref<engine::Slider> slider;
    bool ad = false;  // an interstitial is still due

    void start() override;
    void UpdateSlider(float value);
    engine::Routine Loading();
    static void reflect(engine::TypeBuilder<LoadingAd>& t);
};

void register_ads_types();
