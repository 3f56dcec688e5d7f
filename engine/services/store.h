#pragma once
// The in-app purchase service: products bought with real money.
//
// The rules the game relies on, which any real store keeps too:
// - A request opens the platform's own payment screen; its outcome comes later
//   through the listener: completed, pending (the payment is still being made:
//   grant nothing yet), failed or cancelled.
// - Every completed payment carries an order identifier unique to it.
// - A completed payment stays "unfinished" until the game calls finish() for
//   its order (consume for a consumable, acknowledge for a non-consumable).
//   Until then the store may deliver it again, any number of times: after a
//   restart (restore()), twice in a row, or late. The game must grant each
//   order once, and call finish() only after the grant is saved.
//
// Desktop and tests use SandboxStore (sandbox.h). On Android the platform's
// billing client plugs in behind this interface: purchase() launches its
// billing flow, its purchase-updated callback (posted to the main thread, read
// in step()) becomes deliveries here, restore() is its query of purchases
// not yet acknowledged, finish() its consume or acknowledge.
#include <functional>
#include <string>

namespace engine {

enum class ProductKind { Consumable, NonConsumable };

enum class PurchaseState { Completed, Pending, Failed, Cancelled };
std::string_view to_string(PurchaseState state);

struct PurchaseRequest {
    std::string product;
    ProductKind kind = ProductKind::NonConsumable;
    // Returned with the outcome: what the game needs to grant it later (the
    // store keeps it with the order, so a late delivery still knows it).
    std::string payload;
};

struct Purchase {
    PurchaseState state = PurchaseState::Failed;
    std::string product;
    ProductKind kind = ProductKind::NonConsumable;
    std::string order_id;  // set for completed (and pending) payments
    std::string payload;
    std::string message;  // why, for failed ones
};

class Store {
  public:
    using Listener = std::function<void(const Purchase&)>;
    virtual ~Store() = default;

    virtual void set_listener(Listener listener) = 0;
    virtual void purchase(const PurchaseRequest& request) = 0;
    // Redelivers every completed payment whose order is not finished.
    virtual void restore() = 0;
    // Consume / acknowledge: the order is not delivered again.
    virtual void finish(const std::string& order_id) = 0;
    // The product's price as the store shows it; empty when it does not know the product.
    virtual std::string price(const std::string& product) const = 0;
};

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

// Whether the device has a network (on Android: its connectivity manager).
class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual NetworkReachability reachability() const = 0;
};

}  // namespace engine
