/*
 * Turns the contact manifolds Bullet leaves after a step into callbacks on components. gather()
 * flattens the manifolds into raw_, sorts them by collider pair and folds each pair into one Touch
 * in now_. deliver() then walks now_ beside the previous step's before_ and tells both sides of a
 * pair that it began or, for triggers, that it lasts or has ended. The two take turns: deliver()
 * swaps the lists, and the next gather() clears what was left in now_. Touches hold Refs, which
 * are resolved again between callbacks because a callback may destroy either collider.
 */
#include "engine/physics/contacts.h"

#include <algorithm>
#include <array>

#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// Bullet keeps contact points a little before surfaces meet; closer than this counts as touching.
constexpr float kTouchDistance = 0.01f;

// Switched on, not destroyed, and its object not on its way out.
bool alive(const Collider* c) {
    // The physics pointer is set while a collider is registered and cleared by
    // PhysicsWorld::remove(), so null here means switched off.
    return c && !c->is_destroyed() && Access::physics(*c) && !doomed(c->game_object());
}

// Orders pairs by the first key, then the second: (1, 9) comes before (2, 3). The sort in gather()
// and the merge in deliver() must share this order, or pairs would be matched wrongly between
// steps.
bool before(uint64_t a0, uint64_t b0, uint64_t a1, uint64_t b1) {
    return a0 != a1 ? a0 < a1 : b0 < b1;
}

}  // namespace

void PhysicsWorld::Contacts::gather(btCollisionDispatcher& dispatcher) {
    raw_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int count = manifold->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        if (!tag_of(o0) || !tag_of(o1)) continue;
        for (int i = 0; i < count; ++i) {
            const btManifoldPoint& p = manifold->getContactPoint(i);
            // For a body of several parts the point's index picks the compound child, so the
            // collider is looked up for each point and not once per manifold.
            Collider* c0 = collider_at(o0, p.m_index0);
            Collider* c1 = collider_at(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->is_trigger() || c1->is_trigger();
            const float separation = p.getDistance();
            // Bullet's distance is positive while there is still a gap. A gap of 0.005 counts as a
            // touch between two solid colliders but not when one is a trigger, which needs the
            // shapes to meet.
            if (separation > (trigger ? 0.0f : kTouchDistance)) continue;
            // Bullet's normal points from body 1 toward body 0.
            Vec3 normal = to_vec(p.m_normalWorldOnB);
            const Vec3 point = to_vec((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
            uint64_t k0 = key_of(*c0);
            uint64_t k1 = key_of(*c1);
            // Puts the smaller key first, so that the same two colliders make the same pair
            // whichever way round Bullet lists them. The normal turns with the swap and keeps
            // pointing from b toward a.
            if (k0 > k1) {
                std::swap(c0, c1);
                std::swap(k0, k1);
                normal = -normal;
            }
            raw_.push_back({k0, k1, c0, c1, trigger, point, normal, separation});
            if (trigger) break;  // one point is enough to say they overlap
        }
    }
    // Brings the points of one pair side by side even when they come from different manifolds;
    // being stable, it keeps Bullet's order within a pair.
    std::stable_sort(raw_.begin(), raw_.end(),
                     [](const Raw& x, const Raw& y) { return before(x.key_a, x.key_b, y.key_a, y.key_b); });
    now_.clear();
    points_.clear();
    // Each round folds the run [i, j) of equal keys into one Touch. With solid pairs P, P, Q in
    // raw_, P gets first 0 and count 2, and Q gets first 2 and count 1. Trigger pairs store no
    // points and end up with count 0.
    for (size_t i = 0; i < raw_.size();) {
        size_t j = i;
        while (j < raw_.size() && raw_[j].key_a == raw_[i].key_a && raw_[j].key_b == raw_[i].key_b) ++j;
        Touch t;
        t.key_a = raw_[i].key_a;
        t.key_b = raw_[i].key_b;
        t.a = Ref<Collider>(raw_[i].a);
        t.b = Ref<Collider>(raw_[i].b);
        t.trigger = raw_[i].trigger;
        t.first = static_cast<uint32_t>(points_.size());
        if (!t.trigger) {
            for (size_t k = i; k < j; ++k) {
                points_.push_back({raw_[k].point, raw_[k].normal, raw_[k].separation, raw_[k].a, raw_[k].b});
            }
        }
        t.count = static_cast<uint32_t>(points_.size()) - t.first;
        now_.push_back(std::move(t));
        i = j;
    }
}

void PhysicsWorld::Contacts::deliver() {
    // These point into before_ and now_, so neither list may change until the swap at the end.
    std::vector<const Touch*> exits, enters, stays;
    size_t i = 0, j = 0;
    // Merges two sorted lists without duplicates. With P, Q in before_ and Q, R in now_, P goes to
    // exits, Q to stays and R to enters.
    while (i < before_.size() || j < now_.size()) {
        if (j == now_.size() || (i < before_.size() &&
                                 before(before_[i].key_a, before_[i].key_b, now_[j].key_a, now_[j].key_b))) {
            exits.push_back(&before_[i++]);
        } else if (i == before_.size() ||
                   before(now_[j].key_a, now_[j].key_b, before_[i].key_a, before_[i].key_b)) {
            enters.push_back(&now_[j++]);
        } else {
            stays.push_back(&now_[j]);
            ++i;
            ++j;
        }
    }
    // gather() has already refilled points_, so first and count of a touch from before_ no longer
    // mean anything. Exits must not read contact points.
    for (const Touch* t : exits) {
        if (t->trigger) trigger_event(Event::Exit, *t);
    }
    for (const Touch* t : enters) {
        if (t->trigger) {
            trigger_event(Event::Enter, *t);
        } else {
            collision_enter(*t);
        }
    }
    for (const Touch* t : stays) {
        if (t->trigger) trigger_event(Event::Stay, *t);
    }
    before_.swap(now_);
}

template <class Call>
void PhysicsWorld::Contacts::call_components(Collider& self, const Ref<Collider>& self_ref,
                                             const Ref<Collider>& other_ref, bool other_may_be_gone,
                                             const char* name, Call&& call) {
    // Both the collider's object and, when it is a part of one, the body's object hear of it.
    std::array<GameObject*, 2> targets{&self.game_object(), nullptr};
    // The body's object is added only when it differs from the collider's, or its components would
    // be called twice.
    if (RigidBody* body = Access::owner(self); body && &body->game_object() != targets[0]) {
        targets[1] = &body->game_object();
    }
    for (GameObject* target : targets) {
        if (!target) continue;
        // Works on a copy made of Refs, since a callback may add or remove components and disturb
        // the object's own list.
        std::vector<Ref<Component>> components;
        components.reserve(target->components().size());
        for (const auto& c : target->components()) components.emplace_back(c.get());
        for (const Ref<Component>& ref : components) {
            // A callback may switch off or destroy either side: look again before each call.
            Collider* s = self_ref.get();
            Collider* o = other_ref.get();
            if (!alive(s) || !o || (!other_may_be_gone && !alive(o))) return;
            Component* c = ref.get();
            if (!c || !c->is_active_and_enabled()) continue;
            physics_.world_.guarded(c, name, [&] { call(*c, *o); });
        }
    }
}

void PhysicsWorld::Contacts::trigger_event(Event event, const Touch& touch) {
    // If either collider no longer exists the event is dropped, exits included, as there is
    // nothing left to pass to the callback.
    Collider* a = touch.a.get();
    Collider* b = touch.b.get();
    if (!a || !b) return;
    // On the way out the other side may already be switched off; that is often why it left.
    const bool leaving = event == Event::Exit;
    const char* name = event == Event::Enter  ? "on_trigger_enter"
                       : event == Event::Stay ? "on_trigger_stay"
                                              : "on_trigger_exit";
    auto call = [event](Component& c, Collider& other) {
        switch (event) {
            case Event::Enter:
                c.on_trigger_enter(other);
                break;
            case Event::Stay:
                c.on_trigger_stay(other);
                break;
            case Event::Exit:
                c.on_trigger_exit(other);
                break;
        }
    };
    call_components(*a, touch.a, touch.b, leaving, name, call);
    // The callbacks on a's side may have destroyed b, so its Ref is resolved again before b is
    // used.
    if (Collider* b_now = touch.b.get()) call_components(*b_now, touch.b, touch.a, leaving, name, call);
}

Vec3 PhysicsWorld::Contacts::velocity_of(const Collider& c) const {
    // After the step the solver has already changed a body's velocity, so the impact speed has to
    // come from the value saved before it.
    if (const RigidBody* body = Access::owner(c)) return Access::velocity_before_step(*body);
    // A collider that does not join bodies is taken to be a CharacterController. Another collider
    // type that answers false would make this cast invalid.
    if (!Access::joins_bodies(c)) return static_cast<const CharacterController&>(c).velocity();
    return Vec3(0);
}

void PhysicsWorld::Contacts::collision_enter(const Touch& touch) {
    Collider* a = touch.a.get();
    Collider* b = touch.b.get();
    if (!a || !b) return;
    // Both sides' reports are made before either is called, from the state the step left.
    Collision to_a{b, Access::owner(*b), &b->game_object(), velocity_of(*a) - velocity_of(*b), {}};
    // The same impact seen from b: with a moving at 5 along x and b at 2, a's report says 3 and
    // b's says -3.
    Collision to_b{a, Access::owner(*a), &a->game_object(), -to_a.relative_velocity, {}};
    for (uint32_t k = touch.first; k < touch.first + touch.count; ++k) {
        const ContactPoint& p = points_[k];
        to_a.contacts.push_back(p);
        // The stored normal points toward a. For b it is reversed, and the two colliders change
        // places.
        to_b.contacts.push_back({p.point, -p.normal, p.separation, p.other_collider, p.this_collider});
    }
    auto call_a = [&to_a](Component& c, Collider&) { c.on_collision_enter(to_a); };
    auto call_b = [&to_b](Component& c, Collider&) { c.on_collision_enter(to_b); };
    call_components(*a, touch.a, touch.b, false, "on_collision_enter", call_a);
    if (Collider* b_now = touch.b.get())
        call_components(*b_now, touch.b, touch.a, false, "on_collision_enter", call_b);
}

}  // namespace engine
