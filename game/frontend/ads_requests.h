#pragma once
// Requests to the managers that live on across scenes, by registered type name,
// so the screens that use them do not depend on them:
// - the advertising manager (`AdsManager`): "ShowBanner", "ShowInterstitial",
//   "HideAllBannerAds", "ShowVidnetAds", ...;
// - the purchase integration (`Integration_Manager`): "Purchase" with a product.
// While no such type is registered, or no manager is in the world, a request
// does nothing.
#include <string_view>

#include "engine/core/reflect.h"

namespace engine {
class World;
}

namespace managers {

// Calls `method` on the first enabled component of the type registered as `type` on an active
// object; false when there is none (or it has no such method).
bool call(engine::World& world, std::string_view type, std::string_view method, const engine::Arg& arg = {});

}  // namespace managers

namespace ads {

// Calls `method` on the first enabled AdsManager of an active object; false when there is none.
inline bool request(engine::World& world, std::string_view method) {
    return managers::call(world, "AdsManager", method);
}

}  // namespace ads
