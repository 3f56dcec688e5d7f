/*
 * Routes the bytes to one parser and turns the outcome into true, false or an escaping exception.
 * Input maps and scripts take the text as it is; the other kinds go through parse_content_json
 * first and share one asset registry for what they refer to. Only the listed refusals are caught
 * in parse_input, so its catch clauses define what counts as a fault.
 */
#include "parse_input.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "app/automation/script.h"
#include "engine/anim/anim_assets.h"
#include "engine/anim/clip.h"
#include "engine/anim/controller.h"
#include "engine/content/asset.h"
#include "engine/content/content_error.h"
#include "engine/content/json_file.h"
#include "engine/content/settings.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_assets.h"

namespace fuzz {

namespace {

// Nested assets (a material's texture, a controller's clips) load from the shipped content.
struct Harness {
    Harness() : assets(SHOOTER_CONTENT_DIR) {
        engine::log::set_console(false);
        engine::register_render_assets(assets);
        engine::add_animation_loaders(assets);
    }
    engine::AssetRegistry assets;
};

bool parse_json_input(Parser parser, std::string_view text) {
    // Built on the first JSON input and kept, so the loaders are registered once; input maps and
    // scripts never create it.
    static Harness harness;
    const std::string file = "fuzz.json";
    const nlohmann::json doc = engine::parse_content_json(text, file);
    switch (parser) {
        case Parser::Material: engine::parse_material(doc, file, harness.assets); break;
        case Parser::Mesh: engine::parse_mesh(doc, file, harness.assets); break;
        case Parser::Texture: engine::parse_texture(doc, file); break;
        case Parser::Sprite: engine::parse_sprite(doc, file, harness.assets); break;
        case Parser::Clip: engine::parse_clip(doc, file, "fuzz"); break;
        case Parser::Controller:
            // The controller names its clips by path and they are fetched from the harness
            // registry. An AssetError raised there passes up to parse_input and counts as a
            // refusal.
            engine::parse_controller(doc, file, [](const std::string& path) {
                return harness.assets.get<engine::AnimationClip>(path).ptr;
            });
            break;
        case Parser::Settings: {
            // A ContentError from the constructor refuses the whole input, unlike one from the
            // reads below, which is swallowed.
            const engine::Settings settings(doc, "settings.json");
            // The typed reads the game makes, on whatever the keys hold.
            for (const char* key : {"links.store_page", "ads.video.app_id", "ads.banner", "a.b.c"}) {
                if (!settings.has(key)) continue;
                // Each read has its own try, so a mismatch in one does not skip the next: a key
                // that fails text() still goes through integer() and number(). The input counts as
                // accepted either way.
                try {
                    settings.text(key);
                } catch (const engine::ContentError&) {
                }
                try {
                    settings.integer(key);
                } catch (const engine::ContentError&) {
                }
                try {
                    settings.number(key);
                } catch (const engine::ContentError&) {
                }
            }
            break;
        }
        // InputMap and Script do not get here, since parse_input handles them before calling this
        // function.
        default: break;
    }
    return true;
}

}  // namespace

Parser parser_named(std::string_view name) {
    // Each name is the enumerator in lower case, except InputMap, which goes by "input".
    static const std::pair<std::string_view, Parser> names[] = {
        {"material", Parser::Material}, {"mesh", Parser::Mesh},         {"texture", Parser::Texture},
        {"sprite", Parser::Sprite},     {"clip", Parser::Clip},         {"controller", Parser::Controller},
        {"input", Parser::InputMap},    {"settings", Parser::Settings}, {"script", Parser::Script},
    };
    for (const auto& [n, p] : names) {
        if (n == name) return p;
    }
    // The fuzz entry calls this while initialising a static, so a wrong FUZZ_PARSER fails on the
    // first input instead of running with no parser.
    throw std::invalid_argument("no parser named " + std::string(name));
}

bool parse_input(Parser parser, const uint8_t* data, size_t size) {
    // A view of the fuzzer's buffer, with no terminating zero; the bytes may include zeros, and
    // the size may be 0.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Each parser's own refusals; nlohmann's exceptions and the standard library's logic errors are not among them.
    try {
        switch (parser) {
            case Parser::InputMap: engine::InputMap::parse(text, "input.json"); return true;
            case Parser::Script: {
                // The braces matter: with round brackets this line would declare a function, not a
                // stream.
                std::istringstream in{std::string(text)};
                app::parse_script(in, "fuzz.jsonl");
                return true;
            }
            default: return parse_json_input(parser, text);
        }
    } catch (const engine::ContentError&) {
    } catch (const engine::AssetError&) {
    } catch (const app::ScriptError&) {
    } catch (const std::runtime_error& e) {
        // InputMap reports with a plain runtime_error; nothing else may.
        if (parser != Parser::InputMap) throw;
    }
    // Reached only after a caught refusal, as each branch of the switch returns true or throws.
    // The specific error types are listed before runtime_error, so they are matched first even if
    // they derive from it.
    return false;
}

}  // namespace fuzz
