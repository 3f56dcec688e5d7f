/*
 * Builds the scene object for one pickup: a trigger box at the given place, the component that
 * hands the item over, and the model as a child. The place's kind picks both component and model.
 * Ammunition and weapons are written as slot numbers looked up in the rig's inventory list, so a
 * change in that list's order changes what is written here.
 */
#include "tools/levelgen/pickups.h"

#include <stdexcept>

#include "tools/levelgen/geometry.h"
#include "tools/levelgen/meshes.h"
#include "tools/levelgen/rig.h"

namespace levelgen {

namespace {

// The index found is what the components store as weaponNumber. An unknown item throws rather than
// yielding a wrong slot.
int slot_of(const std::string& item) {
    const auto& slots = inventory_slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].item == item) return static_cast<int>(i);
    }
    throw std::logic_error("levelgen: a pickup names " + item + ", which is no inventory slot");
}

J renderer(const std::string& mesh, const char* material, const J& tint) {
    J r = J::object();
    r["mesh"] = mesh;
    r["material"] = material;
    // A null tint leaves the key out altogether instead of writing a null colour.
    if (!tint.is_null()) r["color"] = tint;
    return r;
}

}  // namespace

Obj pickup(const std::string& name, const PickupPlace& place) {
    Obj p(name);
    // Default layer: the player's shots and the soldiers' bullets pass through triggers anyway,
    // and the model is small enough not to matter as cover.
    p.pos(place.at);
    J trigger = J::object();
    trigger["size"] = vec({1.2, 1.6, 1.2});
    // Half the height of 1.6, so the box reaches from the pickup's origin up to 1.6.
    trigger["center"] = vec({0, 0.8, 0});
    trigger["is_trigger"] = true;
    p.comp("BoxCollider", trigger);
    switch (place.kind) {
        case PickupPlace::Ammo: {
            J clip = J::object();
            clip["weaponNumber"] = slot_of(place.item);
            clip["ammo"] = place.rounds;
            p.comp("TriggerClip", clip);
            p.child(Obj("Model").scale({0.8, 0.8, 0.8}).comp(
                "MeshRenderer", renderer(mesh::kAmmoBox, mat::kSteel, color(0.85, 0.9, 0.75))));
            break;
        }
        case PickupPlace::Weapon: {
            const int slot = slot_of(place.item);
            p.comp("TriggerWeapon", {{"weaponNumber", slot}});
            // The weapon lies on a crate lid, at a height the eye finds.
            p.child(Obj("Crate").scale({0.6, 0.5, 0.6}).comp("MeshRenderer",
                                                             renderer(mesh::kCrate, mat::kWood, J())));
            // The mesh follows the slot's kind, the same choice the rig makes for that slot's view
            // model.
            p.child(Obj("Model").pos({0, 0.62, 0}).rot({0, 60, 90}).scale({1.3, 1.3, 1.3}).comp(
                "MeshRenderer", renderer(weapon_mesh(inventory_slots()[static_cast<size_t>(slot)].kind),
                                         mat::kSteel, J())));
            break;
        }
        case PickupPlace::Grenade:
            p.comp("grenadepickup");
            p.child(Obj("Model").scale({0.5, 0.5, 0.5}).comp(
                "MeshRenderer", renderer(mesh::kCrate, mat::kWood, color(0.55, 0.62, 0.4))));
            break;
    }
    return p;
}

}  // namespace levelgen
