#pragma once
// Requests to the advertising manager (`AdsManager`, which lives on across
// scenes) by method name: "ShowBanner", "ShowInterstitial", "HideAllBannerAds",
// "ShowVidnetAds". The manager is reached by its registered type name, so the
// screens that ask for advertisements do not depend on it; while no such type
// is registered, or no manager is in the world, a request does nothing.
#include <string_view>

namespace engine {
class World;
}

namespace ads {

// Calls `method` on the first enabled AdsManager of an active object; false when there is none.
bool request(engine::World& world, std::string_view method);

}  // namespace ads
