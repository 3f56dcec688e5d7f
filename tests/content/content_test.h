/*
 * Every test gets its own fixture object and so a fresh world, whose content is pointed at the
 * fixture folder and given its loaders before the test body runs. The lookups by path throw
 * instead of returning null, so a wrong path ends the test with that path in the message.
 */
#pragma once
// A world whose content folder is the test fixtures, with the sample types registered.
#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/world.h"
#include "sample_components.h"

namespace test {

class ContentTest : public ::testing::Test {
protected:
    // Runs once per test, so the same type names are registered again each time.
    ContentTest() {
        sample::register_types();
        content().set_root(SHOOTER_CONTENT_FIXTURES);
        sample::add_loaders(content().assets());
    }

    engine::Content& content() { return engine::Content::of(world); }

    engine::GameObject& at(std::string_view path) {
        engine::GameObject* o = world.find_path(path);
        if (!o) throw std::runtime_error("no object at " + std::string(path));
        return *o;
    }
    template <class T>
    T& component(std::string_view path) {
        T* c = at(path).get_component<T>();
        if (!c) throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }

    std::vector<std::string> root_names() const {
        std::vector<std::string> names;
        for (const auto& root : world.roots()) names.push_back(root->name());
        return names;
    }

    engine::World world;
};

}  // namespace test
