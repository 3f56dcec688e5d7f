#pragma once
// The player rig of player_scene.h carrying one weapon in its only inventory
// slot, the way the game scene has it: the weapon component and its clip player
// on the slot object, the hit resolver on the camera, a weapon camera, and
// a melee object and a grenade hand under the slot. Clips and impact effects
// are made in code; targets record the damage they take.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/clip_player.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "game/player/weapons/generic_shooter.h"
#include "game/player/weapons/melee_weapon.h"
#include "game/player/weapons/raycastfire.h"
#include "player_scene.h"

namespace test {

// Anything that can be shot: writes down the float damage it is sent.
class DamageProbe : public engine::Component {
  public:
    std::vector<float> taken;
    void Damage(float amount) { taken.push_back(amount); }
    static void reflect(engine::TypeBuilder<DamageProbe>& t) { t.method("Damage", &DamageProbe::Damage); }
};

// Writes down "throwstuff" (the grenade hand's cue).
class ThrowProbe : public engine::Component {
  public:
    int throws = 0;
    void throwstuff() { ++throws; }
    static void reflect(engine::TypeBuilder<ThrowProbe>& t) { t.method("throwstuff", &ThrowProbe::throwstuff); }
};

inline engine::Asset<engine::AnimationClip> make_clip(const std::string& name, float length) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    return {"test/" + name, clip};
}

// A template whose root is named `name`: an impact effect or a tracer.
inline engine::Asset<engine::Template> make_template(const std::string& name, bool line = false) {
    auto t = std::make_shared<engine::Template>(name);
    if (line) t->root().add_component<engine::LineRenderer>();
    return {"test/" + name, t};
}

// Names of the impact templates, one per field of the resolver.
inline const char* const kImpactNames[] = {"impactnormal", "impactconcrete", "impactwood",
                                           "impactblood",  "impactwater",    "impactmetal",
                                           "impactglass",  "impactmelee",    "impactnodecal"};

struct WeaponScene : PlayerScene {
    weaponselector* inventory = nullptr;
    GameObject* slot = nullptr;
    raycastfire* resolver = nullptr;
    engine::Camera* main_view = nullptr;
    engine::Camera* weapon_view = nullptr;
    engine::ClipPlayer* clips = nullptr;
    GameObject* melee = nullptr;
    GameObject* grenade_hand = nullptr;

    WeaponScene() {
        engine::Registry::instance().add<DamageProbe>("DamageProbe");
        engine::Registry::instance().add<ThrowProbe>("ThrowProbe");
        ground();
        build(Vec3(0));
        main_view = &camera->add_component<engine::Camera>();
        main_view->field_of_view = 65;
        weapon_view = &object("WeaponCamera", Vec3(0), camera).add_component<engine::Camera>();
        weapon_view->field_of_view = 32;
        resolver = &camera->add_component<raycastfire>();
        resolver->mask.bits = ~(1u << 8);  // everything but the player's layer
        resolver->lineprefab = make_template("tracer", true);
        auto* fields = &engine::Registry::instance().info<raycastfire>();
        for (const char* name : kImpactNames) {
            auto* f = fields->find_field(name);
            *static_cast<engine::Asset<engine::Template>*>(f->address(resolver)) = make_template(name);
        }
    }

    // The weapon of class W in the inventory's one slot, set up and brought up as the inventory does.
    template <class W = genericShooter>
    W& arm(float fire_length = 0.22f, float reload_length = 1.0f) {
        world.begin_batch();
        inventory = &add_inventory({"SMG"});
        slot = inventory->Weapons[0].get();
        slot->set_parent(camera, false);
        clips = &slot->add_component<engine::ClipPlayer>();
        W& w = slot->add_component<W>();
        w.fireAnim = make_clip("fire", fire_length);
        w.reloadAnim = make_clip("reload", reload_length);
        w.readyAnim = make_clip("ready", 0.1f);
        w.hideAnim = make_clip("hide", 0.1f);
        w.rayfirer = camera;
        w.player = player;
        w.recoilCamera = camera;
        w.weaponcamera = weapon_view;
        w.normalposition = Vec3(0.1f, -0.1f, 0.3f);
        w.aimposition = Vec3(0, -0.05f, 0.25f);
        w.retractPos = Vec3(0.1f, -0.6f, 0.3f);
        w.muzzle = &object("Flash", Vec3(0), slot);
        w.muzzle->set_active(false);

        melee = &object("Melee", Vec3(0), slot);
        melee->set_active(false);
        auto& melee_clips = melee->add_component<engine::ClipPlayer>();
        melee_clips.clip = make_clip("strike", 0.5f);
        melee_clips.play_automatically = false;
        auto& knife = melee->add_component<meleeWeapon>();
        knife.rayfirer = camera;
        knife.attackAnims = {make_clip("stab", 0.4f)};
        w.meleeweapon = melee;

        grenade_hand = &object("Grenade_Hand", Vec3(0), slot);
        grenade_hand->set_active(false);
        grenade_hand->add_component<engine::ClipPlayer>().clip = make_clip("throw", 0.8f);
        grenade_hand->add_component<ThrowProbe>();
        w.grenadethrower = grenade_hand;
        world.end_batch();
        steps(40);  // the select routine brings the slot up after 0.5 s; the ready clip ends
        return w;
    }

    // A target standing `distance` metres ahead of the eyes, tagged `tag`.
    DamageProbe& target(float distance, const std::string& tag = "Untagged", const std::string& name = "Target") {
        engine::BoxCollider& b = box(name, Vec3(0, 1.75f, distance), Vec3(2, 2, 0.5f), 2);
        b.game_object().set_tag(tag);
        return b.game_object().add_component<DamageProbe>();
    }

    int count_named(const std::string& name) const {
        int n = 0;
        world.visit_active([&](GameObject& o) { n += o.name() == name; });
        return n;
    }
};

}  // namespace test
