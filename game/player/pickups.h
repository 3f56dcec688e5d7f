#pragma once
// Pickups lying in a level: when an object tagged "Player" walks into one's
// trigger it adds to the player's inventory, plays the inventory's pickup
// sound and is gone. The player is the one set on it, else the object named
// "playerController" found at its first frame; the rig is named
// "PlayerController", so when neither gives an inventory the one of the
// player who walked in is taken (an unset pickup would otherwise take nothing).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

class weaponselector;

class Pickup : public engine::Component {
  public:
    engine::Ref<engine::GameObject> player;

    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    static void reflect(engine::TypeBuilder<Pickup>& t);

  protected:
    // What this pickup adds; false when it could not (then it stays in the level).
    virtual bool give(weaponselector& inventory) = 0;

  private:
    engine::Ref<weaponselector> inventory_;
    bool taken_ = false;
};

// An ammunition clip for inventory slot `weaponNumber`.
class TriggerClip : public Pickup {
  public:
    int32_t weaponNumber = 0;
    int32_t ammo = 0;
    static void reflect(engine::TypeBuilder<TriggerClip>& t);

  protected:
    bool give(weaponselector& inventory) override;
};

// A weapon: inventory slot `weaponNumber` becomes carried.
class TriggerWeapon : public Pickup {
  public:
    int32_t weaponNumber = 0;
    static void reflect(engine::TypeBuilder<TriggerWeapon>& t);

  protected:
    bool give(weaponselector& inventory) override;
};

// One grenade more.
class grenadepickup : public Pickup {
  public:
    static void reflect(engine::TypeBuilder<grenadepickup>& t);

  protected:
    bool give(weaponselector& inventory) override;
};
