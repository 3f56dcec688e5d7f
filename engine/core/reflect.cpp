/*
 * Handles values whose C++ type is known only through a TypeDesc, by switching on its kind and
 * casting the untyped pointer to match. The description passed in must therefore belong to the
 * value. for_each_ref and dump_value both recurse through arrays and records; the first hands out
 * the addresses of references so they can be changed in place, while the second only reads and
 * builds JSON. Arguments of calls by name are handled by the kind they currently hold.
 */
#include "engine/core/reflect.h"

#include "engine/core/game_object.h"

namespace engine {

// Scans in declaration order and returns a pointer into fields, which lasts until that vector
// changes; null means no field has the name.
const FieldInfo* TypeDesc::find_field(std::string_view field_name) const {
    for (const FieldInfo& f : fields) {
        if (f.name == field_name) return &f;
    }
    return nullptr;
}

void for_each_ref(const TypeDesc& type, void* value, const std::function<void(const TypeDesc&, void*)>& visit) {
    switch (type.kind) {
        case ValueKind::ObjectRef:
        // Empty references are visited too, so the visitor must expect get_ref to give null.
        case ValueKind::ComponentRef: visit(type, value); break;
        case ValueKind::Array: {
            const ValueKind element = type.element->kind;
            if (element != ValueKind::ObjectRef && element != ValueKind::ComponentRef &&
                element != ValueKind::Array && element != ValueKind::Record) {
                break;  // nothing inside can hold a reference
            }
            const size_t n = type.size(value);
            // The count is read once and each address points into the vector's own storage, so
            // visit must not resize the array being walked.
            for (size_t i = 0; i < n; ++i) for_each_ref(*type.element, type.at(value, i), visit);
            break;
        }
        case ValueKind::Record:
            for (const FieldInfo& f : type.fields) for_each_ref(*f.type, f.address(value), visit);
            break;
        case ValueKind::Argument:
            // An argument counts as a reference only while its variant holds one. The visitor then
            // gets the description of Ref<GameObject>, not that of the argument, so get_ref and
            // set_ref fit the address passed with it.
            if (auto* ref = std::get_if<Ref<GameObject>>(static_cast<Arg*>(value))) {
                visit(describe<Ref<GameObject>>(), ref);
            }
            break;
        default: break;
    }
}

namespace {

// Reads n floats in a row from v, so the components of a vector type must lie next to each other,
// starting at x.
nlohmann::json vec(const float* v, int n) {
    nlohmann::json out = nlohmann::json::array();
    for (int i = 0; i < n; ++i) out.push_back(v[i]);
    return out;
}

}  // namespace

nlohmann::json dump_value(const TypeDesc& type, const void* value) {
    using nlohmann::json;
    switch (type.kind) {
        case ValueKind::Bool: return *static_cast<const bool*>(value);
        case ValueKind::Int: return *static_cast<const int32_t*>(value);
        case ValueKind::Float: return *static_cast<const float*>(value);
        case ValueKind::String: return *static_cast<const std::string*>(value);
        case ValueKind::Vec2: return vec(&static_cast<const Vec2*>(value)->x, 2);
        case ValueKind::Vec3: return vec(&static_cast<const Vec3*>(value)->x, 3);
        case ValueKind::Vec4: return vec(&static_cast<const Vec4*>(value)->x, 4);
        case ValueKind::Quat: {
            const Quat& q = *static_cast<const Quat*>(value);
            // Components are read by name, so the order x, y, z, w does not depend on how the
            // quaternion lies in memory.
            return json::array({q.x, q.y, q.z, q.w});
        }
        case ValueKind::Color: {
            const Color& c = *static_cast<const Color*>(value);
            return json::array({c.r, c.g, c.b, c.a});
        }
        case ValueKind::LayerMask: return static_cast<const LayerMask*>(value)->bits;
        case ValueKind::Enum: {
            int64_t v = type.get_enum(value);
            // The first member with the value gives the name. A value without one is dumped as a
            // number: with members 1 and 2, a stored 3 comes out as 3.
            for (const auto& [name, member] : type.members) {
                if (member == v) return name;
            }
            return v;
        }
        case ValueKind::ObjectRef: {
            auto* o = static_cast<GameObject*>(type.get_ref(value));
            return o ? json(o->path()) : json(nullptr);
        }
        case ValueKind::ComponentRef: {
            auto* c = static_cast<Component*>(type.get_ref(value));
            if (!c) return nullptr;
            return json{{"object", c->game_object().path()}, {"type", c->type().name}};
        }
        case ValueKind::Array: {
            json out = json::array();
            // at takes a mutable pointer because it also serves writers; here the elements are
            // only read.
            void* mutable_value = const_cast<void*>(value);
            const size_t n = type.size(value);
            for (size_t i = 0; i < n; ++i) out.push_back(dump_value(*type.element, type.at(mutable_value, i)));
            return out;
        }
        case ValueKind::Record: {
            json out = json::object();
            void* mutable_value = const_cast<void*>(value);
            // nlohmann::json sorts object keys, so fields appear by name and not in declaration
            // order.
            for (const FieldInfo& f : type.fields) out[f.name] = dump_value(*f.type, f.address(mutable_value));
            return out;
        }
        case ValueKind::Argument: {
            const Arg& arg = *static_cast<const Arg*>(value);
            switch (kind_of(arg)) {
                case ArgKind::None: return nullptr;
                case ArgKind::Int: return std::get<int32_t>(arg);
                case ArgKind::Float: return std::get<float>(arg);
                case ArgKind::String: return std::get<std::string>(arg);
                case ArgKind::Object: {
                    GameObject* o = std::get<Ref<GameObject>>(arg).get();
                    // The wrapping object keeps a reference apart from a string holding the same
                    // path, and an empty reference apart from no argument, which is plain null.
                    return json{{"object", o ? json(o->path()) : json(nullptr)}};
                }
            }
            return nullptr;
        }
        case ValueKind::Custom: return type.dump_custom ? type.dump_custom(value) : json(type.name);
    }
    return nullptr;
}

const char* arg_kind_name(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
        case ArgKind::Object: return "an object";
    }
    return "?";
}

// Strings are quoted, so the text "3" differs from the int 3, but quotes inside them are not
// escaped. Floats get six decimals: 0.5 becomes 0.500000.
std::string describe_arg(const Arg& arg) {
    switch (kind_of(arg)) {
        case ArgKind::None: return "";
        case ArgKind::Int: return std::to_string(std::get<int32_t>(arg));
        case ArgKind::Float: return std::to_string(std::get<float>(arg));
        case ArgKind::String: return "\"" + std::get<std::string>(arg) + "\"";
        case ArgKind::Object: {
            GameObject* o = std::get<Ref<GameObject>>(arg).get();
            return o ? o->path() : "null";
        }
    }
    return "";
}

}  // namespace engine
