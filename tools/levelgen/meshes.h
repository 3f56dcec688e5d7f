#pragma once
// Low-poly models made of primitives, written as mesh files: props of the
// map, the player's weapons, the soldiers' bodies and guns.
#include <string>
#include <vector>

#include "tools/levelgen/doc.h"

namespace levelgen {

// One mesh file: primitives placed, turned, sized and coloured.
class Model {
  public:
    Model& part(const std::string& primitive, const V3& position, const V3& scale, const J& colour,
                const V3& rotation = {});
    // A box whose edges are cut `bevel` deep (in metres, whatever its proportions): the cut
    // faces catch the light, so small parts read as made, not as blocks.
    Model& block(const V3& position, const V3& size, const J& colour, double bevel, const V3& rotation = {});
    // A cylinder lying along +Z (barrels, tubes), `diameter` across.
    Model& tube(const V3& center, double diameter, double length, const J& colour);
    J json() const;

  private:
    std::vector<J> parts_;
};

// Writes every model; the paths are below.
void add_models(Files& files);

namespace mesh {
inline const char* const kCrate = "meshes/props/crate.json";
inline const char* const kAmmoBox = "meshes/props/ammo_box.json";
inline const char* const kDrum = "meshes/props/drum.json";
inline const char* const kSandbags = "meshes/props/sandbags.json";  // 2 m long, 1 m high, 0.8 m deep
inline const char* const kTruck = "meshes/props/truck.json";
inline const char* const kJeep = "meshes/props/jeep.json";
inline const char* const kFuelTank = "meshes/props/fuel_tank.json";
inline const char* const kLadder = "meshes/props/ladder.json";  // 5.9 m, rails 0.7 m apart
inline const char* const kLamp = "meshes/props/lamp_post.json";
inline const char* const kContainerDoors = "meshes/props/container_doors.json";
}  // namespace mesh

// The material the player's weapons are drawn with: their parts' own colours, and a
// sharper glint of the sun than painted surfaces (steel reads as steel by it).
inline const char* const kGunMaterial = "materials/weapons/gun.json";

// The player's weapon models by kind, and the soldier's parts and guns.
std::string weapon_mesh(const std::string& kind);
std::string soldier_mesh(const std::string& part);

}  // namespace levelgen
