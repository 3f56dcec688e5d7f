/*
 * Flattens a world's canvases into a bottom-first list of graphics with their placements, and
 * draws that list as an overlay. draw_overlay refreshes control tints, then asks elements() for a
 * new walk and lets the graphics fill the batch, while a hook steps the fades in the animation
 * phase. Canvases and selectables are held as raw pointers, so they must be removed before they
 * die; fades and broken graphics are held as Refs.
 */
#include "engine/ui/ui_scene.h"

#include <algorithm>
#include <functional>

#include "engine/core/scene_order.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

UiScene::UiScene(World& world) : world_(&world) {
    RenderScene::of(world).add(this);
    // Fades are animation: they advance after routines, before late_update, like the animation module's
    // clips.
    hook_ = world.add_hook(Phase::Animation, [this] { step_fades(); });
}

UiScene::~UiScene() {
    // The hook's lambda captures this, so it must go before the object does.
    world_->remove_hook(hook_);
    if (auto* scene = world_->find_extension<RenderScene>()) scene->remove(this);
}

UiScene& UiScene::of(World& world) {
    return world.extension<UiScene>();
}

std::vector<Canvas*> UiScene::canvases() const {
    std::vector<Canvas*> sorted = canvases_;
    // The sort is stable, so canvases of equal sort_order keep the order they were added in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](Canvas* a, Canvas* b) { return a->sort_order < b->sort_order; });
    return sorted;
}

namespace {

// Persistence is read from the topmost parent, so a canvas deep under a persistent object counts
// as persistent too.
bool outlives_scenes(const GameObject& o) {
    const GameObject* root = &o;
    while (root->parent()) root = root->parent();
    return root->persistent();
}

}  // namespace

Canvas* UiScene::first_canvas() const {
    auto own = [](const Canvas& c) { return !outlives_scenes(c.game_object()); };
    if (Canvas* first = first_in_scene_order<Canvas>(canvases_, own)) return first;
    return first_in_scene_order<Canvas>(canvases_, [](const Canvas&) { return true; });
}

std::vector<UiScene::Element> UiScene::elements() const {
    std::vector<Element> out;
    std::function<void(const GameObject&, const UiPlacement&, bool)> visit = [&](const GameObject& o,
                                                                                 const UiPlacement& p,
                                                                                 bool root) {
        // A canvas nested in another draws as a canvas of its own. (Straight over the components:
        // this runs for every object of every canvas at each touch, and lists of them cost more.)
        if (!root) {
            for (const auto& c : o.components()) {
                auto* canvas = dynamic_cast<const Canvas*>(c.get());
                if (canvas && !canvas->is_destroyed() && canvas->enabled()) return;
            }
        }
        // An object's own graphics go in before its children's, which puts children on top. The
        // root flag above keeps a canvas from being stopped by its own Canvas component.
        for (const auto& c : o.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && !g->is_destroyed() && g->is_active_and_enabled()) out.push_back({g, p});
        }
        for (const auto& child : o.children()) {
            if (!child->active_in_hierarchy()) continue;
            visit(*child, place_child(p, child->get_component<RectTransform>(), child->transform()), false);
        }
    };
    for (Canvas* canvas : canvases()) visit(canvas->game_object(), canvas->root_placement(), true);
    return out;
}

void UiScene::track_fade(Graphic* g) {
    Ref<Graphic> ref(g);
    // A graphic listed twice would be stepped twice a frame and fade at double speed.
    if (std::find(fades_.begin(), fades_.end(), ref) == fades_.end()) fades_.push_back(ref);
}

void UiScene::step_fades() {
    const Time& t = world_->time();
    for (const Ref<Graphic>& ref : fades_) {
        if (Graphic* g = ref.get()) g->step_fade(t.delta_time, t.unscaled_delta_time);
    }
    // Runs after the stepping, so a fade that ends in this frame leaves the list in the same
    // frame.
    std::erase_if(fades_, [](const Ref<Graphic>& ref) { return !ref || !ref->fading(); });
}

void UiScene::draw_overlay(SpriteBatch& batch, int, int) {
    // Tints come before the drawing, so a changed state shows in this frame.
    for (Selectable* s : selectables_) s->apply_tint();
    for (const Element& e : elements()) {
        Ref<Graphic> ref(e.graphic);
        if (std::find(broken_.begin(), broken_.end(), ref) != broken_.end()) continue;
        // A graphic that cannot draw (a font file gone missing) is reported once and left out.
        bool ok = false;
        world_->guarded(e.graphic, "draw", [&] {
            e.graphic->populate(batch, e.placement);
            ok = true;
        });
        // ok is still false when populate did not run to its end; the graphic is then skipped from
        // the next draw on.
        if (!ok) broken_.push_back(ref);
    }
    std::erase_if(broken_, [](const Ref<Graphic>& g) { return g.empty(); });
}

}  // namespace engine
