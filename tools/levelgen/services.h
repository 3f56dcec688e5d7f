#pragma once
// The look of the offline services (templates/services/sandbox.json): the
// game's own promotions as banners, marked as advertisements; the full-screen
// card of an interstitial or a video with its countdown and close button; the
// store dialog with the product, its price, buy and cancel.
#include "tools/levelgen/doc.h"

namespace levelgen {

inline const char* const kServiceSandbox = "templates/services/sandbox.json";

void add_service_sandbox(Files& files);

}  // namespace levelgen
