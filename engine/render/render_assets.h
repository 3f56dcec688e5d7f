#pragma once
// Loaders for the render assets, and the built-in ones every scene can use
// without a file: meshes "builtin/box", "builtin/sphere", "builtin/cylinder",
// "builtin/capsule", "builtin/cone", "builtin/plane"; textures and sprites
// "builtin/white", "builtin/soft_dot", "builtin/circle", "builtin/ring",
// "builtin/rounded" (its sprite slices at a 16-pixel border), "builtin/checker";
// materials "builtin/default" (white,
// lit), "builtin/unlit" and "builtin/particle" (additive soft dot).
//
// Files: a texture or sprite is a PNG or a JSON recipe; a material and a mesh
// are JSON. docs/modules/render.md lists their fields.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

#include "engine/content/asset.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

// Adds the "mesh", "material", "texture" and "sprite" loaders.
void register_render_assets(AssetRegistry& assets);

// The parsers behind the loaders; `where` names the file in errors. Nested
// assets (a material's texture, a mesh part's mesh) load through `assets`.
Texture parse_texture(const nlohmann::json& recipe, const std::string& where);
// The same recipe checked now (every error thrown here) and made when the function is called.
std::function<Texture()> texture_recipe(const nlohmann::json& recipe, const std::string& where);
Material parse_material(const nlohmann::json& data, const std::string& where, AssetRegistry& assets);
Mesh parse_mesh(const nlohmann::json& data, const std::string& where, AssetRegistry& assets);
Sprite parse_sprite(const nlohmann::json& data, const std::string& where, AssetRegistry& assets);

// The built-in textures by name ("white", "soft_dot", ...); nullptr for another name.
std::shared_ptr<const Texture> builtin_texture(const std::string& name);

}  // namespace engine
