/*
 * Drives the sandbox from a hook in the world's Input phase. The sandbox is made on first request,
 * and until then the hook does nothing. The first step that finds one also tries, once, to build
 * the view that draws it.
 */
#include "engine/services/services.h"

#include "engine/content/content.h"
#include "engine/content/content_error.h"
#include "engine/content/content_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Services::Services(World& world) : world_(world) {
    hook_ = world_.add_hook(Phase::Input, [this] { step(); });
}

Services::~Services() {
    // The hook captures `this`, so it must not outlive this object.
    world_.remove_hook(hook_);
}

Services& Services::of(World& world) {
    return world.extension<Services>();
}

Sandbox& Services::use_sandbox(SandboxConfig config, const std::string& ledger_path) {
    // The old sandbox is destroyed here, so references to it or its interfaces must be fetched
    // again.
    sandbox_ = std::make_unique<Sandbox>(config, ledger_path);
    return *sandbox_;
}

Sandbox& Services::sandbox() {
    if (!sandbox_) sandbox_ = std::make_unique<Sandbox>();
    return *sandbox_;
}

void Services::step() {
    if (!sandbox_) return;
    if (!view_tried_) make_view();
    sandbox_->step(world_.time().unscaled_time);
}

void Services::make_view() {
    // Set before anything can fail, so a missing or broken template is not tried again every
    // frame.
    view_tried_ = true;
    Content* content = world_.find_extension<Content>();
    if (!content || content->root().empty() || !content_file_exists(content->root() / kViewTemplate)) return;
    try {
        Asset<Template> view = content->load_template(kViewTemplate);
        GameObject& object = world_.instantiate(view->root());
        object.set_name(kViewObject);
        world_.mark_persistent(object);
    } catch (const ContentError& e) {
        log::error(std::string("the service sandboxes are not drawn: ") + e.what());
    }
}

}  // namespace engine
