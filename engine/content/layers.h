#pragma once
// Names of the 32 layers, so content can say "Enemy" instead of 9. The
// project's table is content/layers.json: {"layers": {"Default": 0, "Enemy": 9}}.
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class LayerTable {
public:
    static constexpr int kCount = 32;

    // Only "Default" (0) is named.
    LayerTable();
    // Throws ContentError naming `file`.
    static LayerTable from_json(const nlohmann::json& document, const std::string& file);

    std::optional<int> find(std::string_view name) const;
    // Empty for an unnamed layer.
    const std::string& name(int layer) const;

private:
    std::array<std::string, kCount> names_;
};

}  // namespace engine
