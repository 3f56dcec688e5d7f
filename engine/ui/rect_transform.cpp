/*
 * Works out where UI rectangles land on screen. placement_of climbs from an object to its nearest
 * enabled canvas, or to the top of the hierarchy, then applies place_child from the outermost
 * object back down, each step building on its parent's result. A placement pairs a rectangle in
 * local units with a matrix to screen pixels, and RectTransform's queries read from it. Nothing is
 * cached, so each query walks the parents again.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

ScreenRect UiPlacement::screen_bounds() const {
    // All four corners are needed because the matrix may rotate: a 100 by 100 square turned 45
    // degrees gets a box about 141 wide.
    const Vec2 corners[4] = {screen_point(min), screen_point({max.x, min.y}), screen_point(max),
                             screen_point({min.x, max.y})};
    ScreenRect r{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        r.min = glm::min(r.min, c);
        r.max = glm::max(r.max, c);
    }
    return r;
}

Canvas* canvas_of(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (Canvas* c : o->get_components<Canvas>()) {
            // A disabled canvas is passed over and the search goes on upwards.
            if (c->enabled()) return c;
        }
    }
    return nullptr;
}

UiPlacement place_child(const UiPlacement& parent, const RectTransform* rect, const Transform& transform) {
    // The parent's placement is returned as it is, so this object's own rotation and scale have no
    // effect.
    if (!rect) return parent;
    const Vec2 parent_size = parent.max - parent.min;
    // With anchors from 0 to 1 across a parent 400 wide, a size_delta of -20 gives 380. When the
    // anchors meet, size_delta is the whole size.
    const Vec2 size = (rect->anchor_max - rect->anchor_min) * parent_size + rect->size_delta;
    const Vec2 anchor =
        parent.min + parent_size * (rect->anchor_min + (rect->anchor_max - rect->anchor_min) * rect->pivot);
    const Vec2 pivot_at = anchor + rect->anchored_position;
    // Only the turn about the screen axis matters here: read it off the rotated x axis.
    const Vec3 x_axis = transform.local_rotation() * kRight;
    const float angle = std::atan2(x_axis.y, x_axis.x);
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec3 scale = transform.local_scale();
    // glm takes columns: the scaled and turned x axis, the y axis, then the pivot's place in the
    // parent. Scale therefore applies before rotation, and both happen about the pivot.
    const glm::mat3 local(c * scale.x, s * scale.x, 0, -s * scale.y, c * scale.y, 0, pivot_at.x, pivot_at.y,
                          1);
    UiPlacement p;
    p.to_screen = parent.to_screen * local;
    // The pivot is the origin of the child's space: size 100 with pivot 0.5 runs from -50 to 50.
    // Scale stays in the matrix, so rect_size leaves it out.
    p.min = -rect->pivot * size;
    p.max = (Vec2(1, 1) - rect->pivot) * size;
    p.canvas_scale = parent.canvas_scale;
    return p;
}

UiPlacement placement_of(const GameObject& object) {
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        canvas = nullptr;
        for (const auto& component : o->components()) {
            auto* c = dynamic_cast<const Canvas*>(component.get());
            if (c && c->enabled() && !c->is_destroyed()) canvas = c;
        }
        // Stops before the canvas's own object joins the chain, since root_placement already
        // stands for it.
        if (canvas) break;
        chain.push_back(o);
    }
    UiPlacement p;
    if (canvas) {
        p = canvas->root_placement();
    } else {
        const Screen& screen = object.world().extension<Screen>();
        // With no canvas, the screen's size bounds the root rectangle.
        p.max = screen.size();
    }
    // The chain was gathered from the inside out, so it is read backwards to have each parent
    // ready before its child.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p = place_child(p, (*it)->get_component<RectTransform>(), (*it)->transform());
    }
    return p;
}

ScreenRect screen_rect(const GameObject& object) {
    return placement_of(object).screen_bounds();
}

UiPlacement RectTransform::placement() const {
    return placement_of(game_object());
}

Vec2 RectTransform::rect_size() const {
    UiPlacement p = placement();
    return p.max - p.min;
}

Vec2 RectTransform::position() const {
    // Local (0, 0) is the pivot, as place_child builds the space around it.
    return placement().screen_point({0, 0});
}

void RectTransform::set_position(const Vec2& screen_point) {
    // The pivot sits at the anchors plus anchored_position in the parent's space,
    // so move that offset by the difference measured in the parent's space.
    // The parent's placement is laid out once: this one's is the parent's with this rectangle in it.
    const GameObject* parent = game_object().parent();
    const bool in_parent = parent && !game_object().get_component<Canvas>();
    const UiPlacement parent_placement = in_parent ? placement_of(*parent) : UiPlacement{};
    const Vec2 position =
        in_parent ? place_child(parent_placement, this, transform()).screen_point({0, 0}) : this->position();
    // Both points go through the parent's inverse mapping, which undoes its scale and rotation.
    // Under a parent drawn at twice the size, a move of 20 pixels changes anchored_position by 10.
    const Vec2 now = parent_placement.local_point(position);
    const Vec2 wanted = parent_placement.local_point(screen_point);
    anchored_position += wanted - now;
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("anchored_position", &RectTransform::anchored_position)
        .field("size_delta", &RectTransform::size_delta);
}

}  // namespace engine
