#pragma once
// Requests to the managers that live on across scenes, by registered type name,
// so the screens that use them do not depend on them:
// - the advertising manager (`AdsManager`): "ShowBanner", "ShowInterstitial",
//   "HideAllBannerAds", "ShowVidnetAds", ...;
// - the purchase integration (`Integration_Manager`): "Purchase" with a product
//   (through managers::call).
// While no such type is registered, or no manager is in the world, a request
// does nothing.
#include <string_view>

#include "game/mission/by_name.h"

namespace ads {

// Calls `method` on the first enabled AdsManager of an active object; false when there is none.
inline bool request(engine::World& world, std::string_view method) {
    return managers::call(world, "AdsManager", method);
}

}  // namespace ads
