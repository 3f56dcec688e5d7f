#pragma once
// A scene or template file after reading and checking: every object with its
// final properties, every component with its field values, template instances
// already expanded and overridden, references resolved to plan indices. It is
// plain data, made off the main thread; making the objects from it cannot fail
// on anything the file says.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/value.h"
#include "engine/core/math.h"

namespace engine {

struct FieldOp {
    const FieldInfo* field = nullptr;
    int32_t base = 0;  // references in `value` count from this plan index
    Value value;
};

struct ComponentPlan {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldOp> fields;  // in order; a later op on the same field wins
};

struct ObjectPlan {
    std::string name;
    std::string tag = "Untagged";
    int32_t parent = -1;  // plan index; -1 for a root of the file
    int layer = 0;
    bool active = true;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    std::vector<ComponentPlan> components;
};

struct ScenePlan {
    std::string file;                          // as named in messages
    std::vector<ObjectPlan> objects;           // parents before their children; siblings in order
    std::vector<std::string> template_assets;  // templates named as assets, made on the main thread
    std::vector<std::string> templates_used;   // every template file reached, for cycle checks
    size_t field_count = 0;                    // work estimate

    size_t root_count() const;
    // "a/b[1]/c" of an object, as GameObject::path() will give it.
    std::string path_of(int32_t index) const;
};

// Finds objects of a plan by path ("a/b[1]/c": names joined by '/', "[k]" for
// the k-th of same-named siblings).
class PlanPaths {
public:
    explicit PlanPaths(const ScenePlan& plan);
    // The object at `path` below `from` (-1: from the roots); -1 when there is none.
    int32_t find(std::string_view path, int32_t from = -1) const;

private:
    struct Key {
        int32_t parent;
        std::string_view name;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<std::string_view>{}(k.name) * 31 + std::hash<int32_t>{}(k.parent);
        }
    };
    std::unordered_map<Key, std::vector<int32_t>, KeyHash> children_;
};

}  // namespace engine
