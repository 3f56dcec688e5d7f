/*
 * Feeds each input to one world kept for the whole run: first as a scene, stepped for a frame,
 * then, if the scene was refused, as a template that is built and instantiated. A refused scene
 * must leave no root objects and an unchanged handle count, or the process aborts. Each normal
 * return passes through unload_scene, so inputs do not pile up in the shared world.
 */
#include "load_input.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/content/content.h"
#include "engine/content/scene_builder.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "sample_components.h"

namespace fuzz {

namespace {

// The handle table is a static too: made first, it is destroyed after the world that uses it.
struct HandlesFirst {
    HandlesFirst() { engine::detail::HandleTable::instance(); }
};

// One world for the whole run, so the templates of the fixture folder are read once.
struct Harness : HandlesFirst {
    Harness() {
        engine::log::set_console(false);
        sample::register_types();
        content.set_root(SHOOTER_CONTENT_FIXTURES);
        sample::add_loaders(content.assets());
    }
    engine::World world;
    // Declared after world because its initialiser uses it.
    engine::Content& content = engine::Content::of(world);
};

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "content fuzz: %s\n", what);
    std::abort();
}

}  // namespace

bool load_content_input(const uint8_t* data, size_t size) {
    static Harness harness;
    engine::World& world = harness.world;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Counted after the harness is built, so handles taken by its setup are part of the baseline.
    const size_t handles = engine::detail::HandleTable::instance().live_count();
    bool loaded = false;
    try {
        harness.content.add_scene_text(text, "fuzz.json");
        // Set before the step: a ContentError thrown while stepping still reaches the checks
        // below, but the input is not retried as a template.
        loaded = true;
        world.step(1.0f / 60);
    } catch (const engine::ContentError&) {
        if (!world.roots().empty()) broken("a refused scene left objects behind");
        if (engine::detail::HandleTable::instance().live_count() != handles)
            broken("a refused scene leaked handles");
    }
    if (!loaded) {
        try {
            // Declared before the plan and the built template, so it is destroyed after both.
            engine::Content::Snapshot keep;
            auto plan = engine::read_template_text(harness.content.context(keep), text, "fuzz.json");
            auto made = engine::build_template(*plan, &harness.content.assets());
            world.instantiate(made->root());
            loaded = true;
        } catch (const engine::ContentError&) {
        }
    }
    world.unload_scene();
    return loaded;
}

}  // namespace fuzz
