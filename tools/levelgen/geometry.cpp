/*
 * Turns a placement and a Look into a scene object on the "Ground" layer. Every builder writes a
 * MeshRenderer through renderer(); the solid ones also add a BoxCollider, the look's impact tag
 * when it has one, and a NavSource through add_nav(). standing() only works out a centre and hands
 * over to block(), while deco() stops after the renderer. No state is kept between calls, so
 * pieces can be built in any order.
 */
#include "tools/levelgen/geometry.h"

#include <cmath>

namespace levelgen {

namespace {

// Degrees per radian (180 / pi): ramp() gets radians from atan2 but passes degrees to rot().
constexpr double kDegrees = 57.29577951308232;

J renderer(const std::string& mesh, const Look& look) {
    J r = J::object();
    r["mesh"] = mesh;
    r["material"] = look.material;
    // A null tint, as sand() gives, leaves the "color" key out altogether.
    if (!look.tint.is_null()) r["color"] = look.tint;
    r["is_static"] = true;
    return r;
}

// None adds no component at all, and Walk leaves "walkable" unwritten; only Block writes it, as
// false. `fields` is a by-value copy, so the caller's object stays unchanged.
void add_nav(Obj& o, Nav nav, J fields = J::object()) {
    if (nav == Nav::None) return;
    if (nav == Nav::Block) fields["walkable"] = false;
    o.comp("NavSource", std::move(fields));
}

}  // namespace

Look concrete(double r, double g, double b) {
    return {mat::kConcrete, color(r, g, b), "concrete"};
}
Look metal(double r, double g, double b) {
    return {mat::kMetal, color(r, g, b), "metal"};
}
Look wood(double r, double g, double b) {
    return {mat::kWood, color(r, g, b), "wood"};
}
Look sand() {
    return {mat::kSand, J(), ""};
}
Look steel(double r, double g, double b) {
    return {mat::kSteel, color(r, g, b), "metal"};
}
Look canvas(double r, double g, double b) {
    return {mat::kCanvas, color(r, g, b), ""};
}
Look plain(double r, double g, double b, std::string tag) {
    return {mat::kPlain, color(r, g, b), std::move(tag)};
}
Look glow(double r, double g, double b) {
    return {mat::kGlow, color(r, g, b), ""};
}

Obj block(const std::string& name, const V3& center, const V3& size, const Look& look, Nav nav, double yaw) {
    Obj o(name);
    if (!look.tag.empty()) o.tag(look.tag);
    o.layer("Ground").pos(center);
    if (yaw != 0) o.yaw(yaw);
    o.scale(size);
    o.comp("MeshRenderer", renderer("builtin/box", look));
    o.comp("BoxCollider");
    add_nav(o, nav);
    return o;
}

Obj standing(const std::string& name, double x, double z, const V3& size, const Look& look, Nav nav,
             double yaw, double base) {
    // Half the height lifts the centre so the bottom rests on `base`: height 3 on base 1 gives a
    // centre at y = 2.5.
    return block(name, {x, base + size.y / 2, z}, size, look, nav, yaw);
}

// The look's tag is not applied here, so passing metal() or concrete() affects only the drawing.
Obj deco(const std::string& name, const V3& center, const V3& size, const Look& look, const V3& rotation,
         const std::string& mesh) {
    Obj o(name);
    o.layer("Ground").pos(center);
    if (rotation.x != 0 || rotation.y != 0 || rotation.z != 0) o.rot(rotation);
    o.scale(size);
    o.comp("MeshRenderer", renderer(mesh, look));
    return o;
}

Obj ramp(const std::string& name, const V3& low, const V3& high, double width, double thickness,
         const Look& look) {
    const V3 d = high - low;
    const double horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    const double length = std::sqrt(horizontal * horizontal + d.y * d.y);
    const double rise = std::atan2(d.y, horizontal);  // tilts the slab's +Z up toward `high`
    // Measured from +Z toward +X: a ramp running along +X gets 90 degrees.
    const double heading = std::atan2(d.x, d.z);
    // The slab's own up after the tilt and the turn; its top face runs through both ends.
    const V3 up{-std::sin(rise) * std::sin(heading), std::cos(rise), -std::sin(rise) * std::cos(heading)};
    // The ends lie on the top face, so the centre sinks half the thickness along the tilted up,
    // not straight down. From (0,0,0) to (0,3,4) with thickness 0.2, length is 5, up is (0, 0.8,
    // -0.6) and the centre is (0, 1.42, 2.06).
    const V3 center = (low + high) * 0.5 - up * (thickness / 2);
    Obj o(name);
    if (!look.tag.empty()) o.tag(look.tag);
    o.layer("Ground")
        .pos(center)
        .rot({-rise * kDegrees, heading * kDegrees, 0})
        .scale({width, thickness, length});
    o.comp("MeshRenderer", renderer("builtin/box", look));
    o.comp("BoxCollider");
    add_nav(o, Nav::Walk);
    return o;
}

Obj prop(const std::string& name, const std::string& mesh, const V3& position, double yaw, const Look& look,
         const V3& box_center, const V3& box_size, Nav nav) {
    Obj o(name);
    if (!look.tag.empty()) o.tag(look.tag);
    o.layer("Ground").pos(position);
    if (yaw != 0) o.yaw(yaw);
    o.comp("MeshRenderer", renderer(mesh, look));
    J box = J::object();
    box["center"] = vec(box_center);
    box["size"] = vec(box_size);
    o.comp("BoxCollider", box);
    // The navigation source repeats the collider's box, so both must change together.
    J source = J::object();
    source["center"] = vec(box_center);
    source["size"] = vec(box_size);
    add_nav(o, nav, source);
    return o;
}

}  // namespace levelgen
