/*
 * Maps layer names to numbers and back through an array indexed by layer, where an empty string
 * marks an unnamed slot.
 */
#include "engine/content/layers.h"

#include "engine/content/content_error.h"
#include "engine/content/json_file.h"

namespace engine {

LayerTable::LayerTable() {
    names_[0] = "Default";
}

LayerTable LayerTable::from_json(const nlohmann::json& document, const std::string& file) {
    if (!document.is_object() || !document.contains("layers") || !document["layers"].is_object()) {
        throw ContentError(file, "", "", "expected an object {\"layers\": {name: number}}");
    }
    LayerTable table;
    // Clears the built-in "Default" too, so a file may give layer 0 another name without meeting
    // the duplicate check below.
    table.names_ = {};
    for (const auto& [name, number] : document["layers"].items()) {
        const std::string where = "layer \"" + name + "\"";
        if (name.empty()) throw ContentError(file, "", "layers", "a layer name is empty");
        // A float such as 9.0 is refused. An unsigned value too large for int64_t converts to a
        // negative one and fails the lower bound.
        if (!number.is_number_integer() || number.get<int64_t>() < 0 || number.get<int64_t>() >= kCount) {
            throw ContentError(file, "", where,
                               "expected a number from 0 to 31, got " + describe_json(number));
        }
        std::string& slot = table.names_[number.get<size_t>()];
        if (!slot.empty()) {
            throw ContentError(
                file, "", where,
                "layer " + std::to_string(number.get<int>()) + " is already named \"" + slot + "\"");
        }
        slot = name;
    }
    return table;
}

std::optional<int> LayerTable::find(std::string_view name) const {
    for (int i = 0; i < kCount; ++i) {
        // Without the empty check, an empty name would match the first unnamed layer.
        if (!names_[i].empty() && names_[i] == name) return i;
    }
    return std::nullopt;
}

const std::string& LayerTable::name(int layer) const {
    // Static because a reference is returned, which must stay valid after the call.
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[layer] : none;
}

}  // namespace engine
