/*
 * Turns image files, JSON recipes and names under a built-in prefix into textures, sprites,
 * materials and meshes. register_render_assets installs four loaders; a path with the prefix is
 * made in code, another goes through a parser or the image reader. The parsers read through
 * JsonFields, starting from a default object, checking values as they come and calling finish()
 * after the last field. Textures and meshes named inside a file are fetched from the registry
 * again, while inline ones belong to the asset being parsed. The built-in textures sit in one
 * table for the whole process, guarded by a mutex.
 */
#include "engine/render/render_assets.h"

#include <glm/gtc/matrix_transform.hpp>

#include <mutex>
#include <optional>
#include <unordered_map>

#include "engine/content/json_file.h"
#include "engine/render/asset_json.h"
#include "engine/render/primitives.h"
#include "engine/render/surface_textures.h"

namespace engine {

namespace {

// The slash is part of the prefix, so what follows it is the bare name: "builtin/box" gives "box".
constexpr std::string_view kBuiltin = "builtin/";

bool is_builtin(const std::string& path) {
    return path.starts_with(kBuiltin);
}
// Call it after is_builtin() has said yes: substr throws when the path is shorter than the prefix.
// The prefix alone gives an empty name, which matches none of the built-in textures.
std::string builtin_name(const std::string& path) {
    return path.substr(kBuiltin.size());
}

// The path must be longer than the extension, so a file called just ".json" does not count. Case
// matters: "wall.JSON" is taken for an image by the loaders below.
bool has_extension(const std::string& path, std::string_view ext) {
    return path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
}

// A texture given in a file either by content path or as an inline recipe.
std::shared_ptr<const Texture> texture_value(const nlohmann::json& value, const std::string& where,
                                             AssetRegistry& assets) {
    if (value.is_string()) {
        try {
            return assets.get<Texture>(value.get<std::string>()).ptr;
        } catch (const AssetError& e) {
            // The registry's message is kept and the asking field put in front, so a missing
            // picture is reported together with the file and field that wanted it.
            throw AssetError(where + ": " + e.what());
        }
    }
    // An inline recipe is made afresh for its one owner and never enters the registry: two
    // materials with the same inline recipe hold two textures.
    return std::make_shared<const Texture>(parse_texture(value, where));
}

}  // namespace

// A texture is made at the first request for its name and kept until the process ends, so later
// callers share the same pointer. An unknown name returns before anything is stored.
std::shared_ptr<const Texture> builtin_texture(const std::string& name) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const Texture>> made;
    // Held while the texture is made as well as during the lookup, so two threads asking for one
    // name cannot both make it.
    std::lock_guard lock(mutex);
    if (auto it = made.find(name); it != made.end()) return it->second;
    Texture t;
    if (name == "white") {
        t = procedural::solid({1, 1, 1, 1});
    } else if (name == "soft_dot") {
        t = procedural::soft_dot(64);
    } else if (name == "circle") {
        t = procedural::circle(128, {1, 1, 1, 1});
    } else if (name == "ring") {
        t = procedural::ring(128, 0.2f, {1, 1, 1, 1});
    } else if (name == "rounded") {
        // The corner radius of 16 and the border the sprite loader gives "rounded" belong
        // together; change both or the corners stretch when the panel is sliced.
        t = procedural::rounded_rect(64, 16, {1, 1, 1, 1});
    } else if (name == "checker") {
        t = procedural::checker(64, 8, {0.8f, 0.8f, 0.8f, 1}, {0.45f, 0.45f, 0.45f, 1});
    } else {
        return nullptr;
    }
    auto shared = std::make_shared<const Texture>(std::move(t));
    made.emplace(name, shared);
    return shared;
}

std::function<Texture()> texture_recipe(const nlohmann::json& recipe, const std::string& where) {
    JsonFields f(recipe, where);
    // The position in this list is the kind. 0 to 9 select a case in the switch below, and from 10
    // on the names follow the order of procedural::Surface, so a new name has to be placed with
    // both in mind.
    const int kind = f.choice("procedural",
                              {"solid", "checker", "stripes", "noise", "bricks", "gradient", "soft_dot",
                               "circle", "ring", "rounded_rect", "concrete", "corrugated", "sand", "planks",
                               "canvas", "sandbag", "painted_steel"},
                              -1);
    if (kind < 0) f.fail("procedural", "missing: name the generator");
    const int size = f.integer("size", 64);
    // Checked before the size is used as a limit for other fields or to make pixels. The cost
    // grows with the square: 4096 on a side is already 16,777,216 pixels.
    if (size < 1 || size > 4096) f.fail("size", "must be from 1 to 4096 pixels");
    const Color a = f.color("color_a", {1, 1, 1, 1}), b = f.color("color_b", {0, 0, 0, 1});
    // The index of "concrete" in the list above. "sand" is at 12, so it becomes surface 2; adding
    // a simple picture means moving this number too.
    constexpr int kFirstSurface = 10;
    if (kind >= kFirstSurface) {
        // A surface: its colours, or with "normal" (the slopes' strength) its normal map.
        const auto surface = static_cast<procedural::Surface>(kind - kFirstSurface);
        // A negative seed is accepted and wraps round: -1 becomes 4294967295.
        const auto seed = static_cast<uint32_t>(f.integer("seed", 1));
        const float normal = f.number("normal", 0);
        if (normal < 0 || normal > 16) f.fail("normal", "must be from 0 to 16 (0: the colours)");
        // Kept optional so that "not given" differs from false: without the field, the setting the
        // generator chose for the picture or normal map stands.
        const std::optional<bool> smooth = f.has("smooth") ? std::optional(f.boolean("smooth", true)) : std::nullopt;
        f.finish();
        // Everything is captured by value, so the JSON and its reader may be gone when the
        // function runs. Each call makes the surface anew. With a normal strength above 0 the two
        // colours play no part: the height field is made from the same size and seed, and its
        // slopes become the map.
        return [=] {
            Texture t = normal > 0 ? procedural::normal_map(procedural::surface_height(surface, size, seed), size, normal)
                                   : procedural::surface_color(surface, size, a, b, seed);
            t.smooth = smooth.value_or(t.smooth);
            return t;
        };
    }
    // The simple pictures are cheap: made now, handed out as they are.
    Texture t;
    // Fields particular to one kind are read inside its case, while size, both colours, "repeat"
    // and "smooth" are read for every simple picture.
    switch (kind) {
        case 0:
            t = procedural::solid(f.color("color", {1, 1, 1, 1}), size);
            break;
        case 1:
            t = procedural::checker(size, f.integer("cells", 8, 1, size), a, b);
            break;
        case 2:
            t = procedural::stripes(size, f.integer("count", 8, 1, size), a, b);
            break;
        case 3:
            t = procedural::noise(size, f.number("scale", 8, 0.001f, 4096), a, b,
                                  static_cast<uint32_t>(f.integer("seed", 1)));
            break;
        case 4:
            t = procedural::bricks(size, f.integer("rows", 8, 1, size), a, b);
            break;
        case 5:
            t = procedural::gradient(size, a, b);
            break;
        case 6:
            t = procedural::soft_dot(size);
            break;
        case 7:
            t = procedural::circle(size, f.color("color", {1, 1, 1, 1}));
            break;
        case 8:
            t = procedural::ring(size, f.number("thickness", 0.2f, 0, 1), f.color("color", {1, 1, 1, 1}));
            break;
        // Kind 9, the one index left once the surfaces have returned above. At size 64 the radius
        // is 16 unless given, and 32 at most, where the corners meet.
        default:
            t = procedural::rounded_rect(size, f.integer("radius", size / 4, 0, size / 2), f.color("color", {1, 1, 1, 1}));
    }
    // The generator's own choice is the default for both switches, so leaving them out keeps it.
    t.repeat = f.boolean("repeat", t.repeat);
    t.smooth = f.boolean("smooth", t.smooth);
    f.finish();
    // Returns a copy of the finished picture, so the function can be called more than once.
    return [t = std::move(t)] { return t; };
}

// Runs the recipe at once, so a surface's pixels are made during this call as well.
Texture parse_texture(const nlohmann::json& recipe, const std::string& where) { return texture_recipe(recipe, where)(); }

// Every field starts from the value a fresh Material has, so an empty object gives the default
// material.
Material parse_material(const nlohmann::json& data, const std::string& where, AssetRegistry& assets) {
    JsonFields f(data, where);
    Material m;
    m.color = f.color("color", m.color);
    if (const nlohmann::json* tex = f.get("texture")) {
        m.texture = texture_value(*tex, where + ": field \"texture\"", assets);
        // Keeps where the texture came from next to the texture itself; a recipe written in place
        // has no path and gets the marker "(inline)".
        m.texture_path = tex->is_string() ? tex->get<std::string>() : std::string("(inline)");
    }
    m.uv_scale = f.vec2("uv_scale", m.uv_scale);
    if (const nlohmann::json* normal = f.get("normal_map")) {
        const std::string normal_where = where + ": field \"normal_map\"";
        // A recipe is checked now and made when first drawn; a texture file loads as any other.
        m.normal_map = normal->is_string()
                           ? std::make_shared<const DeferredTexture>(texture_value(*normal, normal_where, assets))
                           : std::make_shared<const DeferredTexture>(texture_recipe(*normal, normal_where));
        m.normal_map_path = normal->is_string() ? normal->get<std::string>() : std::string("(inline)");
    }
    m.normal_strength = f.number("normal_strength", m.normal_strength);
    if (m.normal_strength < 0 || m.normal_strength > 4) f.fail("normal_strength", "must be from 0 to 4");
    m.specular = f.number("specular", m.specular);
    if (m.specular < 0 || m.specular > 1) f.fail("specular", "must be from 0 to 1");
    m.world_uv = f.number("world_uv", m.world_uv);
    if (m.world_uv < 0 || m.world_uv > 1000) f.fail("world_uv", "must be from 0 (the mesh's uvs) to 1000 metres");
    m.lit = f.boolean("lit", m.lit);
    // The index found is cast straight to BlendMode, so these names must stay in the order of its
    // values. Without the field it is 0, opaque.
    m.blend = static_cast<BlendMode>(f.choice("blend", {"opaque", "alpha", "additive"}, 0));
    m.double_sided = f.boolean("double_sided", m.double_sided);
    m.shadow_stand_in = f.boolean("shadow_stand_in", m.shadow_stand_in);
    f.finish();
    return m;
}

// Bakes everything into one mesh: first the parts, moved and tinted into place, then the file's
// own triangles. A file may give both, and the second is appended to the first.
Mesh parse_mesh(const nlohmann::json& data, const std::string& where, AssetRegistry& assets) {
    JsonFields f(data, where);
    Mesh mesh;
    if (const nlohmann::json* parts = f.get("parts")) {
        if (!parts->is_array()) f.fail("parts", "expected an array of parts");
        for (size_t i = 0; i < parts->size(); ++i) {
            const std::string part_where = where + ": parts[" + std::to_string(i) + "]";
            JsonFields p((*parts)[i], part_where);
            Mesh shape;
            const std::string primitive = p.string("primitive");
            const std::string nested = p.string("mesh");
            // True when both are given or both are missing, since the two sides are then equal;
            // exactly one name makes them differ.
            if (!primitive.empty() == !nested.empty())
                p.fail("primitive", "give exactly one of \"primitive\" and \"mesh\"");
            if (!primitive.empty()) {
                auto made = primitives::by_name(primitive);
                if (!made) {
                    p.fail("primitive",
                           "\"" + primitive + "\" is not one of box, sphere, cylinder, capsule, cone, plane");
                }
                shape = std::move(*made);
            } else {
                try {
                    // A copy, because the registry's mesh is shared and the part only borrows its
                    // shape.
                    shape = *assets.get<Mesh>(nested);
                } catch (const AssetError& e) {
                    throw AssetError(part_where + ": field \"mesh\": " + e.what());
                }
            }
            glm::mat4 m = glm::translate(glm::mat4(1.0f), p.vec3("position", {0, 0, 0})) *
                          glm::mat4_cast(quat_from_euler(p.vec3("rotation", {0, 0, 0})));
            Vec3 scale = p.vec3("scale", {1, 1, 1});
            if (const nlohmann::json* bevel = p.get("bevel")) {
                const std::optional<float> depth = json_float(*bevel);
                // The other checks matter because the scale becomes the size the box is built at;
                // a bevel of 0 is allowed.
                if (primitive != "box") p.fail("bevel", "only a \"box\" is bevelled");
                if (!depth || *depth < 0) p.fail("bevel", "expected a depth of 0 or more");
                if (scale.x <= 0 || scale.y <= 0 || scale.z <= 0) p.fail("bevel", "needs a positive \"scale\"");
                // Built at its size, so the cut is as deep on every edge whatever the part's proportions.
                shape = primitives::bevelled_box(scale, *depth);
                // The size is now in the vertices themselves. Left as it was, a box 2 wide would
                // be scaled again and come out 4 wide.
                scale = {1, 1, 1};
            }
            // The scale stands rightmost and so acts first, then the rotation, then the position.
            // With scale 2, no rotation and position (3, 0, 0), a corner at x 0.5 goes to 1 and
            // ends at 4.
            m = m * glm::scale(glm::mat4(1.0f), scale);
            const Color tint = p.color("color", {1, 1, 1, 1});
            p.finish();
            mesh.append(shape, m, tint);
        }
    }
    if (const nlohmann::json* vertices = f.get("vertices")) {
        if (!vertices->is_array()) f.fail("vertices", "expected an array of [x, y, z] positions");
        const nlohmann::json* triangles = f.get("triangles");
        // A multiple of three lets the loop below read three entries per step without running past
        // the end. An empty array passes here and is caught at the end if no part supplied
        // triangles.
        if (!triangles || !triangles->is_array() || triangles->size() % 3 != 0) {
            f.fail("triangles", "expected an array of vertex indices, three per triangle");
        }
        const nlohmann::json* uvs = f.get("uvs");
        // Texture coordinates are looked up with the vertex index, so the two arrays must be
        // equally long.
        if (uvs && (!uvs->is_array() || uvs->size() != vertices->size())) {
            f.fail("uvs", "expected one [u, v] per vertex");
        }
        std::vector<Vec3> positions;
        for (size_t i = 0; i < vertices->size(); ++i) {
            positions.push_back(
                JsonFields::parse_vec3((*vertices)[i], where + ": vertices[" + std::to_string(i) + "]"));
        }
        // Flat shading: each triangle gets its own corners with the face normal,
        // and the order given in the file is the winding (clockwise from outside).
        Mesh own;
        for (size_t t = 0; t < triangles->size(); t += 3) {
            uint32_t idx[3];
            for (int k = 0; k < 3; ++k) {
                const nlohmann::json& v = (*triangles)[t + k];
                // Turns away negative numbers, fractions and anything past the last position
                // before it is used as an index. With 4 positions, 3 is the highest accepted.
                if (!v.is_number_unsigned() || v.get<size_t>() >= positions.size()) {
                    f.fail("triangles", "entry " + std::to_string(t + k) + " is not a vertex index below " +
                                            std::to_string(positions.size()));
                }
                idx[k] = v.get<uint32_t>();
            }
            Vec3 a = positions[idx[0]], b = positions[idx[1]], c = positions[idx[2]];
            // The order of the corners decides which way the face looks. With a at the origin, b
            // at (0, 0, 1) and c at (1, 0, 0) the result is (0, 1, 0), up; with b and c swapped it
            // points down.
            Vec3 n = glm::cross(b - a, c - a);
            // A triangle without area has a zero cross product, which cannot be normalised. It is
            // kept and given an upward normal.
            n = glm::length(n) > 0 ? glm::normalize(n) : Vec3{0, 1, 0};
            for (int k = 0; k < 3; ++k) {
                Vec2 uv{0, 0};
                if (uvs) {
                    // Checked where it is used: a coordinate whose vertex no triangle names is not
                    // looked at, whereas the positions were all parsed above.
                    const nlohmann::json& u = (*uvs)[idx[k]];
                    if (!u.is_array() || u.size() != 2 || !json_float(u[0]) || !json_float(u[1])) {
                        f.fail("uvs", "entry " + std::to_string(idx[k]) + " is not [u, v] within float range");
                    }
                    uv = {*json_float(u[0]), *json_float(u[1])};
                }
                // Corners are not shared between triangles, as each needs its own face normal: a
                // square of 4 positions and 2 triangles becomes 6 vertices.
                own.vertices.push_back({positions[idx[k]], n, uv, 0xFFFFFFFFu});
                own.indices.push_back(static_cast<uint32_t>(own.vertices.size() - 1));
            }
        }
        own.compute_bounds();
        mesh.append(own);
    }
    f.finish();
    // Looks at the result and not at the fields, so an empty "parts" or "triangles" array is
    // refused just like a file with neither.
    if (mesh.indices.empty())
        throw AssetError(where + ": the mesh has no triangles (give \"parts\" or \"vertices\")");
    return mesh;
}

// Starts from a sprite covering the whole texture, and the fields then narrow or adjust it. The
// texture therefore has to be loaded first: the rectangle is checked against its size.
Sprite parse_sprite(const nlohmann::json& data, const std::string& where, AssetRegistry& assets) {
    JsonFields f(data, where);
    const nlohmann::json* tex = f.get("texture");
    if (!tex) f.fail("texture", "missing");
    Sprite s = Sprite::whole(texture_value(*tex, where + ": field \"texture\"", assets));
    s.rect = f.vec4("rect", s.rect);
    // The rectangle is x, y, width and height in pixels. On a texture 64 wide, x 48 with width 16
    // just fits (64), and x 49 does not. An empty one is refused too.
    if (s.rect.x < 0 || s.rect.y < 0 || s.rect.z <= 0 || s.rect.w <= 0 ||
        s.rect.x + s.rect.z > s.texture->width || s.rect.y + s.rect.w > s.texture->height) {
        f.fail("rect", "must lie inside the " + std::to_string(s.texture->width) + " x " +
                           std::to_string(s.texture->height) + " texture");
    }
    s.pivot = f.vec2("pivot", s.pivot);
    s.border = f.vec4("border", s.border);
    f.finish();
    return s;
}

void register_render_assets(AssetRegistry& assets) {
    // The loaders that fetch nested assets keep this pointer, so the registry must stay at its
    // address for as long as they can run.
    AssetRegistry* registry = &assets;
    // The order of the tests matters: built-in names have no file to read, JSON is a recipe, and
    // whatever remains goes to the image reader. All the returns must have the same type, because
    // the lambda's type is deduced from them.
    assets.add_loader<Texture>([](const std::filesystem::path& file, const std::string& path) {
        if (is_builtin(path)) {
            if (auto t = builtin_texture(builtin_name(path))) return t;
            throw AssetError("texture \"" + path + "\": there is no such built-in texture");
        }
        if (has_extension(path, ".json")) {
            return std::make_shared<const Texture>(parse_texture(read_json_file(file), file.string()));
        }
        return std::make_shared<const Texture>(load_image(file));
    });
    assets.add_loader<Sprite>([registry](const std::filesystem::path& file, const std::string& path) {
        if (is_builtin(path)) {
            if (auto t = builtin_texture(builtin_name(path))) {
                // Shares the built-in texture's pointer, so the texture and its sprite use the
                // same pixels.
                Sprite s = Sprite::whole(t);
                // The rounded panel slices at its corners' radius.
                if (builtin_name(path) == "rounded") s.border = {16, 16, 16, 16};
                return std::make_shared<const Sprite>(std::move(s));
            }
            throw AssetError("sprite \"" + path + "\": there is no such built-in sprite");
        }
        if (has_extension(path, ".json")) {
            return std::make_shared<const Sprite>(
                parse_sprite(read_json_file(file), file.string(), *registry));
        }
        return std::make_shared<const Sprite>(
            Sprite::whole(std::make_shared<const Texture>(load_image(file))));
    });
    assets.add_loader<Material>([registry](const std::filesystem::path& file, const std::string& path) {
        if (is_builtin(path)) {
            const std::string name = builtin_name(path);
            // "default" is this object untouched; it passes through the chain below with no branch
            // of its own, and an unknown name ends in the error.
            Material m;
            if (name == "unlit") {
                m.lit = false;
            } else if (name == "particle") {
                m.lit = false;
                m.blend = BlendMode::Additive;
                // Taken directly from the table of built-in textures and not through the registry,
                // so the path is filled in by hand to match.
                m.texture = builtin_texture("soft_dot");
                m.texture_path = "builtin/soft_dot";
            } else if (name != "default") {
                throw AssetError("material \"" + path + "\": there is no such built-in material");
            }
            return std::make_shared<const Material>(std::move(m));
        }
        // There is no test of the extension here: a material that is not built in is read as JSON
        // whatever its file is called. Meshes do the same.
        return std::make_shared<const Material>(
            parse_material(read_json_file(file), file.string(), *registry));
    });
    assets.add_loader<Mesh>([registry](const std::filesystem::path& file, const std::string& path) {
        if (is_builtin(path)) {
            auto made = primitives::by_name(builtin_name(path));
            if (!made) throw AssetError("mesh \"" + path + "\": there is no such built-in mesh");
            return std::make_shared<const Mesh>(std::move(*made));
        }
        return std::make_shared<const Mesh>(parse_mesh(read_json_file(file), file.string(), *registry));
    });
}

}  // namespace engine
