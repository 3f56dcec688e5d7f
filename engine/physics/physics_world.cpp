#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/contacts.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// Two touching surfaces take the average of their friction and of their bounciness,
// so that a bouncy ball bounces off a plain floor.
btScalar average_friction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) / 2;
}
btScalar average_restitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) / 2;
}

// The layer matrix and ignored pairs for the parts of a body, which the broad phase sees as one.
bool child_shapes_may_touch(const btCollisionShape* a, const btCollisionShape* b) {
    Collider* ca = collider_of_shape(a);
    Collider* cb = collider_of_shape(b);
    // Shapes with no collider behind them are let through, and so are colliders that are not
    // registered: there are no rules to look up for them.
    if (!ca || !cb) return true;
    const PhysicsWorld* physics = Access::physics(*ca);
    return !physics || physics->may_collide(*ca, *cb);
}

bool is_character(const Collider& c) {
    return !Access::joins_bodies(c);
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const ObjectTag* ta = tag_of(static_cast<const btCollisionObject*>(a->m_clientObject));
    const ObjectTag* tb = tag_of(static_cast<const btCollisionObject*>(b->m_clientObject));
    // An object without a tag has no component behind it and pairs with nothing.
    if (!ta || !tb) return false;
    return physics_.pair_allowed(*ta, *tb);
}

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), bt_(std::make_unique<Bullet>(*this)), contacts_(std::make_unique<Contacts>(*this)) {
    std::fill(std::begin(layer_collides_), std::end(layer_collides_), 0xffffffffu);
    gCalculateCombinedFrictionCallback = &average_friction;
    gCalculateCombinedRestitutionCallback = &average_restitution;
    gCompoundChildShapePairCallback = &child_shapes_may_touch;
    gCompoundCompoundChildShapePairCallback = &child_shapes_may_touch;
    bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
    bt_->world.setGravity(to_bt(gravity_));
    // Every overlap is undone by moving the body, never by giving it speed: a body placed
    // inside something (a landing grenade inside the player's capsule and the floor) comes to
    // rest against it instead of being thrown off at a speed set by how deep it started, which
    // made where it ended up a matter of rounding. By default Bullet does so only past 4 cm deep.
    bt_->world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    // Static colliders only move when their transform does, and then we update them ourselves.
    bt_->world.setForceUpdateAllAabbs(false);
    bt_->query_object.setCollisionShape(&bt_->query_sphere);
    fixed_step_ = world.time().fixed_delta_time;
    hook_ = world.add_hook(Phase::Physics, [this] { step(world_.time().fixed_delta_time); });
    // A scene's colliders are built as it finishes loading, not by the first query or step of
    // its first frame: building the map's hundreds of them made that frame hundreds of times
    // longer than the next.
    loaded_hook_ = world.add_hook(Phase::SceneLoaded, [this] {
        flush();
        settle();
    });
}

PhysicsWorld::~PhysicsWorld() {
    world_.remove_hook(hook_);
    world_.remove_hook(loaded_hook_);
    // Components normally leave before the world goes; whatever is left is taken out of Bullet first.
    for (RigidBody* b : std::vector<RigidBody*>(bodies_)) remove(*b);
    for (Collider* c : std::vector<Collider*>(colliders_)) remove(*c);
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet_world() {
    return bt_->world;
}

void PhysicsWorld::set_gravity(const Vec3& gravity) {
    gravity_ = gravity;
    bt_->world.setGravity(to_bt(gravity));
    // Each Bullet body has a gravity of its own, and Bullet's world setter passes over sleeping
    // bodies, so it is set here on each built body that uses gravity.
    for (RigidBody* b : bodies_) {
        if (b->body_ && b->use_gravity_) b->body_->setGravity(to_bt(gravity));
    }
}

// ---------------------------------------------------------------- layers and pairs

void PhysicsWorld::ignore_layer_collision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::error("physics: layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " must be in 0..31");
        return;
    }
    // may_collide() reads only the row of its first collider, so both rows must change together.
    // Ignoring layers 2 and 5 clears bit 5 in row 2 and bit 2 in row 5.
    if (ignore) {
        layer_collides_[a] &= ~(1u << b);
        layer_collides_[b] &= ~(1u << a);
    } else {
        layer_collides_[a] |= 1u << b;
        layer_collides_[b] |= 1u << a;
    }
    // Existing pairs were allowed under the old matrix.
    flush();
    // Standalone colliders are refreshed through their own object; those that are part of a body
    // are covered by the loop over bodies below.
    for (Collider* c : colliders_) {
        if (c->object_ && c->object_->getBroadphaseHandle()) refresh_pairs(*c->object_);
    }
    for (RigidBody* body : bodies_) {
        if (body->in_world_) refresh_pairs(*body->body_);
    }
}

bool PhysicsWorld::layer_collision_ignored(int a, int b) const {
    // Layers outside the range count as not ignored, without an error.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !(layer_collides_[a] & (1u << b));
}

bool PhysicsWorld::collision_ignored(const Collider& a, const Collider& b) const {
    // Compares handle index and generation instead of pointers, so a new collider in a reused slot
    // is not mistaken for an ignored one that is gone.
    auto names = [](const Collider& x, const Collider& y) {
        const detail::HandleId id = y.handle_id();
        return std::any_of(x.ignored_.begin(), x.ignored_.end(), [&](const Ref<Collider>& r) {
            return r.id().index == id.index && r.id().generation == id.generation;
        });
    };
    // ignore_collision() writes the entry on one side only, so both lists have to be searched.
    return names(a, b) || names(b, a);
}

bool PhysicsWorld::may_collide(const Collider& a, const Collider& b) const {
    const int la = a.game_object().layer();
    const int lb = b.game_object().layer();
    // The layer is used as an array index and as a shift, so it must be in 0..31.
    if (!(layer_collides_[la] & (1u << lb))) return false;
    // Most colliders can skip the handle search: with both lists empty there is nothing to find.
    return (a.ignored_.empty() && b.ignored_.empty()) || !collision_ignored(a, b);
}

void PhysicsWorld::ignore_collision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) return;
    flush();
    // The object that stands for a collider in the broad phase: its own, or that of the body it is
    // part of. Null when neither is in the world.
    auto proxy_of = [](Collider& c) -> btCollisionObject* {
        if (c.object_ && c.object_->getBroadphaseHandle()) return c.object_.get();
        if (c.body_ && c.body_->in_world_) return c.body_->body_.get();
        return nullptr;
    };
    if (ignore) {
        if (collision_ignored(a, b)) return;
        // Partners that are gone leave empty handles; drop them so a long-lived collider's list
        // does not grow with every short-lived one it ever ignored.
        std::erase_if(a.ignored_, [](const Ref<Collider>& r) { return r.empty(); });
        a.ignored_.emplace_back(&b);
        btCollisionObject* oa = proxy_of(a);
        btCollisionObject* ob = proxy_of(b);
        if (oa && ob) {
            bt_->world.getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(),
                                                             ob->getBroadphaseHandle(), &bt_->dispatcher);
        }
        return;
    }
    auto forget = [](Collider& x, const Collider& y) {
        const detail::HandleId id = y.handle_id();
        std::erase_if(x.ignored_, [&](const Ref<Collider>& r) {
            return r.empty() || (r.id().index == id.index && r.id().generation == id.generation);
        });
    };
    // The entry may sit on either side, depending on the argument order when it was made.
    forget(a, b);
    forget(b, a);
    // The broad phase only finds pairs again when something moves or is added.
    if (btCollisionObject* oa = proxy_of(a)) refresh_pairs(*oa);
}

bool PhysicsWorld::pair_allowed(const ObjectTag& a, const ObjectTag& b) const {
    const bool trigger_a = a.collider && Access::trigger(*a.collider);
    const bool trigger_b = b.collider && Access::trigger(*b.collider);
    if (trigger_a || trigger_b) {
        // A trigger notices what moves; static things in a static trigger say nothing.
        if (!a.mover && !b.mover) return false;
    } else if (!a.dynamic && !b.dynamic) {
        // Two solid objects need a dynamic one between them. A kinematic body or a character makes
        // no pair with a static wall, as the solver could move neither.
        return false;
    }
    // A trigger riding a body does not report that body.
    if (a.collider && b.body && a.collider->owner_body_ == b.body) return false;
    if (b.collider && a.body && b.collider->owner_body_ == a.body) return false;
    // A body counts as one object here, so one permitted combination of colliders is enough to
    // keep the pair. child_shapes_may_touch() then sorts out the single parts.
    return any_collider(
        a, [&](Collider& ca) { return any_collider(b, [&](Collider& cb) { return may_collide(ca, cb); }); });
}

void PhysicsWorld::refresh_pairs(btCollisionObject& object) {
    // Makes the broad phase forget the object's cached pairs and ask the filter about them again.
    // An object without a handle is not in the broad phase and has no pairs.
    if (object.getBroadphaseHandle()) bt_->world.refreshBroadphaseProxy(&object);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::mark(Collider& c) {
    // The flag keeps a collider from being queued twice, and remove() relies on it to know whether
    // the queue must be searched.
    if (c.pending_) return;
    c.pending_ = true;
    pending_colliders_.push_back(&c);
}

void PhysicsWorld::mark(RigidBody& b) {
    if (b.pending_) return;
    b.pending_ = true;
    pending_bodies_.push_back(&b);
}

void PhysicsWorld::add(Collider& c) {
    if (c.physics_) return;
    c.physics_ = this;
    // The slot is the index in colliders_, which lets remove() find the entry without a search.
    c.slot_ = static_cast<int32_t>(colliders_.size());
    colliders_.push_back(&c);
    c.rebuild_shape_ = true;
    // Nothing enters Bullet yet; that happens in the next flush().
    mark(c);
}

void PhysicsWorld::remove(Collider& c) {
    if (c.physics_ != this) return;
    // Must come before the shape is freed, because the Bullet object or the body's compound still
    // points at it.
    detach(c);
    c.shape_.reset();
    if (c.pending_) {
        std::erase(pending_colliders_, &c);
        c.pending_ = false;
    }
    // Fills the gap with the last entry: taking B out of A, B, C, D leaves A, D, C, with D's slot
    // set to 1. When c is itself the last, it is written over itself and then popped.
    Collider* last = colliders_.back();
    colliders_[c.slot_] = last;
    last->slot_ = c.slot_;
    colliders_.pop_back();
    c.slot_ = -1;
    c.physics_ = nullptr;
    c.owner_body_ = nullptr;
}

void PhysicsWorld::add(RigidBody& b) {
    if (b.physics_) return;
    b.physics_ = this;
    b.slot_ = static_cast<int32_t>(bodies_.size());
    b.fixed_step_ = fixed_step_;
    bodies_.push_back(&b);
    mark(b);
    // Colliders below it (static until now, or parts of a body further up) join it.
    for (Collider* c : colliders_) {
        // Takes in colliders on the body's own object as well as those below it. resolve() then
        // decides whether this body is the nearest one.
        if (&c->game_object() == &b.game_object() || c->game_object().is_child_of(b.game_object())) mark(*c);
    }
}

void PhysicsWorld::remove(RigidBody& b) {
    if (b.physics_ != this) return;
    // Bullet's world keeps a pointer to the body, so it is taken out before body_ is freed below.
    if (b.in_world_) bt_->world.removeRigidBody(b.body_.get());
    b.in_world_ = false;
    // Its colliders stay behind as static ones, or join a body further up.
    for (Collider* c : b.colliders_) {
        c->body_ = nullptr;
        // A body's parts are built convex, while a standalone mesh collider may use its triangles,
        // so the old shape cannot simply be kept.
        c->rebuild_shape_ = true;
        // Only queued. By the next flush() b.physics_ is null, so owner_of() passes this body over
        // and finds one further up, if there is one.
        mark(*c);
    }
    b.colliders_.clear();
    for (Collider* c : colliders_) {
        // Triggers and characters under the body are not in its collider list but still name it as
        // their owner, and that pointer would dangle.
        if (c->owner_body_ == &b) {
            c->owner_body_ = nullptr;
            mark(*c);
        }
    }
    // The Bullet body goes first, as it points to the motion state and the compound.
    b.body_.reset();
    b.motion_.reset();
    b.compound_.reset();
    if (b.pending_) {
        std::erase(pending_bodies_, &b);
        b.pending_ = false;
    }
    RigidBody* last = bodies_.back();
    bodies_[b.slot_] = last;
    last->slot_ = b.slot_;
    bodies_.pop_back();
    b.slot_ = -1;
    b.physics_ = nullptr;
}

// ---------------------------------------------------------------- building

void PhysicsWorld::flush() {
    const size_t built = pending_colliders_.size();
    // Colliders first: they tell their bodies to rebuild. A handful of rounds settles any order.
    for (int round = 0; round < 8 && (!pending_colliders_.empty() || !pending_bodies_.empty()); ++round) {
        // The queue is emptied by swapping before the loop, since resolving can add entries. When
        // a collider changes bodies, detach() marks the old body and resolve() the new one, and
        // both are rebuilt later in the same round.
        std::vector<Collider*> colliders;
        colliders.swap(pending_colliders_);
        for (Collider* c : colliders) {
            c->pending_ = false;
            resolve(*c);
        }
        std::vector<RigidBody*> bodies;
        bodies.swap(pending_bodies_);
        for (RigidBody* b : bodies) {
            b->pending_ = false;
            rebuild(*b);
        }
    }
    // A scene's worth of colliders inserted one by one leaves the broad phase's trees lopsided;
    // rebuilding them once keeps every later query fast.
    if (built >= 64) bt_->broadphase.optimize();
}

void PhysicsWorld::settle() {
    // The broad phase takes new objects into its tree of resting ones over its next two passes,
    // and the first contacts of the characters and bodies standing on the map build their pair
    // algorithms and manifolds: the first steps of a level cost that, several times a later step.
    // It is done here, at load: two passes, the tree rebalanced, then one collision pass.
    for (int pass = 0; pass < 2; ++pass) bt_->broadphase.calculateOverlappingPairs(&bt_->dispatcher);
    bt_->broadphase.optimize();
    bt_->world.performDiscreteCollisionDetection();
}

RigidBody* PhysicsWorld::owner_of(const GameObject& object) const {
    // Starts at the object itself and climbs, so the nearest body wins. Bodies that are not
    // registered with this world are passed over.
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const auto& component : o->components()) {
            auto* body = dynamic_cast<RigidBody*>(component.get());
            if (body && body->physics_ == this) return body;
        }
    }
    return nullptr;
}

namespace {

struct Frame {
    Vec3 position;
    Quat rotation;
};

// Where a collider's shape sits in the world: its object's placement moved by the centre offset.
Frame frame_of(const Collider& c, bool upright) {
    const Transform& t = c.transform();
    Frame f{t.position(), t.rotation()};
    // The centre is scaled first and then rotated: a centre of (1, 0, 0) at scale 2 on an object
    // turned 90 degrees about y moves the shape by (0, 0, -2).
    if (c.center() != Vec3(0)) f.position += f.rotation * (c.center() * t.lossy_scale());
    // Done after the offset, which therefore still follows the object's rotation while the shape
    // itself stays upright.
    if (upright) f.rotation = Quat(1, 0, 0, 0);
    return f;
}

}  // namespace

void PhysicsWorld::rebuild_shape(Collider& c, bool convex) {
    const Vec3 scale = c.transform().lossy_scale();
    // Frees the previous shape, so the collider must already be detached from Bullet. The result
    // may be null, as for a mesh with bad indices.
    c.shape_ = c.make_shape(scale, convex);
    // This pointer is how contacts on a compound child find their way back to the collider.
    if (c.shape_) c.shape_->setUserPointer(&c);
    // Records what the shape was built from, so that resolve() and push_transforms() can tell when
    // it is out of date.
    c.built_ = c.wanted(scale);
    c.built_convex_ = convex;
    c.rebuild_shape_ = false;
}

// Takes a collider out of Bullet: out of its body's compound or out of the world. Its shape stays.
void PhysicsWorld::detach(Collider& c) {
    if (c.body_) {
        RigidBody& b = *c.body_;
        if (b.body_ && c.shape_ && b.body_->getCollisionShape() == c.shape_.get()) {
            // Its shape was the body's own: the body leaves the world until it is rebuilt.
            if (b.in_world_) bt_->world.removeRigidBody(b.body_.get());
            b.in_world_ = false;
            // The body is given its compound instead, so that it does not keep pointing at a shape
            // the caller may be about to free.
            b.body_->setCollisionShape(b.compound_.get());
        }
        if (b.compound_ && c.shape_) b.compound_->removeChildShape(c.shape_.get());
        std::erase(b.colliders_, &c);
        c.body_ = nullptr;
        // The body has lost a part, so its centre of mass and its shape have to be worked out
        // again.
        mark(b);
    }
    if (c.object_) {
        if (c.object_->getBroadphaseHandle()) bt_->world.removeCollisionObject(c.object_.get());
        c.object_.reset();
    }
}

void PhysicsWorld::resolve(Collider& c) {
    const GameObject& o = c.game_object();
    RigidBody* owner = owner_of(o);
    // Stored even for colliders that will not join: pair_allowed() uses it to keep a trigger from
    // reporting the body it rides on.
    c.owner_body_ = owner;
    c.seen_parent_ = o.parent();
    c.seen_layer_ = o.layer();
    // Triggers and characters keep their own Bullet object even below a body.
    const bool join = owner && c.joins_bodies() && !c.is_trigger();
    const Vec3 scale = c.transform().lossy_scale();
    // A new shape is needed when one was asked for, when the size or scale changed, or when the
    // collider moves between a body and standing alone.
    const bool reshape = c.rebuild_shape_ || !c.built_.same_as(c.wanted(scale)) || c.built_convex_ != join;
    if (join) {
        if (c.body_ != owner || reshape || c.object_) detach(c);
        // Parts of a body are asked for as convex, since Bullet's triangle mesh shape is meant for
        // static geometry only.
        if (reshape) rebuild_shape(c, true);
        c.body_ = owner;
        if (std::find(owner->colliders_.begin(), owner->colliders_.end(), &c) == owner->colliders_.end()) {
            owner->colliders_.push_back(&c);
        }
        // The body is rebuilt even if the shape was kept, as the collider may be new to it or sit
        // elsewhere in it.
        mark(*owner);
        return;
    }
    // Standalone objects are made anew each time, which also brings flags, friction and the tag up
    // to date.
    detach(c);
    if (reshape) rebuild_shape(c, false);
    attach_standalone(c);
}

void PhysicsWorld::attach_standalone(Collider& c) {
    if (!c.shape_) return;
    const bool character = is_character(c);
    const bool trigger = c.is_trigger();
    const bool mover = character || (trigger && c.owner_body_);
    c.tag_ = ObjectTag{&c, nullptr, false, mover};
    c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *c.object_;
    object.setCollisionShape(c.shape_.get());
    object.setUserPointer(&c.tag_);
    int flags = mover ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    // Movers are checked every step; static things sleep until something touches them.
    object.forceActivationState(mover ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    object.setFriction(c.friction_);
    object.setRestitution(c.bounciness_);
    c.pushed_version_ = c.transform().version();
    const Frame f = frame_of(c, c.upright());
    object.setWorldTransform(to_bt(f.position, f.rotation));
    c.pushed_position_ = f.position;
    c.pushed_rotation_ = f.rotation;
    bt_->world.addCollisionObject(&object);
}

void PhysicsWorld::rebuild(RigidBody& b) {
    if (b.physics_ != this) return;
    // Taken out while shape and mass change. Adding it again at the end makes new pairs, which go
    // through the filter afresh.
    if (b.in_world_) bt_->world.removeRigidBody(b.body_.get());
    b.in_world_ = false;

    const Transform& t = b.transform();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    const btTransform object_pose = to_bt(position, rotation);
    const btTransform to_object = object_pose.inverse();

    // Each part in the object's frame; the centre of mass is the volume-weighted middle of the parts.
    struct Part {
        Collider* collider;
        btTransform local;
    };
    std::vector<Part> parts;
    btVector3 center(0, 0, 0);
    btScalar total = 0;
    for (Collider* c : b.colliders_) {
        if (!c->shape_) continue;
        const Frame f = frame_of(*c, false);
        const btTransform local = to_object * to_bt(f.position, f.rotation);
        btVector3 lo, hi;
        c->shape_->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 extent = hi - lo;
        // Uses the volume of the bounding box. The lower limit keeps a flat part from having no
        // weight at all. Parts of volume 1 at x = 0 and 3 at x = 4 put the centre at (0 + 12) / 4
        // = 3.
        const btScalar volume = std::max(extent.x() * extent.y() * extent.z(), btScalar(1e-6));
        center += local.getOrigin() * volume;
        total += volume;
        parts.push_back({c, local});
        // Parts on child objects are checked each step for moving relative to the body.
        c->pushed_position_ = to_vec(local.getOrigin());
        // For a part of a body the two pushed_ fields hold the pose relative to the body; for a
        // standalone collider they hold the pose in the world.
        c->pushed_rotation_ = to_quat(local.getRotation());
    }
    // Without any parts the centre stays at the object's origin.
    if (total > 0) center /= total;
    b.center_of_mass_ = to_vec(center);

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    btScalar friction = 0, restitution = 0;
    for (const Part& part : parts) {
        btTransform local = part.local;
        // Bullet takes a shape's origin as the centre of mass, so the parts are shifted around it:
        // with the centre at x = 3, parts at 0 and 4 move to -3 and 1.
        local.setOrigin(local.getOrigin() - center);
        compound->addChildShape(local, part.collider->shape_.get());
        friction += part.collider->friction_;
        restitution += part.collider->bounciness_;
    }
    // One convex part sitting on the centre of mass is the body's shape itself: Bullet only
    // sweeps convex shapes against tunnelling, and fast projectiles are one part.
    btCollisionShape* shape = compound.get();
    // The part may replace the compound only if it is neither shifted nor rotated, as the body has
    // nowhere else to keep that offset. W near 1 or near -1 both mean no rotation.
    if (parts.size() == 1 && parts[0].collider->shape_->isConvex() &&
        compound->getChildTransform(0).getOrigin().length2() < 1e-12f &&
        std::abs(compound->getChildTransform(0).getRotation().getW()) > 1 - 1e-6f) {
        shape = parts[0].collider->shape_.get();
    }

    const btTransform pose = object_pose * btTransform(btQuaternion::getIdentity(), center);
    if (!b.body_) {
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
        b.body_ = std::make_unique<btRigidBody>(info);
    } else {
        b.body_->setCollisionShape(shape);
    }
    // The previous compound is freed here, after the body has been given its new shape.
    b.compound_ = std::move(compound);
    btRigidBody& body = *b.body_;
    body.setUserPointer(&b.tag_);
    b.tag_ = ObjectTag{nullptr, &b, !b.is_kinematic_, true};
    // The body takes the average over its parts: frictions of 0.2 and 0.6 give 0.4. Without parts
    // it keeps what it had, which also avoids dividing by zero.
    if (!parts.empty()) {
        body.setFriction(friction / parts.size());
        body.setRestitution(restitution / parts.size());
    }

    if (b.is_kinematic_) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0, btVector3(0, 0, 0));
        body.updateInertiaTensor();
        // Bullet reads a kinematic body's pose from its motion state. Elsewhere in this module a
        // set motion_ is also the test for a body being kinematic.
        b.motion_ = std::make_unique<btDefaultMotionState>(pose);
        body.setMotionState(b.motion_.get());
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Cleared in Bullet before the object is freed on the next line.
        body.setMotionState(nullptr);
        b.motion_.reset();
        body.forceActivationState(ACTIVE_TAG);
    }
    body.setCenterOfMassTransform(pose);
    // Bullet derives a kinematic body's velocity from the interpolation pose, so an old one left
    // here would look like a sudden jump.
    body.setInterpolationWorldTransform(pose);

    // Fast small bodies (bullets, grenades) are swept so they do not pass through walls.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = hi - lo;
    // With a smallest side of 0.1, a move of more than 0.05 in one step is swept with a sphere of
    // radius 0.04. A body without parts gets 0, which turns sweeping off.
    const btScalar smallest = parts.empty() ? 0 : std::min({extent.x(), extent.y(), extent.z()});
    body.setCcdMotionThreshold(smallest * 0.5f);
    body.setCcdSweptSphereRadius(smallest * 0.4f);

    b.applied_kinematic_ = b.is_kinematic_;
    b.settings_stale_ = true;
    b.apply_settings();
    bt_->world.addRigidBody(&body);
    b.in_world_ = true;
    body.activate(true);
    // Remembering the pose keeps the next push_transforms() from taking it for a teleport.
    b.pulled_position_ = position;
    b.pulled_rotation_ = rotation;
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::push(Collider& c) {
    const uint64_t version = c.transform().version();
    if (version == c.pushed_version_) return;
    c.pushed_version_ = version;
    const Frame f = frame_of(c, c.upright());
    if (f.position == c.pushed_position_ && f.rotation == c.pushed_rotation_) return;
    c.pushed_position_ = f.position;
    c.pushed_rotation_ = f.rotation;
    c.object_->setWorldTransform(to_bt(f.position, f.rotation));
    if (c.object_->getBroadphaseHandle()) bt_->world.updateSingleAabb(c.object_.get());
}

void PhysicsWorld::push_transforms() {
    for (Collider* c : colliders_) {
        const GameObject& o = c->game_object();
        if (c->pending_) continue;
        if (o.parent() != c->seen_parent_) {
            mark(*c);
            continue;
        }
        // The scale can only have changed with the transform's version.
        const Transform& t = o.transform();
        if (!c->fields_unchanged() || (t.version() != c->pushed_version_ && !c->scale_unchanged(t.lossy_scale()))) {
            c->rebuild_shape_ = true;
            mark(*c);
            continue;
        }
        if (o.layer() != c->seen_layer_) {
            c->seen_layer_ = o.layer();
            if (c->object_) refresh_pairs(*c->object_);
            if (c->body_ && c->body_->in_world_) refresh_pairs(*c->body_->body_);
        }
        if (c->object_) {
            push(*c);
        } else if (c->body_ && &o != &c->body_->game_object() && c->body_->body_) {
            // A part on a child object that moved relative to its body reshapes the body. The body
            // moving moves the part too, so while the part's version stands neither moved.
            const uint64_t version = o.transform().version();
            if (version == c->pushed_version_) continue;
            c->pushed_version_ = version;
            const Frame f = frame_of(*c, false);
            const btTransform local =
                to_bt(c->body_->transform().position(), c->body_->transform().rotation()).inverse() *
                to_bt(f.position, f.rotation);
            if (glm::length(to_vec(local.getOrigin()) - c->pushed_position_) > 1e-5f ||
                std::abs(glm::dot(to_quat(local.getRotation()), c->pushed_rotation_)) < 1 - 1e-6f) {
                mark(*c->body_);
            }
        }
    }
    // Settings written straight into content fields; a switch to or from kinematic rebuilds the body.
    for (RigidBody* b : bodies_) {
        if (b->in_world_ && b->settings_changed()) b->apply_settings();
    }
    flush();
    for (RigidBody* b : bodies_) {
        if (!b->in_world_) continue;
        btRigidBody& body = *b->body_;
        const Transform& t = b->transform();
        const Vec3 position = t.position();
        const Quat rotation = t.rotation();
        const btTransform pose =
            to_bt(position, rotation) * btTransform(btQuaternion::getIdentity(), to_bt(b->center_of_mass_));
        if (b->motion_) {
            b->motion_->setWorldTransform(pose);
        } else if (position != b->pulled_position_ || rotation != b->pulled_rotation_) {
            // Moved by its owner since the last step: a teleport.
            body.setCenterOfMassTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
            b->pulled_position_ = position;
            b->pulled_rotation_ = rotation;
        }
        b->step_velocity_ = to_vec(body.getLinearVelocity());
    }
}

void PhysicsWorld::pull_transforms() {
    for (RigidBody* b : bodies_) {
        // Kinematic bodies follow their transforms, so there is nothing to read back.
        if (!b->in_world_ || b->motion_) continue;
        const btRigidBody& body = *b->body_;
        // Takes the centre of mass offset off again, the reverse of what push_transforms() adds.
        const btTransform object_pose =
            body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), -to_bt(b->center_of_mass_));
        Transform& t = b->transform();
        t.set_position(to_vec(object_pose.getOrigin()));
        t.set_rotation(to_quat(object_pose.getRotation()));
        // Read back from the transform and not from Bullet's values. Under a parent the conversion
        // can round, and the exact comparison in push_transforms() would take the difference for a
        // teleport.
        b->pulled_position_ = t.position();
        b->pulled_rotation_ = t.rotation();
    }
}

void PhysicsWorld::step(float seconds) {
    // Written this way round so that NaN is turned away along with zero and negative lengths.
    if (!(seconds > 0)) return;
    if (seconds != fixed_step_) {
        // Drag is turned into Bullet's damping for one step length.
        fixed_step_ = seconds;
        for (RigidBody* b : bodies_) {
            b->fixed_step_ = seconds;
            b->settings_stale_ = true;
            b->apply_settings();
        }
    }
    push_transforms();
    // With 0 as the limit on substeps, Bullet takes one step of exactly this length instead of
    // dividing it into its own fixed steps.
    bt_->world.stepSimulation(seconds, 0);
    ++steps_;
    pull_transforms();
    // Contacts come last, so that callbacks find the transforms where this step has put them.
    contacts_->gather(bt_->dispatcher);
    contacts_->deliver();
}

}  // namespace engine
