/*
 * Turns the JSON of a scene or template file into a ScenePlan: a flat vector of objects, parents
 * first, linked by index. The read functions at the end parse a document and hand it to a
 * FileReader, which walks it once, copies in the plan of each template it instantiates and lays
 * the instance's changes over the copy. References by path stay text during that walk and become
 * indices in finish(), since they may point at objects that come later. Readers of nested
 * templates share one stack of content paths, which is how cycles and depth are caught. A fault in
 * the content leaves as a ContentError and the plan under way is dropped.
 */
#include "engine/content/scene_reader.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "engine/content/content_error.h"
#include "engine/content/json_file.h"
#include "engine/content/type_table.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

// ---------------------------------------------------------------- plans

size_t ScenePlan::root_count() const {
    // Tests each object, because roots do not sit together: the whole subtree of one root lies
    // before the next root.
    return static_cast<size_t>(
        std::count_if(objects.begin(), objects.end(), [](const ObjectPlan& o) { return o.parent < 0; }));
}

// Climbs from the object to its root, putting each name in front of the path so far. The climb
// ends because a parent's index is lower than its child's; -1 gives an empty path.
std::string ScenePlan::path_of(int32_t index) const {
    std::string path;
    for (int32_t at = index; at >= 0; at = objects[static_cast<size_t>(at)].parent) {
        const ObjectPlan& o = objects[static_cast<size_t>(at)];
        size_t same = 0;
        // Only same-named siblings that come earlier count, so the first has no suffix: three
        // roots called "Rock" are "Rock", "Rock[1]" and "Rock[2]". This scans the plan once per
        // level, which suits messages but not inner loops.
        for (int32_t j = 0; j < at; ++j) {
            const ObjectPlan& other = objects[static_cast<size_t>(j)];
            if (other.parent == o.parent && other.name == o.name) ++same;
        }
        std::string segment = same > 0 ? o.name + "[" + std::to_string(same) + "]" : o.name;
        path = path.empty() ? segment : segment + "/" + path;
    }
    return path;
}

// The keys hold views of the names in `plan`, so the plan must outlive this index, and no object
// may be added or renamed while it is in use. Filling in index order makes position k of a list
// the same sibling that path_of() writes as "[k]".
PlanPaths::PlanPaths(const ScenePlan& plan) {
    children_.reserve(plan.objects.size());
    for (size_t i = 0; i < plan.objects.size(); ++i) {
        const ObjectPlan& o = plan.objects[i];
        children_[Key{o.parent, o.name}].push_back(static_cast<int32_t>(i));
    }
}

// Takes one segment per round and moves `current` down to the child it names. An empty path finds
// nothing, even with a valid `from`; it does not stand for `from` itself.
int32_t PlanPaths::find(std::string_view path, int32_t from) const {
    int32_t current = from;
    if (path.empty()) return -1;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Without this the loop would end here and "a/" would match "a".
        if (slash != std::string_view::npos && path.empty()) return -1;  // "a/"
        size_t wanted = 0;
        // For "b[1]" `open` is 1 and the digits are one character, "1", so the name is "b" and the
        // second "b" is wanted. "b[0]" is the same object as "b".
        if (!segment.empty() && segment.back() == ']') {
            size_t open = segment.rfind('[');
            if (open == std::string_view::npos) return -1;
            std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
            // Nine digits at most keep std::stoul from going out of range, and the digit test
            // shuts out the signs and spaces it would accept.
            if (digits.empty() || digits.size() > 9 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return -1;
            }
            wanted = std::stoul(std::string(digits));
            segment = segment.substr(0, open);
        }
        auto it = children_.find(Key{current, segment});
        // An index past the last same-named sibling is a miss, like an unknown name.
        if (it == children_.end() || wanted >= it->second.size()) return -1;
        current = it->second[wanted];
    }
    return current;
}

// ---------------------------------------------------------------- cache and context

std::shared_ptr<const ScenePlan> TemplateCache::find(const std::string& content_path) const {
    // The returned pointer is copied while the lock is held, so the caller's plan lives on even if
    // the cache is cleared right after.
    std::lock_guard lock(mutex_);
    auto it = plans_.find(content_path);
    return it == plans_.end() ? nullptr : it->second;
}

std::shared_ptr<const ScenePlan> TemplateCache::add(const std::string& content_path,
                                                    std::shared_ptr<const ScenePlan> plan) {
    std::lock_guard lock(mutex_);
    // emplace keeps an entry that is already there. When two threads have read the same template,
    // both get the plan stored first and the later one is dropped.
    return plans_.emplace(content_path, std::move(plan)).first->second;
}

// Plans already handed out stay alive through their shared pointers; only later lookups miss.
void TemplateCache::clear() {
    std::lock_guard lock(mutex_);
    plans_.clear();
}

std::string LoadContext::display_name(const std::string& content_path) const {
    return content_display_name(root, content_path);
}

// ---------------------------------------------------------------- reading

namespace {

// The keys of an object; which ones a plain object, an instance or an override may have.
enum Key : uint32_t {
    kName = 1u << 0,
    kTag = 1u << 1,
    kLayer = 1u << 2,
    kActive = 1u << 3,
    kTransform = 1u << 4,
    kComponents = 1u << 5,
    kChildren = 1u << 6,
    kTemplate = 1u << 7,
    kOverrides = 1u << 8,
};
// Leaves out "template" and "overrides": an override changes an object of the copy but cannot
// replace it by another template or hold overrides of its own.
constexpr uint32_t kOverrideKeys = kName | kTag | kLayer | kActive | kTransform | kComponents | kChildren;
// Needs no kTemplate, since read_object() sends a node with "template" to read_instance() first.
// "overrides" without a template is therefore an unknown key.
constexpr uint32_t kObjectKeys = kOverrideKeys;
constexpr uint32_t kInstanceKeys = kOverrideKeys | kTemplate | kOverrides;

// Gives 0 for an unknown key. As 0 is in no mask, one test against the allowed keys refuses both
// unknown and misplaced ones.
uint32_t key_of(std::string_view key) {
    static constexpr std::pair<std::string_view, Key> kKeys[] = {
        {"name", kName},           {"tag", kTag},
        {"layer", kLayer},         {"active", kActive},
        {"transform", kTransform}, {"components", kComponents},
        {"children", kChildren},   {"template", kTemplate},
        {"overrides", kOverrides},
    };
    for (const auto& [name, bit] : kKeys) {
        if (name == key) return bit;
    }
    return 0;
}

// Where an object sits while it has no name yet: "objects[2]", "children[0]", "root".
struct Slot {
    // Marks a slot that is not an array element, so the label is "root" and not "root[0]".
    static constexpr size_t kAlone = SIZE_MAX;
    const char* list;
    size_t index = kAlone;
    // Slot{"children", 0} with the suffix ".name" gives "children[0].name".
    std::string label(const char* suffix = "") const {
        std::string text = list;
        if (index != kAlone) text += "[" + std::to_string(index) + "]";
        return text + suffix;
    }
};

std::string got(const nlohmann::json& json) {
    return ", got " + describe_json(json);
}

// Declared ahead because it and FileReader call each other: a template is read by a FileReader,
// which may meet further templates.
std::shared_ptr<const ScenePlan> read_template_at(const LoadContext& context, const std::string& content_path,
                                                  std::vector<std::string>& stack);

// Reads one document into one plan and is then spent, as scene() and template_file() move the plan
// out. Objects and components are passed around by index, because plan_->objects grows during
// reading and a reference into it may dangle after the next object is added.
class FileReader {
public:
    FileReader(const LoadContext& context, std::string file, std::vector<std::string>& stack)
        : context_(context), stack_(stack) {
        plan_ = std::make_shared<ScenePlan>();
        plan_->file = std::move(file);
        options_.types = context.types;
        options_.layers = context.layers;
        options_.settings = context.settings;
        options_.assets = context.assets;
        // Lets a field value that names a template be checked by this same reader, with its stack,
        // so cycles through fields are found too. The lambda holds `this`, so the reader must not
        // be copied or moved.
        options_.check_template = [this](const std::string& path, FieldSite& site) {
            template_asset(path, site);
        };
    }

    std::shared_ptr<ScenePlan> scene(const nlohmann::json& document) {
        // Comes before the key check, which would only report "root" as an unknown key and not say
        // that the wrong kind of file was given.
        if (document.is_object() && document.contains("root") && !document.contains("objects")) {
            fail(-1, "", "this is a template file; a scene file is {\"objects\": [...]}");
        }
        if (!document.is_object()) fail(-1, "", "a scene file is {\"objects\": [...]}" + got(document));
        check_keys(document, {"objects"}, -1, "", "");
        // Must come before the lookup below: operator[] on a const JSON object requires that the
        // key exists.
        if (!document.contains("objects"))
            fail(-1, "", "a scene file is {\"objects\": [...]}, without \"objects\"");
        const nlohmann::json& objects = document["objects"];
        if (!objects.is_array()) fail(-1, "field \"objects\"", "expected an array" + got(objects));
        // Each call adds an object and its whole subtree before the next one starts, which gives
        // the plan its order: parents before children, siblings as in the file.
        for (size_t i = 0; i < objects.size(); ++i) read_object(objects[i], -1, Slot{"objects", i});
        finish();
        // plan_ is a member, so it needs an explicit move. The reader has no plan afterwards, and
        // even fail() could no longer be used.
        return std::move(plan_);
    }

    // The single root always gets index 0 and everything else lies below it; read_instance()
    // relies on both.
    std::shared_ptr<ScenePlan> template_file(const nlohmann::json& document) {
        if (document.is_object() && document.contains("objects") && !document.contains("root")) {
            fail(-1, "", "this is a scene file; a template file is {\"root\": {...}}");
        }
        if (!document.is_object()) fail(-1, "", "a template file is {\"root\": {...}}" + got(document));
        check_keys(document, {"root"}, -1, "", "");
        if (!document.contains("root"))
            fail(-1, "", "a template file is {\"root\": {...}}, without \"root\"");
        read_object(document["root"], -1, Slot{"root"});
        finish();
        return std::move(plan_);
    }

private:
    // `object` is a plan index (-1: the file itself); its path is only worked out for the message.
    [[noreturn]] void fail(int32_t object, const std::string& field, const std::string& message) const {
        throw ContentError(plan_->file, path_of(object), field, message);
    }

    std::string path_of(int32_t index) const { return index < 0 ? std::string() : plan_->path_of(index); }
    // Hands the path over as a function, so making a FieldSite costs no scan of the plan. It keeps
    // an index, which stays right when the objects move in memory.
    std::function<std::string()> path_fn(int32_t index) const {
        return [this, index] { return path_of(index); };
    }

    // `expected` is only used when `node` is not an object. Both callers have tested that already
    // and pass it empty.
    void check_keys(const nlohmann::json& node, std::initializer_list<std::string_view> allowed,
                    int32_t object, const std::string& field, const std::string& expected) const {
        if (!node.is_object()) fail(object, field, expected + got(node));
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), std::string_view(it.key())) == allowed.end()) {
                fail(object, field, "unknown key \"" + it.key() + "\"");
            }
        }
    }

    std::string read_name(const nlohmann::json& name, int32_t object, const std::string& field) const {
        if (!name.is_string()) fail(object, field, "expected a name" + got(name));
        const std::string& text = name.get_ref<const std::string&>();
        if (text.empty()) fail(object, field, "an object name cannot be empty");
        // '/' separates the names in a path, so an object "a/b" could not be told from "b" under
        // "a".
        if (text.find('/') != std::string::npos)
            fail(object, field, "name \"" + text + "\" cannot contain '/'");
        // "Rock[1]" would be read as the second "Rock". Only the brackets are tested, not what is
        // between them, so "Rock [old]" is refused as well.
        if (text.back() == ']' && text.find('[') != std::string::npos) {
            fail(object, field,
                 "name \"" + text + "\" cannot end in [...], which paths use for same-named siblings");
        }
        return text;
    }

    // Returns an index and no reference, since emplace_back may move all objects. At the limit the
    // error names the parent and the slot, because the new object has no index yet.
    int32_t add_object(std::string name, int32_t parent, const Slot& slot) {
        if (plan_->objects.size() >= kMaxSceneObjects) {
            fail(parent, slot.label(), "more than " + std::to_string(kMaxSceneObjects) + " objects");
        }
        ObjectPlan& o = plan_->objects.emplace_back();
        o.name = std::move(name);
        o.parent = parent;
        return static_cast<int32_t>(plan_->objects.size() - 1);
    }

    // The object is added before its keys are read, so that its children can name it as parent and
    // land behind it. The recursion through read_children() is bounded by the nesting cap of the
    // JSON parser.
    int32_t read_object(const nlohmann::json& node, int32_t parent, const Slot& slot) {
        if (!node.is_object()) fail(parent, slot.label(), "expected an object" + got(node));
        // An instance may go without a name, as it then keeps that of the template's root; a plain
        // object must have one.
        if (node.contains("template")) return read_instance(node, parent, slot);
        auto name = node.find("name");
        if (name == node.end()) fail(parent, slot.label(), "missing \"name\"");
        // The name is checked before the object exists, so errors in it are reported against the
        // parent and the slot.
        const int32_t index = add_object(read_name(*name, parent, slot.label(".name")), parent, slot);
        read_keys(node, index, kObjectKeys, false);
        return index;
    }

    // One pass over an object's keys (its name, and an instance's template
    // and overrides, are taken before). `merge`: components set fields of the
    // ones the object has (instances and overrides) instead of adding new ones.
    void read_keys(const nlohmann::json& node, int32_t index, uint32_t allowed, bool merge) {
        // nlohmann::json keeps object keys sorted, so they are visited alphabetically and not in
        // file order: "children" is read before "components", and "name" comes after both.
        for (auto it = node.begin(); it != node.end(); ++it) {
            const uint32_t key = key_of(it.key());
            if (!(key & allowed)) fail(index, "", "unknown key \"" + it.key() + "\"");
            const nlohmann::json& value = it.value();
            // Taken afresh for each key, because reading "children" adds objects and may move this
            // one.
            ObjectPlan& o = plan_->objects[static_cast<size_t>(index)];
            switch (key) {
                case kTag:
                    if (!value.is_string()) fail(index, "field \"tag\"", "expected a string" + got(value));
                    o.tag = value.get<std::string>();
                    break;
                case kLayer: {
                    FieldSite site(plan_->file, path_fn(index), "", "layer");
                    o.layer = read_layer(value, options_, site);
                    break;
                }
                case kActive:
                    if (!value.is_boolean())
                        fail(index, "field \"active\"", "expected true or false" + got(value));
                    o.active = value.get<bool>();
                    break;
                case kTransform:
                    read_transform(value, index);
                    break;
                case kComponents:
                    read_components(value, index, merge);
                    break;
                case kChildren:
                    read_children(value, index);
                    break;
                default:
                    break;  // name, template, overrides: taken by the caller
            }
        }
    }

    // Under an instance these land behind the template's copied objects. If the template's root
    // has a child "Gun" and the instance adds another, the new one is "Gun[1]".
    void read_children(const nlohmann::json& children, int32_t parent) {
        if (!children.is_array()) fail(parent, "field \"children\"", "expected an array" + got(children));
        for (size_t i = 0; i < children.size(); ++i) read_object(children[i], parent, Slot{"children", i});
    }

    // Only the parts given change.
    void read_transform(const nlohmann::json& transform, int32_t index) {
        if (!transform.is_object()) {
            fail(index, "field \"transform\"",
                 "expected {\"position\", \"rotation\", \"scale\"}" + got(transform));
        }
        FieldSite site(plan_->file, path_fn(index), "", "");
        for (auto it = transform.begin(); it != transform.end(); ++it) {
            const std::string& key = it.key();
            const bool rotation = key == "rotation";
            if (!rotation && key != "position" && key != "scale") {
                fail(index, "field \"transform\"", "unknown key \"" + key + "\"");
            }
            // One site serves all keys; its path is set before each read so that an error names
            // the right part, such as "transform.position".
            site.path() = "transform." + key;
            Value v = read_value(rotation ? describe<Quat>() : describe<Vec3>(), it.value(), options_, site);
            ObjectPlan& o = plan_->objects[static_cast<size_t>(index)];
            if (rotation) {
                // The value carries w last, in f[3]. Setting each part by name avoids leaning on
                // the order in which Quat lists them.
                o.rotation.x = v.s.f[0], o.rotation.y = v.s.f[1], o.rotation.z = v.s.f[2],
                o.rotation.w = v.s.f[3];
            } else {
                (key == "position" ? o.position : o.scale) = Vec3(v.s.f[0], v.s.f[1], v.s.f[2]);
            }
        }
    }

    // A plain object's list adds components. An instance's list (`merge`)
    // sets fields of the template's components instead: the k-th entry of a
    // type goes to the k-th component of that type, and only one the object
    // lacks is added.
    void read_components(const nlohmann::json& list, int32_t index, bool merge) {
        if (!list.is_array()) fail(index, "field \"components\"", "expected an array" + got(list));
        // How many entries of each type this list has had so far; it picks the k-th component when
        // merging.
        std::unordered_map<const TypeInfo*, size_t> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& entry = list[i];
            const Slot slot{"components", i};
            if (!entry.is_object())
                fail(index, slot.label(), "expected {\"type\": name, \"fields\": {...}}" + got(entry));
            auto name = entry.find("type");
            if (name == entry.end()) fail(index, slot.label(), "missing \"type\"");
            if (!name->is_string())
                fail(index, slot.label(".type"), "expected a component type name" + got(*name));
            const std::string& type_name = name->get_ref<const std::string&>();
            // With a type table in the context the names come from that table, and the Registry is
            // only asked without one.
            const TypeInfo* type =
                context_.types ? context_.types->find(type_name) : Registry::instance().find(type_name);
            const auto label = [&] { return "component \"" + type_name + "\""; };
            if (!type) fail(index, label(), "unknown component type");
            if (!type->create) fail(index, label(), "this type cannot be created (it is abstract)");

            std::vector<ComponentPlan>& components = plan_->objects[static_cast<size_t>(index)].components;
            // The size stands for "none found", and a new component is then added at that very
            // position.
            size_t at = components.size();
            if (merge) {
                // With components Light, Camera, Light, the first Light entry has `wanted` 0 and
                // takes index 0, and the second has 1 and takes index 2. A third has 2, finds
                // nothing and is added at index 3. `count` only moves on when the type matches.
                for (size_t c = 0, wanted = seen[type]++, count = 0; c < components.size(); ++c) {
                    if (components[c].type == type && count++ == wanted) {
                        at = c;
                        break;
                    }
                }
            }
            if (at == components.size()) components.emplace_back().type = type;
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                const std::string& key = it.key();
                if (key == "type") continue;
                // Without this key a merged component keeps the template's setting and a new one
                // stays enabled.
                if (key == "enabled") {
                    if (!it->is_boolean())
                        fail(index, label() + " field \"enabled\"", "expected true or false" + got(*it));
                    plan_->objects[static_cast<size_t>(index)].components[at].enabled = it->get<bool>();
                } else if (key == "fields") {
                    read_fields(*it, index, at, type);
                } else {
                    fail(index, slot.label(), "unknown key \"" + key + "\"");
                }
            }
        }
    }

    // Appends and never replaces. If a template sets "fov" to 60 and the instance sets it to 90,
    // both ops are in the list and the later one, 90, wins.
    void read_fields(const nlohmann::json& fields, int32_t index, size_t at, const TypeInfo* type) {
        if (!fields.is_object())
            fail(index, "component \"" + type->name + "\"", "\"fields\" must be an object" + got(fields));
        FieldSite site(plan_->file, path_fn(index), type->name, "");
        plan_->objects[static_cast<size_t>(index)].components[at].fields.reserve(fields.size());
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const FieldInfo* field = type->find_field(it.key());
            if (!field) fail(index, "component \"" + type->name + "\"", "unknown field \"" + it.key() + "\"");
            site.path() = it.key();
            Value value = read_value(*field->type, it.value(), options_, site);
            check_range(*field, value, site);
            // Paths and bound calls cannot be judged yet, as their targets may come later in the
            // file. The op is noted in own_ops_ and handled in finish().
            const bool check = value.flags & (Value::kHasRefs | Value::kHasBinding);
            // Looked up again: reading a value never adds objects, but stay safe.
            auto& ops = plan_->objects[static_cast<size_t>(index)].components[at].fields;
            // The base is 0 because references in this file's own values are resolved against the
            // whole plan. It only changes when this plan is copied into another.
            ops.push_back(FieldOp{field, 0, std::move(value)});
            ++plan_->field_count;
            if (check) own_ops_.push_back({index, at, ops.size() - 1});
        }
    }

    // ------------------------------------------------------------ templates

    const ScenePlan& template_plan(const std::string& path, int32_t object, const std::string& field) {
        auto chain = [&] {
            std::string text;
            for (const std::string& s : stack_) text += s + " -> ";
            return text + path;
        };
        // stack_ lists the templates being read, outermost first. If "a" includes "b" and "b"
        // includes "a", the chain in the message is "a -> b -> a".
        if (std::find(stack_.begin(), stack_.end(), path) != stack_.end()) {
            fail(object, field, "template \"" + path + "\" includes itself (" + chain() + ")");
        }
        if (stack_.size() >= kMaxTemplateNesting) {
            fail(object, field,
                 "templates nested more than " + std::to_string(kMaxTemplateNesting) + " deep");
        }
        // The cache is asked before the disk, so a template already read is not looked for again.
        std::shared_ptr<const ScenePlan> plan = context_.templates ? context_.templates->find(path) : nullptr;
        if (!plan) {
            std::filesystem::path file;
            try {
                file = resolve_content_path(context_.root, path, plan_->file);
            } catch (const ContentError& e) {
                // Thrown again to add the object and field that named the template, which
                // resolve_content_path() does not know.
                fail(object, field, e.message());
            }
            // Through the content file layer: on the phone the template is an asset, not a file on disk.
            if (!content_file_exists(file)) fail(object, field, "no template file \"" + path + "\"");
            plan = read_template_at(context_, path, stack_);
        }
        // A cached plan was read under another stack, so its own includes must be compared with
        // this one. While "a" is being read, a cached "b" that uses "a" closes a cycle, yet "b"
        // itself is not on the stack and passes the check above.
        for (const std::string& used : plan->templates_used) {
            if (std::find(stack_.begin(), stack_.end(), used) != stack_.end()) {
                fail(object, field,
                     "template \"" + path + "\" includes \"" + used + "\", which includes it (" + chain() +
                         ")");
            }
        }
        // Adding the template's own list as well makes templates_used cover every level below this
        // file, which the check above depends on.
        used_.insert(path);
        used_.insert(plan->templates_used.begin(), plan->templates_used.end());
        // The function returns a plain reference; this keeps it valid for as long as the reader
        // lives, even when there is no cache.
        held_.push_back(plan);
        return *plan;
    }

    void template_asset(const std::string& path, FieldSite& site) {
        // The template is read in full to check it, but none of its objects enter this plan; only
        // its path is recorded.
        try {
            template_plan(path, -1, "");
        } catch (const ContentError& e) {
            // Errors of the template file itself keep their own file; the others belong to the field.
            if (e.file() != plan_->file) throw;
            site.fail(e.message());
        }
        // Keeps one entry per template, in order of first use, however many fields name it.
        if (std::find(plan_->template_assets.begin(), plan_->template_assets.end(), path) ==
            plan_->template_assets.end()) {
            plan_->template_assets.push_back(path);
        }
    }

    // Copies the template's finished plan to the end of this one, then applies the instance's own
    // keys to the copied root, then "overrides" to objects below it. Later field ops win, so this
    // order decides which value holds.
    int32_t read_instance(const nlohmann::json& node, int32_t parent, const Slot& slot) {
        const nlohmann::json& path = node["template"];
        if (!path.is_string()) fail(parent, slot.label(".template"), "expected a template path" + got(path));
        const ScenePlan& source = template_plan(path.get<std::string>(), parent, slot.label(".template"));

        const size_t offset = plan_->objects.size();
        // Tested before copying, so a large template cannot push the plan past the limit even for
        // a moment.
        if (offset + source.objects.size() > kMaxSceneObjects) {
            fail(parent, slot.label(), "more than " + std::to_string(kMaxSceneObjects) + " objects");
        }
        plan_->objects.reserve(offset + source.objects.size());
        for (size_t i = 0; i < source.objects.size(); ++i) {
            ObjectPlan& o = plan_->objects.emplace_back(source.objects[i]);
            // Only the template's root takes the instance's parent. At offset 10, template parents
            // -1, 0, 1 become `parent`, 10 and 11.
            o.parent = i == 0 ? parent : o.parent + static_cast<int32_t>(offset);
            for (ComponentPlan& c : o.components) {
                // Moves references without touching the values. It adds because the op may already
                // be a copy: base 3 inside the template, placed at offset 10, becomes 13, so a
                // reference to 2 means plan index 15.
                for (FieldOp& op : c.fields) op.base += static_cast<int32_t>(offset);
            }
        }
        // The copied fields may name these templates, so this plan must list them too.
        for (const std::string& asset : source.template_assets) {
            if (std::find(plan_->template_assets.begin(), plan_->template_assets.end(), asset) ==
                plan_->template_assets.end()) {
                plan_->template_assets.push_back(asset);
            }
        }
        plan_->field_count += source.field_count;

        const int32_t index = static_cast<int32_t>(offset);
        override_object(node, index, kInstanceKeys);
        if (auto overrides = node.find("overrides"); overrides != node.end()) {
            const int32_t object = index;
            if (!overrides->is_object())
                fail(object, "field \"overrides\"", "expected an object of paths" + got(*overrides));
            // Built on the template and not on this plan, so override keys keep the template's
            // names even if the instance has renamed its root or added children. It also stays
            // valid while overrides add objects here.
            PlanPaths paths(source);
            for (const auto& [key, change] : overrides->items()) {
                const std::string label = "overrides \"" + key + "\"";
                // Starts below the template's root: the key is "Body/Gun", not "Tank/Body/Gun".
                // The root itself has no key, and its changes are written on the instance.
                int32_t target = paths.find(key, 0);
                if (target < 0) fail(object, label, "the template has no object \"" + key + "\"");
                if (!change.is_object()) fail(object, label, "expected an object" + got(change));
                override_object(change, target + static_cast<int32_t>(offset), kOverrideKeys);
            }
        }
        return index;
    }

    // The name first, so that messages about the rest use it.
    void override_object(const nlohmann::json& node, int32_t index, uint32_t allowed) {
        if (auto name = node.find("name"); name != node.end()) {
            std::string text = read_name(*name, index, "field \"name\"");
            plan_->objects[static_cast<size_t>(index)].name = std::move(text);
        }
        // Merging is on for instances and overrides alike, so a listed component changes the
        // copied one and is not added a second time.
        read_keys(node, index, allowed, true);
    }

    // ------------------------------------------------------------ finishing

    // References by path become plan indices, then bound calls are checked
    // against the methods of their targets' components.
    void finish() {
        plan_->templates_used.assign(used_.begin(), used_.end());
        if (own_ops_.empty()) return;
        // Built once all objects are in place and renamed, so a path may point forward in the file
        // and must use the names as overridden.
        PlanPaths paths(*plan_);
        // The two callbacks are made once for all ops; this pointer tells them which op's site to
        // report against.
        FieldSite* site = nullptr;
        const std::function<void(const TypeDesc&, Value&)> resolve_one = [&](const TypeDesc& ref, Value& v) {
            resolve(ref, v, paths, *site);
        };
        const std::function<void(const Value&)> check_one = [&](const Value& binding) {
            check_binding(binding, *site);
        };
        // Only ops read from this file are here. Those copied from a template were resolved when
        // its plan was made and are moved by their base alone.
        for (const OpRef& at : own_ops_) {
            ComponentPlan& component = plan_->objects[at.object].components[at.component];
            FieldOp& op = component.fields[at.op];
            FieldSite here(plan_->file, path_fn(at.object), component.type->name, op.field->name);
            site = &here;
            // References go first, because check_binding() needs the target's plan index, which
            // resolve() fills in.
            if (op.value.flags & Value::kHasRefs)
                for_each_pending_ref(*op.field->type, op.value, here, resolve_one);
            if (op.value.flags & Value::kHasBinding)
                for_each_binding(*op.field->type, op.value, here, check_one);
        }
    }

    // The content name of a class, for messages.
    std::string registered_name(const std::type_info& type) const {
        return (context_.types ? *context_.types : TypeTable::snapshot()).name_of(type);
    }

    // Walks up the base types. Component is accepted at once, so a reference to it takes any
    // component.
    static bool is_a(const TypeInfo& type, const std::type_info& wanted) {
        if (wanted == typeid(Component)) return true;
        for (const TypeInfo* t = &type; t; t = t->base) {
            if (t->type == std::type_index(wanted)) return true;
        }
        return false;
    }

    void resolve(const TypeDesc& ref, Value& v, const PlanPaths& paths, FieldSite& site) {
        // Searches from the roots of the file, so the path begins with a root's name, unlike an
        // override key.
        const int32_t target = paths.find(v.text);
        if (target < 0) site.fail("no object at \"" + v.text + "\"");
        if (ref.kind == ValueKind::ComponentRef) {
            const std::type_info& wanted = *ref.ref_target;
            // A type named in the value must be the field's class or derive from it; otherwise the
            // field could not hold what is found.
            if (v.component_type && !is_a(*v.component_type, wanted)) {
                site.fail("a " + v.component_type->name + " does not fit a reference to " +
                          registered_name(wanted));
            }
            const auto& components = plan_->objects[static_cast<size_t>(target)].components;
            v.component = -1;
            // The first component that fits wins, in plan order. The type named in the value is
            // the test if there is one, else the field's class.
            for (size_t c = 0; c < components.size(); ++c) {
                bool fits = v.component_type ? components[c].type->is_a(*v.component_type)
                                             : is_a(*components[c].type, wanted);
                if (fits) {
                    v.component = static_cast<int32_t>(c);
                    break;
                }
            }
            if (v.component < 0) {
                const std::string type = v.component_type ? v.component_type->name : registered_name(wanted);
                site.fail("\"" + v.text + "\" has no component of type " + type);
            }
        }
        // From here on the value is an index into this plan. The text is cleared last because the
        // messages above quote it.
        v.object = target;
        v.flags &= static_cast<uint8_t>(~Value::kPendingRef);
        v.text.clear();
    }

    // Picks the parts of the binding by field name; `fields` and `items` run in parallel. The call
    // is good as soon as one component of the target has the method with a fitting argument.
    void check_binding(const Value& binding, FieldSite& site) {
        int32_t target = -1;
        std::string method;
        ArgKind arg = ArgKind::None;
        for (size_t i = 0; i < binding.fields.size(); ++i) {
            const std::string& name = binding.fields[i]->name;
            if (name == "target") target = binding.items[i].object;
            if (name == "method") method = binding.items[i].text;
            if (name == "argument") arg = binding.items[i].arg;
        }
        if (target < 0) return;  // refused when read
        bool named = false;
        ArgKind takes = ArgKind::None;
        for (const ComponentPlan& c : plan_->objects[static_cast<size_t>(target)].components) {
            const MethodInfo* m = c.type->find_method(method);
            if (!m) continue;
            // No argument on either side is accepted; only two different kinds clash.
            if (arg == ArgKind::None || m->param == ArgKind::None || m->param == arg) return;
            // A clash does not end the search, as another component may have a method of the same
            // name that fits. It only selects the more exact of the two messages below.
            named = true;
            takes = m->param;
        }
        const std::string object = "\"" + plan_->path_of(target) + "\"";
        if (!named) site.fail(object + " has no component with a method \"" + method + "\"");
        site.fail("method \"" + method + "\" of " + object + " takes " + arg_kind_name(takes) + ", not " +
                  arg_kind_name(arg));
    }

    // Names an op by position, since the vectors holding it may still grow while the file is read.
    struct OpRef {
        int32_t object;
        size_t component;
        size_t op;
    };

    // The context and the stack belong to the caller and must outlive the reader.
    const LoadContext& context_;
    std::vector<std::string>& stack_;
    std::shared_ptr<ScenePlan> plan_;
    ReadOptions options_;
    std::vector<OpRef> own_ops_;
    // A set, so templates_used comes out sorted and without repeats.
    std::set<std::string> used_;
    std::vector<std::shared_ptr<const ScenePlan>> held_;  // keeps uncached templates alive while copying
};

// Text has no content path, so it is neither put on the stack nor cached.
std::shared_ptr<const ScenePlan> template_from_text(const LoadContext& context, std::string_view text,
                                                    const std::string& file,
                                                    std::vector<std::string>& stack) {
    nlohmann::json document = parse_content_json(text, file);
    return FileReader(context, file, stack).template_file(document);
}

std::shared_ptr<const ScenePlan> read_template_at(const LoadContext& context, const std::string& content_path,
                                                  std::vector<std::string>& stack) {
    if (context.templates) {
        if (auto cached = context.templates->find(content_path)) return cached;
    }
    const std::string file = context.display_name(content_path);
    nlohmann::json document = read_content_json(resolve_content_path(context.root, content_path, file), file);
    // Pushed before the objects are read, so that templates nested in this one see it. It is
    // popped on success and on failure, leaving the caller's stack as it was.
    stack.push_back(content_path);
    std::shared_ptr<const ScenePlan> plan;
    try {
        plan = FileReader(context, file, stack).template_file(document);
    } catch (...) {
        stack.pop_back();
        throw;
    }
    stack.pop_back();
    // Returns what the cache holds, which may be another thread's plan. Only finished plans get
    // here, so a template that failed is read again the next time.
    return context.templates ? context.templates->add(content_path, std::move(plan)) : plan;
}

}  // namespace

// SceneManager also runs this on its loading thread, so it must work from the context alone and
// not touch the world. The stack starts empty: a scene cannot be included, as template_file()
// refuses it.
std::shared_ptr<const ScenePlan> read_scene(const LoadContext& context, const std::string& content_path) {
    const std::string file = context.display_name(content_path);
    nlohmann::json document = read_content_json(resolve_content_path(context.root, content_path, file), file);
    std::vector<std::string> stack;
    return FileReader(context, file, stack).scene(document);
}

// `file` only serves messages; templates named in the text are still looked up under the context's
// root.
std::shared_ptr<const ScenePlan> read_scene_text(const LoadContext& context, std::string_view text,
                                                 const std::string& file) {
    nlohmann::json document = parse_content_json(text, file);
    std::vector<std::string> stack;
    return FileReader(context, file, stack).scene(document);
}

// The plan may come from the cache and be shared with other users, hence the const.
std::shared_ptr<const ScenePlan> read_template(const LoadContext& context, const std::string& content_path) {
    std::vector<std::string> stack;
    return read_template_at(context, content_path, stack);
}

std::shared_ptr<const ScenePlan> read_template_text(const LoadContext& context, std::string_view text,
                                                    const std::string& file) {
    std::vector<std::string> stack;
    return template_from_text(context, text, file, stack);
}

}  // namespace engine
