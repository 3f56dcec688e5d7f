/*
 * Requests go out through Request, and the store answers through the listener that start()
 * installs, which leads to Deliver and, for completed payments, to grant. Asking for a product
 * therefore changes no progress; that happens when a completed purchase arrives, possibly in a
 * later run. The saved order record is the state that links the two, and it decides whether a
 * delivery is new. The static Instance names the one live component, which the free functions at
 * the end use to send requests for the armory and for upgrades.
 */
#include "game/purchases/integration_manager.h"

#include "engine/content/content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/services.h"
#include "game/frontend/ads_requests.h"
#include "game/purchases/grants.h"

using engine::log::info;

namespace {

// Null when the world has no content extension; the lookups in grants.cpp accept that and fall
// back to the settings keys as identifiers.
const engine::Settings* settings_of(engine::World& world) {
    auto* content = world.find_extension<engine::Content>();
    return content ? &content->settings() : nullptr;
}

// The strings are method names that grant() calls on "Weapon_Purchase", so they must match that
// type's registered methods letter for letter. Null means there is nothing to call.
const char* operation_name(purchases::Operation operation) {
    switch (operation) {
        case purchases::Operation::INAPP_Purchased:
            return "INAPP_Purchased";
        case purchases::Operation::INAPP_Consumed:
            return "INAPP_Consumed";
        case purchases::Operation::Purchase_All_Weapons:
            return "Purchase_All_Weapons";
        case purchases::Operation::None:
            break;
    }
    return nullptr;
}

}  // namespace

void Integration_Manager::reflect(engine::TypeBuilder<Integration_Manager>& t) {
    t.field("Ads_App_Key", &Integration_Manager::Ads_App_Key)
        .field("Analytics_Key", &Integration_Manager::Analytics_Key)
        .field("Store_Key", &Integration_Manager::Store_Key)
        .field("Store_Public_Key", &Integration_Manager::Store_Public_Key)
        .field("Banner_Placement", &Integration_Manager::Banner_Placement)
        .field("Interstitial_Placement", &Integration_Manager::Interstitial_Placement)
        .field("Rewarded_Placement", &Integration_Manager::Rewarded_Placement)
        .field("Privacy_Key", &Integration_Manager::Privacy_Key)
        .field("Analytics_Level", &Integration_Manager::Analytics_Level)
        .field("IsInterstisialsAdReady", &Integration_Manager::IsInterstisialsAdReady)
        .field("autocache", &Integration_Manager::autocache)
        .field("showInterstitial", &Integration_Manager::showInterstitial)
        .field("showRewardedVideo", &Integration_Manager::showRewardedVideo)
        .method("Purchase", &Integration_Manager::Purchase)
        .method("consume", &Integration_Manager::consume);
}

void register_purchase_types() {
    engine::Registry::instance().add<Integration_Manager>("Integration_Manager");
}

void Integration_Manager::awake() {
    if (!Instance) {
        Instance = this;
        world().mark_persistent(game_object());
        return;
    }
    // A second component on the live instance's own object must not destroy that object, so it
    // stays and start() ignores it.
    if (&Instance->game_object() != &game_object()) world().destroy(game_object());
}

void Integration_Manager::on_destroy() {
    // A duplicate being destroyed also comes through here and must leave the live instance
    // registered.
    if (Instance.get() == this) {
        Instance.reset();
        _isInited = false;
    }
}

void Integration_Manager::start() {
    if (Instance.get() != this) return;
    delegateHistory.clear();
    engine::Store& store = engine::Services::of(world()).store();
    // The store keeps the listener, which may outlast this component, so it captures a handle that
    // can be tested instead of a bare `this`.
    engine::Ref<Integration_Manager> self = this;
    // Installed before restore() is called, so that payments it brings back have a receiver.
    store.set_listener([self](const engine::Purchase& p) {
        if (self) self->Deliver(p);
    });
    connected_ = true;
    _isInited = true;
    // Payments completed in an earlier run (or while the game was killed) and not yet granted
    // and finished come back now.
    store.restore();
}

void Integration_Manager::Purchase(std::string SKU) {
    // The menu's buttons name our own products by their settings keys.
    const purchases::Product own = purchases::own_product(settings_of(world()), SKU);
    // An empty identifier means SKU is none of our settings keys. "remove_ads" is requested under
    // its configured identifier and its own kind, while "weapon_2" falls through and is requested
    // as written.
    if (!own.id.empty()) {
        Request(own.id, own.kind, "");
        return;
    }
    Request(SKU, engine::ProductKind::NonConsumable, "");
}

// SKU is used as the store identifier directly; settings keys are not translated here as they are
// in Purchase.
void Integration_Manager::consume(std::string SKU) {
    Request(SKU, engine::ProductKind::Consumable, "");
}

// The payload comes back in the delivered purchase and reaches write_grant, so the weapon of an
// upgrade need not be remembered here.
void Integration_Manager::Request(const std::string& product, engine::ProductKind kind,
                                  const std::string& payload) {
    info("purchase requested: " + (product.empty() ? std::string("(no product)") : product));
    engine::Services::of(world()).store().purchase({product, kind, payload});
}

void Integration_Manager::Deliver(const engine::Purchase& p) {
    delegateHistory.push_back(std::string(engine::to_string(p.state)) + " " + p.product);
    switch (p.state) {
        // No order record is written for a pending payment, so the same order is still new when it
        // completes.
        case engine::PurchaseState::Pending:
            info("purchase pending: " + p.product + " order " + p.order_id +
                 " (nothing granted until it completes)");
            return;
        case engine::PurchaseState::Failed:
        case engine::PurchaseState::Cancelled:
            info("purchase " + std::string(engine::to_string(p.state)) + ": " + p.product +
                 (p.message.empty() ? "" : " (" + p.message + ")"));
            managers::call(world(), "Weapon_Purchase", "Msg_Failed");
            return;
        case engine::PurchaseState::Completed:
            grant(p);
            return;
    }
}

// The order of steps matters: look for the record, save grant and record together, tell the store,
// then update the screens. Finishing the order before the commit could lose a paid item if the run
// ended in between.
void Integration_Manager::grant(const engine::Purchase& p) {
    engine::Prefs& store = prefs();
    engine::Store& service = engine::Services::of(world()).store();
    // The identifier is what makes a redelivery recognisable; without one, the same payment could
    // be granted repeatedly.
    if (p.order_id.empty()) {
        engine::log::error("purchase of " + p.product +
                           " completed without an order identifier: not granted");
        return;
    }
    const std::string record = purchases::order_key(p.order_id);
    if (store.has_key(record)) {
        // Granted before (a redelivery, or a run that ended before the store was told).
        ++redeliveries;
        info("order " + p.order_id + " (" + p.product + ") was granted already");
        // Without persistent preferences the record lasts only for this run, so the order stays
        // open for a run that can save it.
        if (store.persistent()) service.finish(p.order_id);
        return;
    }
    const purchases::Grant grant = purchases::grant_for(settings_of(world()), p.product);
    if (grant.operation == purchases::Operation::None) {
        // Left with the store: a version that knows the product grants it.
        engine::log::error("order " + p.order_id + ": no grant for product \"" + p.product +
                           "\"; left with the store");
        return;
    }
    // Declared outside the block so the result outlives the transaction, which is closed before
    // the store or any screen is called.
    bool saved = false;
    {
        engine::Prefs::Transaction transaction(store);
        purchases::write_grant(store, grant, p.payload);
        // Part of the same commit as the grant: a record saved alone would block an item never
        // given, and a grant saved alone would be given again on redelivery.
        store.set_string(record, p.product);
        saved = transaction.commit();
    }
    if (!saved) {
        engine::log::error("order " + p.order_id + " (" + p.product +
                           ") could not be saved: not granted, the store will deliver it again");
        return;
    }
    ++granted;
    info("order " + p.order_id + " granted: " + p.product);
    if (store.persistent()) {
        service.finish(p.order_id);
    } else {
        info("order " + p.order_id + ": progress cannot be saved in this run, the store keeps the order");
    }
    // Show it. The saved state is already complete; these only bring the screens up to date.
    if (grant.menu) {
        managers::call(world(), "Main", grant.menu);
        // The comparison is by text, since `menu` is a plain character pointer.
        if (grant.menu == std::string_view("RA_DISABLE")) ads::request(world(), "HideAllBannerAds");
    }
    if (const char* operation = operation_name(grant.operation)) {
        // The all-weapons grant has an empty name, so its method is called without an argument. A
        // whole-game product such as "Ads Removed" reaches the armory too, after the menu.
        if (grant.operation == purchases::Operation::Purchase_All_Weapons) {
            managers::call(world(), "Weapon_Purchase", operation);
        } else {
            managers::call(world(), "Weapon_Purchase", operation, grant.name);
        }
    }
}

namespace purchases {

// "AK-9 Rifle" is requested as the non-consumable "weapon_4". The item name goes along as payload,
// though write_grant reads the payload just for upgrades.
void Call_InApp(const std::string& W_Name) {
    if (!Integration_Manager::Instance) {
        engine::log::warn("no purchase integration in this run: " + W_Name + " cannot be bought");
        return;
    }
    const Product product = product_for(W_Name);
    Integration_Manager::Instance->Request(product.id, product.kind, W_Name);
}

// The weapon travels as payload and add_upgrade_step raises its keys once the payment completes.
// With no live integration the call does nothing.
void request_upgrade(engine::World& world, const std::string& weapon) {
    if (!Integration_Manager::Instance) return;
    const Product product = own_product(settings_of(world), "weapon_upgrade");
    Integration_Manager::Instance->Request(product.id, product.kind, weapon);
}

}  // namespace purchases
