/*
 * A component that turns its own box or triangles into navigation input. Enabling and disabling it
 * registers and unregisters it with the world's NavWorld, which calls append_to while gathering
 * geometry for a build. append_to checks the fields first and touches the geometry only once they
 * pass, so a refused source adds nothing.
 */
#include "engine/nav/nav_source.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_world.h"

namespace engine {

// The unused parameter only selects the overload. The numbers are the values of NavShape and must
// follow it when it changes.
std::vector<std::pair<std::string, int64_t>> enum_members(NavShape) {
    return {{"Box", 0}, {"Mesh", 1}};
}

void NavSource::reflect(TypeBuilder<NavSource>& t) {
    t.field("shape", &NavSource::shape)
        .field("center", &NavSource::center)
        .field("size", &NavSource::size)
        .field("vertices", &NavSource::vertices)
        .field("indices", &NavSource::indices)
        .field("area", &NavSource::area)
        .field("walkable", &NavSource::walkable);
}

void NavSource::on_enable() {
    world().extension<NavWorld>().add_source(*this);
}

void NavSource::on_disable() {
    // find_extension may give null, and then there is no list to leave.
    if (auto* nav = world().find_extension<NavWorld>()) nav->remove_source(*this);
}

bool NavSource::append_to(NavGeometry& geometry) const {
    auto refuse = [&](const std::string& field, const std::string& why) {
        log::error(game_object().path() + ": NavSource." + field + ": " + why +
                   "; left out of the navigation mesh");
        return false;
    };
    if (area < 0 || area >= kNavAreaCount) return refuse("area", std::to_string(area) + " is not 0..15");
    // The range check above applies to sources that are not walkable too, although their area is
    // replaced here.
    const uint8_t nav_area = walkable ? static_cast<uint8_t>(area) : kNavNotWalkable;
    const glm::mat4 placement = transform().local_to_world();
    if (shape == NavShape::Box) {
        if (size.x < 0 || size.y < 0 || size.z < 0)
            return refuse("size", "a box cannot have a negative size");
        geometry.add_box(placement, center, size, nav_area);
        return true;
    }
    if (indices.size() % 3 != 0) {
        return refuse("indices", std::to_string(indices.size()) + " indices do not make whole triangles");
    }
    std::vector<uint32_t> checked;
    checked.reserve(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        // With 4 vertices the valid indices are 0..3, so 4 and -1 are both refused.
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size()) {
            return refuse("indices", "[" + std::to_string(i) + "] = " + std::to_string(indices[i]) +
                                         " is not a vertex (there are " + std::to_string(vertices.size()) +
                                         ")");
        }
        checked.push_back(static_cast<uint32_t>(indices[i]));
    }
    geometry.add_mesh(placement, vertices, checked, nav_area);
    return true;
}

}  // namespace engine
