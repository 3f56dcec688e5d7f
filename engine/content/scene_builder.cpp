/*
 * Makes live objects from a checked ScenePlan, either in a world, in steps of limited size, or as
 * a Template in one go. Both ways work in the same order: load the template assets, create and
 * shape the objects, then fill in fields once each object they may refer to exists. A scene under
 * construction waits below an inactive holder until finish() moves its roots out. If the build is
 * abandoned or throws, the builder's destructor destroys the holder and what is still under it.
 */
#include "engine/content/scene_builder.h"

#include "engine/content/asset.h"
#include "engine/content/content_error.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

namespace engine {

namespace {

constexpr const char* kHolderName = "(scene being loaded)";
constexpr const char* kRootHolderName = "(root)";

// Properties and (empty) components; the fields come once every object exists.
void shape(GameObject& object, const ObjectPlan& plan) {
    object.set_tag(plan.tag);
    object.set_layer(plan.layer);
    Transform& t = object.transform();
    t.set_local_position(plan.position);
    t.set_local_rotation(plan.rotation);
    t.set_local_scale(plan.scale);
    if (!plan.active) object.set_active(false);
    for (const ComponentPlan& c : plan.components) object.add_component(*c.type);
}

void fill(GameObject& object, const ObjectPlan& plan, const ApplyTargets& targets) {
    for (size_t k = 0; k < plan.components.size(); ++k) {
        const ComponentPlan& c = plan.components[k];
        // Components are matched by position, so components() must list them in the order shape()
        // added them, with nothing inserted before or between.
        Component* component = object.components()[k].get();
        void* self = c.type->self(component);
        for (const FieldOp& op : c.fields) {
            apply_value(*op.field->type, op.value, op.field->address(self), op.base, targets);
        }
        // Comes after the fields, so they are set before the component is switched off.
        if (!c.enabled) component->set_enabled(false);
    }
}

std::shared_ptr<const void> make_template(AssetRegistry* assets, const ScenePlan& plan,
                                          const std::string& path) {
    if (!assets) throw ContentError(plan.file, "", "", "no asset registry to make template \"" + path + "\"");
    return assets->load(Template::kAssetKind, path);
}

}  // namespace

SceneBuilder::SceneBuilder(World& world, AssetRegistry* assets, std::shared_ptr<const ScenePlan> plan)
    : world_(world), assets_(assets), plan_(std::move(plan)) {
    // Each object counts twice, once when made and once when filled: 1 template asset and 3
    // objects give 1 + 2 * 3 = 7 units. The holder is not counted.
    total_ = plan_->template_assets.size() + 2 * plan_->objects.size();
    made_.assign(plan_->objects.size(), nullptr);
}

SceneBuilder::~SceneBuilder() {
    // After a completed finish() the handle is empty and nothing happens here.
    if (GameObject* holder = holder_.get()) world_.destroy_immediately(*holder);
}

bool SceneBuilder::step(size_t budget) {
    if (finished_) return true;
    // Template assets first: making one can fail (it reads its file), and nothing exists yet.
    while (budget > 0 && templates_made_ < plan_->template_assets.size()) {
        const std::string& path = plan_->template_assets[templates_made_++];
        templates_[path] = make_template(assets_, *plan_, path);
        --budget, ++done_;
    }
    // Made once, and at no cost to the budget.
    if (!holder_made_ && budget > 0) {
        GameObject& holder = world_.create_object(kHolderName);
        holder.set_active(false);
        world_.mark_persistent(holder);  // a scene switch must not take it
        holder_ = &holder;
        holder_made_ = true;
    }
    // Looked up again on each step, because other code may have destroyed the holder in between.
    // The pointers in made_ could then be stale, so the build stops before using them.
    GameObject* holder = holder_.get();
    if (holder_made_ && !holder)
        throw ContentError(plan_->file, "", "", "the scene being loaded was destroyed");
    const auto& objects = plan_->objects;
    while (budget > 0 && objects_made_ < objects.size()) {
        // A parent is an index into the same plan and must come before its children, since made_
        // holds null for objects not yet created. A negative parent marks a root.
        const ObjectPlan& p = objects[objects_made_];
        // Each root waits in a holder of its own: moving it out is cheap however many roots there are.
        GameObject* parent = p.parent < 0 ? &world_.create_object(kRootHolderName, holder)
                                          : made_[static_cast<size_t>(p.parent)];
        GameObject& o = world_.create_object(p.name, parent);
        shape(o, p);
        made_[objects_made_++] = &o;
        --budget, ++done_;
    }
    const ApplyTargets targets{&made_, &templates_};
    // Waits for the last object to exist, even if budget is left over, because values are applied
    // against the full made_ list.
    while (budget > 0 && objects_made_ == objects.size() && objects_filled_ < objects.size()) {
        fill(*made_[objects_filled_], objects[objects_filled_], targets);
        ++objects_filled_;
        --budget, ++done_;
    }
    return done_ == total_;
}

std::vector<GameObject*> SceneBuilder::finish() {
    // For 1 template asset and 3 objects the budget is 5 of 7 units, so a second pass does the
    // remaining 2. The extra 1 keeps the budget above zero for an empty plan.
    while (!step(plan_->objects.size() + plan_->template_assets.size() + 1)) {
    }
    std::vector<GameObject*> roots;
    // A second call gets an empty list, as the roots were handed out before.
    if (finished_) return roots;
    finished_ = true;
    world_.begin_batch();
    for (size_t i = 0; i < plan_->objects.size(); ++i) {
        if (plan_->objects[i].parent >= 0) continue;
        made_[i]->set_parent(nullptr, false);
        roots.push_back(made_[i]);
    }
    // Must follow the loop: by now the holder contains just the emptied root holders, whereas
    // earlier it would take the scene's objects with it.
    if (GameObject* holder = holder_.get()) world_.destroy_immediately(*holder);
    holder_.reset();
    world_.end_batch();
    return roots;
}

std::vector<GameObject*> build_scene(World& world, AssetRegistry* assets,
                                     std::shared_ptr<const ScenePlan> plan) {
    SceneBuilder builder(world, assets, std::move(plan));
    return builder.finish();
}

std::shared_ptr<const Template> build_template(const ScenePlan& plan, AssetRegistry* assets) {
    std::unordered_map<std::string, std::shared_ptr<const void>> templates;
    for (const std::string& path : plan.template_assets) templates[path] = make_template(assets, plan, path);
    // The plan needs at least one object; at(0) throws std::out_of_range otherwise.
    auto made = std::make_shared<Template>(plan.objects.at(0).name);
    std::vector<GameObject*> objects(plan.objects.size(), nullptr);
    // Object 0 is the template's own root, which already exists, so it is shaped here and the loop
    // starts at 1. Each later object needs a parent with a lower index; a second root has no place
    // in a template.
    objects[0] = &made->root();
    shape(made->root(), plan.objects[0]);
    for (size_t i = 1; i < plan.objects.size(); ++i) {
        const ObjectPlan& p = plan.objects[i];
        objects[i] = &made->add_child(*objects[static_cast<size_t>(p.parent)], p.name);
        shape(*objects[i], p);
    }
    const ApplyTargets targets{&objects, &templates};
    for (size_t i = 0; i < plan.objects.size(); ++i) fill(*objects[i], plan.objects[i], targets);
    return made;
}

}  // namespace engine
