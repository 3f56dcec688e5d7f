/*
 * Keeps one interface icon for each marked target and moves it to the target's place on screen, or
 * to the screen's edge when the target is out of view. Adding a target creates a child object with
 * an image and records it in marks_. Each late update first discards marks whose target or icon is
 * gone, then places the rest through the main camera. Styles are looked up by index, with a
 * built-in look for an index outside the list.
 */
#include "engine/services/off_screen_indicator.h"

#include "engine/services/sandbox_view.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_assets.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// The look of a style with no sprite of its own: a round dot.
const Asset<Sprite>& default_sprite() {
    // Built on the first call rather than at program start, then shared by every mark that falls
    // back to it.
    static const Asset<Sprite> dot{"builtin/circle",
                                   std::make_shared<const Sprite>(Sprite::whole(builtin_texture("circle")))};
    return dot;
}

const IndicatorStyle& default_style() {
    static const IndicatorStyle style;
    return style;
}

}  // namespace

void OffScreenIndicator::reflect(TypeBuilder<OffScreenIndicator>& t) {
    t.field("styles", &OffScreenIndicator::styles).field("edge_buffer", &OffScreenIndicator::edge_buffer);
}

void register_service_components() {
    Registry::instance().add<OffScreenIndicator>("OffScreenIndicator");
    register_sandbox_view();
}

void OffScreenIndicator::awake() {
    // The first indicator to wake becomes Instance; later ones leave it alone.
    if (!Instance) Instance = this;
    // The marks are drawn by the canvas above; a lone indicator brings its own, over the HUD.
    if (!canvas_of(game_object())) {
        Canvas& canvas = game_object().add_component<Canvas>();
        canvas.sort_order = 50;
    }
}

void OffScreenIndicator::on_destroy() {
    // The icons go first, since clearing the list would lose the handles needed to destroy them.
    for (Mark& mark : marks_) drop(mark);
    marks_.clear();
}

// The sign is tested before the cast, which would turn a negative index into a huge one. The
// reference may point into `styles`, so it should not be kept across a change to that list.
const IndicatorStyle& OffScreenIndicator::style_of(int32_t style) const {
    if (style >= 0 && static_cast<size_t>(style) < styles.size()) return styles[static_cast<size_t>(style)];
    return default_style();
}

const OffScreenIndicator::Mark* OffScreenIndicator::find(const Transform& target) const {
    const GameObject* object = &target.game_object();
    for (const Mark& mark : marks_) {
        if (mark.target.get() == object) return &mark;
    }
    return nullptr;
}

bool OffScreenIndicator::has_indicator(const Transform& target) const {
    return find(target) != nullptr;
}

// A target carries at most one mark, so a second request is refused. An unknown style only warns:
// the mark is still added and the result is true.
bool OffScreenIndicator::add_indicator(Transform& target, int32_t style) {
    GameObject& object = target.game_object();
    if (find(target)) {
        log::warn(object.path() + ": OffScreenIndicator.add_indicator: the target is already marked");
        return false;
    }
    // Style 0 of an indicator with no styles is simply the default look.
    const bool known = style >= 0 && static_cast<size_t>(style) < styles.size();
    if (!known && !(style == 0 && styles.empty())) {
        log::warn(game_object().path() + ": OffScreenIndicator.add_indicator: style " +
                  std::to_string(style) + " is not in styles (" + std::to_string(styles.size()) +
                  "), the default look is used for " + object.path());
    }
    const IndicatorStyle& look = style_of(style);
    GameObject& icon = world().create_object(object.name() + ": indicator", &game_object());
    RectTransform& rect = icon.add_component<RectTransform>();
    rect.size_delta = look.size;
    Image& image = icon.add_component<Image>();
    image.color = look.color;
    image.raycast_target = false;  // a mark never takes the player's touches
    image.sprite = look.on_screen ? look.on_screen : default_sprite();
    Mark mark;
    mark.target = &object;
    mark.icon = &icon;
    mark.image = &image;
    // The index is stored, not the style, so place() sees later edits to sprites, lift and
    // clearance; size and colour are applied only here.
    mark.style = style;
    marks_.push_back(mark);
    // Placed at once, so the new icon does not wait at its starting position for the next
    // late_update().
    place(marks_.back(), Camera::main(world()));
    return true;
}

bool OffScreenIndicator::remove_indicator(Transform& target) {
    const GameObject* object = &target.game_object();
    auto it =
        std::find_if(marks_.begin(), marks_.end(), [&](const Mark& m) { return m.target.get() == object; });
    if (it == marks_.end()) return false;
    drop(*it);
    marks_.erase(it);
    return true;
}

// Destroys the icon if it still exists and clears the handle, so a repeated call does nothing.
void OffScreenIndicator::drop(Mark& mark) {
    if (GameObject* icon = mark.icon.get()) world().destroy(*icon);
    mark.icon.reset();
}

// An unmarked target gives a default view. The placement is the last one computed, which a hidden
// mark keeps.
OffScreenIndicator::MarkView OffScreenIndicator::view(const Transform& target) const {
    MarkView out;
    if (const Mark* mark = find(target)) {
        out.icon = mark->icon.get();
        out.visible = out.icon && out.icon->active_self();
        out.placement = mark->placement;
    }
    return out;
}

void OffScreenIndicator::place(Mark& mark, Camera* camera) {
    GameObject* target = mark.target.get();
    GameObject* icon = mark.icon.get();
    Image* image = mark.image.get();
    if (!icon || !image) return;
    const IndicatorStyle& look = style_of(mark.style);
    // An inactive target (a removed body, a wave not yet released) shows nothing.
    if (!target || !target->active_in_hierarchy() || !camera) {
        icon->set_active(false);
        return;
    }
    const Screen& screen = world().extension<Screen>();
    const Vec3 where = target->transform().position();
    // The camera-space position gives place_indicator() a direction even for a target behind the
    // camera, where the viewport point does not serve.
    const Vec3 local = camera->transform().inverse_transform_point(where);
    mark.placement =
        place_indicator(camera->world_to_viewport_point(where), local, screen.size(), edge_buffer);
    // A style may hide its mark while the target is in view; the placement is already stored by
    // then, so view() still reports it.
    const bool show = mark.placement.off_screen || look.show_on_screen;
    icon->set_active(show);
    if (!show) return;
    if (mark.placement.off_screen) {
        image->sprite = look.off_screen ? look.off_screen : default_sprite();
        icon->transform().set_local_euler_angles({0, 0, mark.placement.angle});
    } else {
        image->sprite = look.on_screen ? look.on_screen : default_sprite();
        // The same icon may have been turned while its target was off screen, so the rotation has
        // to be undone.
        icon->transform().set_local_euler_angles({0, 0, 0});
        const float h = static_cast<float>(screen.height());
        // Lift and clearance are fractions of the screen height: a lift of 0.05 on 1080 pixels is
        // 54. The lift is added first, so the clearance about the centre is tested at the raised
        // position.
        mark.placement.position = keep_clear_of(mark.placement.position + Vec2(0, look.lift * h),
                                                screen.size() * 0.5f, look.keep_clear * h);
    }
    if (auto* rect = icon->get_component<RectTransform>()) rect->set_position(mark.placement.position);
}

void OffScreenIndicator::late_update() {
    // A target destroyed without being removed takes its mark with it.
    std::erase_if(marks_, [&](Mark& mark) {
        if (mark.target && mark.icon) return false;
        // The icon can outlive its target, so it is destroyed before the record goes.
        drop(mark);
        return true;
    });
    if (marks_.empty()) return;
    // Looked up once for the whole pass; with no main camera, place() hides the marks.
    Camera* camera = Camera::main(world());
    for (Mark& mark : marks_) place(mark, camera);
}

}  // namespace engine
