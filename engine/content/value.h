#pragma once
// Field values read from content. Reading checks a JSON value against the
// field's type description and keeps the result as a Value, with no object
// to write it into yet: that is what lets a scene be read and checked off the
// main thread, and be refused as a whole before anything exists. Applying
// writes a Value into a field once the objects have been made.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/registry.h"

namespace engine {

class AssetRegistry;
class GameObject;
class LayerTable;
class Settings;
class TypeTable;

struct Value {
    enum Flags : uint8_t {
        kNull = 1,           // a reference or asset set to nothing
        kPendingRef = 2,     // a reference still held as a path (`text`)
        kDeferredAsset = 4,  // a template asset, made on the main thread when the objects are
        kHasRefs = 8,        // this value or one inside it is a pending reference
        kHasBinding = 16,    // this value or one inside it is an event binding
    };
    uint8_t flags = 0;
    ArgKind arg = ArgKind::None;  // for bound-call arguments
    int32_t object = -1;          // reference target: index into the plan, relative to the op's base
    int32_t component = -1;       // component reference: index among the target's components
    const TypeInfo* component_type = nullptr;  // component reference naming its type
    union {
        bool b;
        int64_t i;
        float f[4];
        uint32_t bits;
    } s{};
    std::string text;                      // strings, asset paths, reference paths while pending
    std::vector<Value> items;              // array elements; record field values
    std::vector<const FieldInfo*> fields;  // records: the field of each item
    std::shared_ptr<const void> asset;
};

struct FieldInfo;
class FieldSite;
// Refuses a number outside the field's range (see TypeBuilder::range), naming the site.
void check_range(const FieldInfo& field, const Value& value, FieldSite& site);

// Where a value is read, for messages: "file: object: component "T" field "a.b[2]": ...".
class FieldSite {
public:
    FieldSite(const std::string& file, std::function<std::string()> object_path, std::string component,
              std::string field);
    // The field path, extended and shortened as reading goes into arrays and records.
    std::string& path() { return path_; }
    std::string label() const;
    [[noreturn]] void fail(const std::string& message) const;

private:
    const std::string& file_;
    std::function<std::string()> object_path_;
    std::string component_;
    std::string path_;
};

struct ReadOptions {
    const TypeTable* types = nullptr;    // nullptr: the registry itself (main thread only)
    const LayerTable* layers = nullptr;  // nullptr: layers by number only
    const Settings* settings = nullptr;  // nullptr: {"setting": key} refused
    AssetRegistry* assets = nullptr;     // nullptr: assets refused
    bool allow_references = true;
    // Checks a template named as an asset (it is made later, on the main thread).
    std::function<void(const std::string& content_path, FieldSite& site)> check_template;
};

// Reads `json` as a value of `type`; throws ContentError through `site`.
Value read_value(const TypeDesc& type, const nlohmann::json& json, const ReadOptions& options,
                 FieldSite& site);

// An object's layer: a number from 0 to 31 or a name from the layer table.
int read_layer(const nlohmann::json& json, const ReadOptions& options, FieldSite& site);

// Every pending reference inside a value, with the description of the
// reference (object, component or argument) and the site's path set to it.
void for_each_pending_ref(const TypeDesc& type, Value& value, FieldSite& site,
                          const std::function<void(const TypeDesc&, Value&)>& visit);
// Every event binding inside a value (to check its method once targets are known).
void for_each_binding(const TypeDesc& type, const Value& value, FieldSite& site,
                      const std::function<void(const Value& binding)>& visit);

// What applying needs: the made objects, by plan index, and the made template assets.
struct ApplyTargets {
    const std::vector<GameObject*>* objects = nullptr;
    const std::unordered_map<std::string, std::shared_ptr<const void>>* templates = nullptr;
};

// Writes `value` into the field at `address`. References are relative to `base`.
void apply_value(const TypeDesc& type, const Value& value, void* address, int32_t base,
                 const ApplyTargets& targets);

// Reads a plain-data value (no references) straight into `out`: for asset
// loaders that keep their records in JSON files.
void read_into(const TypeDesc& type, const nlohmann::json& json, void* out, const ReadOptions& options,
               FieldSite& site);

template <class T>
T read_data(const nlohmann::json& json, const std::string& file, const ReadOptions& options = {}) {
    ReadOptions plain = options;
    plain.allow_references = false;
    FieldSite site(file, nullptr, "", "");
    T out{};
    read_into(describe<T>(), json, &out, plain, site);
    return out;
}

}  // namespace engine
