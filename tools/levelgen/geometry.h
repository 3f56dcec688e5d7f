#pragma once
// Static level geometry: pieces that render, collide, carry their impact tag
// and take part in the navigation mesh, placed by their centre and size.
#include <string>

#include "tools/levelgen/doc.h"

namespace levelgen {

// How a piece looks and what a shot into it shows ("concrete", "wood", "metal"; empty: plain ground).
struct Look {
    std::string material;
    J tint;
    std::string tag;
};

// Walk: its top is floor; Block: it stands in the way; None: not part of the mesh (small or overhead).
enum class Nav { Walk, Block, None };

// Materials of the map (content paths).
namespace mat {
inline const char* const kGround = "materials/ground.json";
inline const char* const kConcrete = "materials/concrete.json";
inline const char* const kMetal = "materials/metal.json";
inline const char* const kWood = "materials/wood.json";
inline const char* const kSand = "materials/sandbag.json";
inline const char* const kSteel = "materials/painted_steel.json";
inline const char* const kCanvas = "materials/canvas.json";
inline const char* const kPlain = "builtin/default";
inline const char* const kGlow = "builtin/unlit";
}  // namespace mat

Look concrete(double r, double g, double b);
Look metal(double r, double g, double b);
Look wood(double r, double g, double b);
Look sand();
Look steel(double r, double g, double b);
Look canvas(double r, double g, double b);
Look plain(double r, double g, double b, std::string tag = "");
Look glow(double r, double g, double b);

// A solid box with a collider, drawn as part of the static level.
Obj block(const std::string& name, const V3& center, const V3& size, const Look& look, Nav nav = Nav::Block,
          double yaw = 0);
// The same, standing on height `base` at (x, z).
Obj standing(const std::string& name, double x, double z, const V3& size, const Look& look,
             Nav nav = Nav::Block, double yaw = 0, double base = 0);
// Drawn only: trims, markings, lamp heads.
Obj deco(const std::string& name, const V3& center, const V3& size, const Look& look, const V3& rotation = {},
         const std::string& mesh = "builtin/box");
// A slab whose top runs from `low` to `high` (the middle of each end), `width` across.
Obj ramp(const std::string& name, const V3& low, const V3& high, double width, double thickness,
         const Look& look);
// A model from a mesh file with a box collider of its own.
Obj prop(const std::string& name, const std::string& mesh, const V3& position, double yaw, const Look& look,
         const V3& box_center, const V3& box_size, Nav nav = Nav::Block);

}  // namespace levelgen
