#pragma once
// The purchase integration: one per run, on its own object that survives every
// scene load (a later copy destroys itself). It starts payments with the
// in-app store and grants what each completed payment bought, exactly once:
// the grant's writes and the record of the order identifier commit in one
// store transaction, and only then is the store told the order is done
// (consumed or acknowledged). A delivery of an order already recorded grants
// nothing and only tells the store again; a pending payment grants nothing
// until it completes; a run whose progress cannot be saved grants for the
// session but leaves the order with the store, which delivers it again to a
// run that can save it.
//
// After a grant is saved, the screens that show it are told by registered
// type name: the menu controller's `RA_DISABLE` / `UL_DISABLE` / `UW_DISABLE`
// for the whole-game products, and the armory's `INAPP_Purchased`,
// `INAPP_Consumed` or `Purchase_All_Weapons` (which only show what changed).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/services/store.h"

namespace engine {
class World;
}

class Integration_Manager : public engine::Component {
  public:
    static inline engine::Ref<Integration_Manager> Instance;
    static inline bool _isInited = false;
    static bool isInited() { return _isInited; }

    // Identifiers of the outside accounts (set per object in the scene); nothing here reads them.
    std::string Ads_App_Key;
    std::string Analytics_Key;
    std::string Store_Key;
    std::string Store_Public_Key;
    std::string Banner_Placement;
    std::string Interstitial_Placement;
    std::string Rewarded_Placement;
    std::string Privacy_Key;
    int32_t Analytics_Level = 0;
    bool IsInterstisialsAdReady = false;
    bool autocache = true;
    bool showInterstitial = true;
    bool showRewardedVideo = true;
    std::vector<std::string> delegateHistory;

    void awake() override;
    void start() override;
    void on_destroy() override;

    // The request entries: a non-consumable and a consumable product.
    void Purchase(std::string SKU);
    void consume(std::string SKU);
    // A request carrying what the grant needs later (the weapon an upgrade is for).
    void Request(const std::string& product, engine::ProductKind kind, const std::string& payload);

    // What the store reports; public so tests can hand in deliveries of their own.
    void Deliver(const engine::Purchase& purchase);

    // Grants made and deliveries skipped as already granted, this run (for the trace and tests).
    int32_t granted = 0;
    int32_t redeliveries = 0;

    static void reflect(engine::TypeBuilder<Integration_Manager>& t);

  private:
    void grant(const engine::Purchase& purchase);
    bool connected_ = false;
};

namespace purchases {

// `Call_InApp` of the armory: requests the product of the item on show (`W_Name`); an item
// without a product is requested as an empty non-consumable, which the store refuses.
void Call_InApp(const std::string& W_Name);
// Buys one upgrade of `weapon` with money.
void request_upgrade(engine::World& world, const std::string& weapon);

}  // namespace purchases

void register_purchase_types();
