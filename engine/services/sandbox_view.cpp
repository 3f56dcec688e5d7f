/*
 * Each frame, update() compares the sandbox's state with the objects on screen and changes what
 * differs. It handles the banners first, then the full-screen card, then the store dialog. The one
 * thing it remembers between frames is which copy of the prototype stands for which banner handle.
 * Close, Buy and Cancel carry the player's choice back to the same sandbox, and the screen follows
 * when a later update() reads the new state.
 */
#include "engine/services/sandbox_view.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/services/services.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

Vec2 anchor_of(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1};
        case AdPosition::Bottom:
            return {0.5f, 0};
        case AdPosition::TopLeft:
            return {0, 1};
        case AdPosition::TopRight:
            return {1, 1};
        case AdPosition::BottomLeft:
            return {0, 0};
        case AdPosition::BottomRight:
            return {1, 0};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    // Reached only by a value outside the enum, which is then placed like Top.
    return {0.5f, 1};
}

// Pivot and anchor are the same point, so a zero offset puts the banner flush with its edge or
// corner: for BottomRight, (1, 0), its own bottom-right corner lies on the parent's.
void place(RectTransform& rect, const Sandbox::BannerState& banner) {
    const Vec2 anchor = anchor_of(banner.position);
    rect.pivot = anchor;
    rect.anchored_position = {0, 0};
    switch (banner.size) {
        case BannerSize::Standard:
            rect.anchor_min = rect.anchor_max = anchor;
            rect.size_delta = {400, 50};  // 320 x 50 on a phone's 1024-wide landscape screen
            break;
        case BannerSize::AdaptiveFullWidth:
            rect.anchor_min = {0, anchor.y};
            rect.anchor_max = {1, anchor.y};
            // The anchors already span the parent's width, so x adds nothing to it; y is the full
            // height because both anchors share one y.
            rect.size_delta = {0, 72};
            break;
        case BannerSize::MediumRectangle:
            rect.anchor_min = rect.anchor_max = anchor;
            rect.size_delta = {300, 250};
            break;
    }
}

}  // namespace

// The strings are the names these members are reached by from outside the code, so they must stay
// in step with the template.
void SandboxView::reflect(TypeBuilder<SandboxView>& t) {
    t.field("Banner", &SandboxView::Banner)
        .field("Fullscreen", &SandboxView::Fullscreen)
        .field("Fullscreen_Title", &SandboxView::Fullscreen_Title)
        .field("Fullscreen_Timer", &SandboxView::Fullscreen_Timer)
        .field("Fullscreen_Close", &SandboxView::Fullscreen_Close)
        .field("Fullscreen_Close_Label", &SandboxView::Fullscreen_Close_Label)
        .field("Store_Dialog", &SandboxView::Store_Dialog)
        .field("Store_Product", &SandboxView::Store_Product)
        .field("Store_Price", &SandboxView::Store_Price)
        .field("promotions", &SandboxView::promotions)
        .method("Close", &SandboxView::Close)
        .method("Buy", &SandboxView::Buy)
        .method("Cancel", &SandboxView::Cancel);
}

void register_sandbox_view() {
    Registry::instance().add<SandboxView>("SandboxView");
}

// The result is dropped: a press that comes before closing is allowed simply changes nothing.
void SandboxView::Close() {
    Services::of(world()).sandbox().close();
}
void SandboxView::Buy() {
    Services::of(world()).sandbox().buy();
}
void SandboxView::Cancel() {
    Services::of(world()).sandbox().cancel();
}

GameObject* SandboxView::banner_object(AdHandle banner) const {
    auto it = shown_.find(banner);
    return it == shown_.end() ? nullptr : it->second.get();
}

void SandboxView::update() {
    const Sandbox& sandbox = Services::of(world()).sandbox();
    // Banners: one copy of the prototype per banner on screen.
    std::map<AdHandle, Ref<GameObject>> still;
    // Copies still wanted move from shown_ to `still`, so whatever is left in shown_ after the
    // loop belongs to banners no longer visible.
    for (const Sandbox::BannerState& banner : sandbox.visible_banners()) {
        Ref<GameObject> object;
        // An entry whose object is gone fails the second test, and a new copy is made for that
        // handle.
        if (auto it = shown_.find(banner.handle); it != shown_.end() && it->second) {
            object = it->second;
            shown_.erase(it);
        } else if (Banner) {
            GameObject& copy = world().instantiate(*Banner, &game_object());
            copy.set_name("Banner " + std::to_string(banner.handle));
            copy.set_active(true);
            object = &copy;
            if (!promotions.empty()) {
                if (Text* label = copy.get_component_in_children<Text>()) {
                    // Handle 1 takes the first text; with three texts, handle 4 wraps round to the
                    // first again. The text is picked once, when the copy is made.
                    label->text = promotions[static_cast<size_t>(banner.handle - 1) % promotions.size()];
                }
            }
        }
        if (!object) continue;
        // Placed again every frame, so a change of position or size reaches an existing copy.
        if (auto* rect = object->get_component<RectTransform>()) place(*rect, banner);
        // A full-screen ad or the store's dialog covers the banners, as a phone's own screen would.
        const bool covered = sandbox.overlay_open();
        // Covered banners are hidden, not destroyed, so the same copy with the same text returns
        // afterwards.
        if (object->active_self() == covered) object->set_active(!covered);
        still[banner.handle] = object;
    }
    for (auto& [handle, gone] : shown_) {
        if (gone) world().destroy(*gone);
    }
    shown_ = std::move(still);

    const Sandbox::Overlay& overlay = sandbox.overlay();
    using Kind = Sandbox::OverlayKind;
    const bool full =
        overlay.kind == Kind::Interstitial || overlay.kind == Kind::Video || overlay.kind == Kind::Rewarded;
    if (Fullscreen && Fullscreen->active_self() != full) Fullscreen->set_active(full);
    if (full) {
        const bool video = overlay.kind != Kind::Interstitial;
        if (Fullscreen_Title) Fullscreen_Title->text = video ? "VIDEO ADVERTISEMENT" : "ADVERTISEMENT";
        if (Fullscreen_Timer) {
            // Rounded up, so 4.2 seconds left reads as 5 and 0 appears only when no time remains.
            const int left = static_cast<int>(std::ceil(sandbox.remaining()));
            // An interstitial has no countdown, so its timer line carries the first promotion
            // instead.
            Fullscreen_Timer->text = !video             ? promotions.empty() ? "" : promotions.front()
                                                 : overlay.rewarded ? "Watched to the end"
                                                        : "Ends in " + std::to_string(left) + " s";
        }
        const bool closable = sandbox.can_close();
        if (Fullscreen_Close && Fullscreen_Close->active_self() != closable)
            Fullscreen_Close->set_active(closable);
        // Leaving a video before its reward is earned is a skip; afterwards, or on an
        // interstitial, it is a plain close.
        if (Fullscreen_Close_Label)
            Fullscreen_Close_Label->text = video && !overlay.rewarded ? "SKIP" : "CLOSE";
    }
    const bool dialog = overlay.kind == Kind::StoreDialog;
    if (Store_Dialog && Store_Dialog->active_self() != dialog) Store_Dialog->set_active(dialog);
    if (dialog) {
        if (Store_Product) Store_Product->text = overlay.title;
        if (Store_Price) Store_Price->text = "Price: " + overlay.price;
    }
}

}  // namespace engine
