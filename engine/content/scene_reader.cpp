#include "engine/content/scene_reader.h"

#include <algorithm>
#include <set>

#include "engine/content/content_error.h"
#include "engine/content/json_file.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace engine {

// ---------------------------------------------------------------- plans

size_t ScenePlan::root_count() const {
    return static_cast<size_t>(
        std::count_if(objects.begin(), objects.end(), [](const ObjectPlan& o) { return o.parent < 0; }));
}

std::string ScenePlan::path_of(int32_t index) const {
    std::string path;
    for (int32_t at = index; at >= 0; at = objects[static_cast<size_t>(at)].parent) {
        const ObjectPlan& o = objects[static_cast<size_t>(at)];
        size_t same = 0;
        for (int32_t j = 0; j < at; ++j) {
            const ObjectPlan& other = objects[static_cast<size_t>(j)];
            if (other.parent == o.parent && other.name == o.name) ++same;
        }
        std::string segment = same > 0 ? o.name + "[" + std::to_string(same) + "]" : o.name;
        path = path.empty() ? segment : segment + "/" + path;
    }
    return path;
}

PlanPaths::PlanPaths(const ScenePlan& plan) {
    children_.reserve(plan.objects.size());
    for (size_t i = 0; i < plan.objects.size(); ++i) {
        const ObjectPlan& o = plan.objects[i];
        children_[Key{o.parent, o.name}].push_back(static_cast<int32_t>(i));
    }
}

int32_t PlanPaths::find(std::string_view path, int32_t from) const {
    int32_t current = from;
    if (path.empty()) return -1;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (slash != std::string_view::npos && path.empty()) return -1;  // "a/"
        size_t wanted = 0;
        if (!segment.empty() && segment.back() == ']') {
            size_t open = segment.rfind('[');
            if (open == std::string_view::npos) return -1;
            std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
            if (digits.empty() || digits.size() > 9 ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                return -1;
            }
            wanted = std::stoul(std::string(digits));
            segment = segment.substr(0, open);
        }
        auto it = children_.find(Key{current, segment});
        if (it == children_.end() || wanted >= it->second.size()) return -1;
        current = it->second[wanted];
    }
    return current;
}

// ---------------------------------------------------------------- cache and context

std::shared_ptr<const ScenePlan> TemplateCache::find(const std::string& content_path) const {
    std::lock_guard lock(mutex_);
    auto it = plans_.find(content_path);
    return it == plans_.end() ? nullptr : it->second;
}

std::shared_ptr<const ScenePlan> TemplateCache::add(const std::string& content_path,
                                                    std::shared_ptr<const ScenePlan> plan) {
    std::lock_guard lock(mutex_);
    return plans_.emplace(content_path, std::move(plan)).first->second;
}

void TemplateCache::clear() {
    std::lock_guard lock(mutex_);
    plans_.clear();
}

std::string LoadContext::display_name(const std::string& content_path) const {
    return content_display_name(root, content_path);
}

// ---------------------------------------------------------------- reading

namespace {

const std::set<std::string, std::less<>> kObjectKeys = {"name",       "tag",      "layer", "active",
                                                        "transform",  "components", "children"};
const std::set<std::string, std::less<>> kInstanceKeys = {"template",  "name",       "tag",      "layer",
                                                          "active",    "transform",  "components", "children",
                                                          "overrides"};
const std::set<std::string, std::less<>> kOverrideKeys = {"name",      "tag",        "layer",   "active",
                                                          "transform", "components", "children"};

std::string got(const nlohmann::json& json) { return ", got " + describe_json(json); }

std::shared_ptr<const ScenePlan> read_template_at(const LoadContext& context, const std::string& content_path,
                                                  std::vector<std::string>& stack);

class FileReader {
public:
    FileReader(const LoadContext& context, std::string file, std::vector<std::string>& stack)
        : context_(context), stack_(stack) {
        plan_ = std::make_shared<ScenePlan>();
        plan_->file = std::move(file);
        options_.layers = context.layers;
        options_.settings = context.settings;
        options_.assets = context.assets;
        options_.check_template = [this](const std::string& path, FieldSite& site) { template_asset(path, site); };
    }

    std::shared_ptr<ScenePlan> scene(const nlohmann::json& document) {
        if (document.is_object() && document.contains("root") && !document.contains("objects")) {
            fail(-1, "", "this is a template file; a scene file is {\"objects\": [...]}");
        }
        check_keys(document, {"objects"}, -1, "", "a scene file is {\"objects\": [...]}");
        if (!document.contains("objects") || !document["objects"].is_array()) {
            fail(-1, "", "a scene file is {\"objects\": [...]}");
        }
        const nlohmann::json& objects = document["objects"];
        for (size_t i = 0; i < objects.size(); ++i) read_object(objects[i], -1, "objects[" + std::to_string(i) + "]");
        finish();
        return std::move(plan_);
    }

    std::shared_ptr<ScenePlan> template_file(const nlohmann::json& document) {
        if (document.is_object() && document.contains("objects") && !document.contains("root")) {
            fail(-1, "", "this is a scene file; a template file is {\"root\": {...}}");
        }
        check_keys(document, {"root"}, -1, "", "a template file is {\"root\": {...}}");
        if (!document.contains("root")) fail(-1, "", "a template file is {\"root\": {...}}");
        read_object(document["root"], -1, "root");
        finish();
        return std::move(plan_);
    }

private:
    // `object` is a plan index (-1: the file itself); its path is only worked out for the message.
    [[noreturn]] void fail(int32_t object, const std::string& field, const std::string& message) const {
        throw ContentError(plan_->file, path_of(object), field, message);
    }

    std::string path_of(int32_t index) const { return index < 0 ? std::string() : plan_->path_of(index); }
    std::function<std::string()> path_fn(int32_t index) const {
        return [this, index] { return path_of(index); };
    }

    void check_keys(const nlohmann::json& node, const std::set<std::string, std::less<>>& allowed, int32_t object,
                    const std::string& field, const std::string& expected) const {
        if (!node.is_object()) fail(object, field, expected + got(node));
        for (const auto& [key, value] : node.items()) {
            if (!allowed.contains(key)) fail(object, field, "unknown key \"" + key + "\"");
        }
    }

    std::string read_name(const nlohmann::json& name, int32_t object, const std::string& field) const {
        if (!name.is_string()) fail(object, field, "expected a name" + got(name));
        const std::string& text = name.get_ref<const std::string&>();
        if (text.empty()) fail(object, field, "an object name cannot be empty");
        if (text.find('/') != std::string::npos) fail(object, field, "name \"" + text + "\" cannot contain '/'");
        if (text.back() == ']' && text.find('[') != std::string::npos) {
            fail(object, field, "name \"" + text + "\" cannot end in [...], which paths use for same-named siblings");
        }
        return text;
    }

    int32_t add_object(std::string name, int32_t parent, const std::string& slot) {
        if (plan_->objects.size() >= kMaxSceneObjects) {
            fail(parent, slot, "more than " + std::to_string(kMaxSceneObjects) + " objects");
        }
        ObjectPlan& o = plan_->objects.emplace_back();
        o.name = std::move(name);
        o.parent = parent;
        return static_cast<int32_t>(plan_->objects.size() - 1);
    }

    // `slot` names the place of an object not yet known by name: "objects[2]", "children[0]".
    int32_t read_object(const nlohmann::json& node, int32_t parent, const std::string& slot) {
        if (!node.is_object()) fail(parent, slot, "expected an object" + got(node));
        if (node.contains("template")) return read_instance(node, parent, slot);
        check_keys(node, kObjectKeys, parent, slot, "expected an object");
        if (!node.contains("name")) fail(parent, slot, "missing \"name\"");
        int32_t index = add_object(read_name(node["name"], parent, slot + ".name"), parent, slot);
        read_properties(node, index);
        if (node.contains("components")) read_components(node["components"], index, false);
        if (node.contains("children")) read_children(node["children"], index);
        return index;
    }

    void read_children(const nlohmann::json& children, int32_t parent) {
        if (!children.is_array()) fail(parent, "field \"children\"", "expected an array" + got(children));
        for (size_t i = 0; i < children.size(); ++i) {
            read_object(children[i], parent, "children[" + std::to_string(i) + "]");
        }
    }

    // Tag, layer, active and transform; absent ones keep what the object has.
    void read_properties(const nlohmann::json& node, int32_t index) {
        auto site = [&](const std::string& field) { return FieldSite(plan_->file, path_fn(index), "", field); };
        ObjectPlan* o = &plan_->objects[static_cast<size_t>(index)];
        if (auto it = node.find("tag"); it != node.end()) {
            if (!it->is_string()) site("tag").fail("expected a string" + got(*it));
            o->tag = it->get<std::string>();
        }
        if (auto it = node.find("layer"); it != node.end()) {
            FieldSite s = site("layer");
            o->layer = read_layer(*it, options_, s);
        }
        if (auto it = node.find("active"); it != node.end()) {
            if (!it->is_boolean()) site("active").fail("expected true or false" + got(*it));
            o->active = it->get<bool>();
        }
        auto transform = node.find("transform");
        if (transform == node.end()) return;
        check_keys(*transform, {"position", "rotation", "scale"}, index, "field \"transform\"",
                   "expected {\"position\", \"rotation\", \"scale\"}");
        auto part = [&](const char* key, const TypeDesc& type) {
            FieldSite s = site(std::string("transform.") + key);
            return read_value(type, (*transform)[key], options_, s);
        };
        if (transform->contains("position")) {
            Value v = part("position", describe<Vec3>());
            o->position = Vec3(v.s.f[0], v.s.f[1], v.s.f[2]);
        }
        if (transform->contains("rotation")) {
            Value v = part("rotation", describe<Quat>());
            o->rotation.x = v.s.f[0], o->rotation.y = v.s.f[1], o->rotation.z = v.s.f[2], o->rotation.w = v.s.f[3];
        }
        if (transform->contains("scale")) {
            Value v = part("scale", describe<Vec3>());
            o->scale = Vec3(v.s.f[0], v.s.f[1], v.s.f[2]);
        }
    }

    // A plain object's list adds components. An instance's list (`merge`)
    // sets fields of the template's components instead: the k-th entry of a
    // type goes to the k-th component of that type, and only one the object
    // lacks is added.
    void read_components(const nlohmann::json& list, int32_t index, bool merge) {
        const int32_t object = index;
        if (!list.is_array()) fail(object, "field \"components\"", "expected an array" + got(list));
        std::unordered_map<const TypeInfo*, size_t> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& entry = list[i];
            const std::string slot = "components[" + std::to_string(i) + "]";
            check_keys(entry, {"type", "enabled", "fields"}, object, slot, "expected {\"type\": name, \"fields\": {...}}");
            if (!entry.contains("type")) fail(object, slot, "missing \"type\"");
            const nlohmann::json& name = entry["type"];
            if (!name.is_string()) fail(object, slot + ".type", "expected a component type name" + got(name));
            const std::string& type_name = name.get_ref<const std::string&>();
            const TypeInfo* type = Registry::instance().find(type_name);
            const std::string label = "component \"" + type_name + "\"";
            if (!type) fail(object, label, "unknown component type");
            if (!type->create) fail(object, label, "this type cannot be created (it is abstract)");

            std::vector<ComponentPlan>& components = plan_->objects[static_cast<size_t>(index)].components;
            size_t slot_index = components.size();
            if (merge) {
                size_t wanted = seen[type]++, count = 0;
                for (size_t c = 0; c < components.size(); ++c) {
                    if (components[c].type == type && count++ == wanted) {
                        slot_index = c;
                        break;
                    }
                }
            }
            if (slot_index == components.size()) components.emplace_back().type = type;
            ComponentPlan& component = components[slot_index];
            if (auto it = entry.find("enabled"); it != entry.end()) {
                if (!it->is_boolean()) fail(object, label + " field \"enabled\"", "expected true or false" + got(*it));
                component.enabled = it->get<bool>();
            }
            auto fields = entry.find("fields");
            if (fields == entry.end()) continue;
            if (!fields->is_object()) fail(object, label, "\"fields\" must be an object" + got(*fields));
            for (const auto& [key, json] : fields->items()) {
                const FieldInfo* field = type->find_field(key);
                if (!field) fail(object, label, "unknown field \"" + key + "\"");
                FieldSite site(plan_->file, path_fn(index), type->name, key);
                Value value = read_value(*field->type, json, options_, site);
                // Re-fetched: reading a value may read templates, never this plan's objects, but stay safe.
                ComponentPlan& target = plan_->objects[static_cast<size_t>(index)].components[slot_index];
                target.fields.push_back(FieldOp{field, 0, std::move(value)});
                own_ops_.push_back({index, slot_index, target.fields.size() - 1});
            }
        }
    }

    // ------------------------------------------------------------ templates

    const ScenePlan& template_plan(const std::string& path, int32_t object, const std::string& field) {
        auto chain = [&] {
            std::string text;
            for (const std::string& s : stack_) text += s + " -> ";
            return text + path;
        };
        if (std::find(stack_.begin(), stack_.end(), path) != stack_.end()) {
            fail(object, field, "template \"" + path + "\" includes itself (" + chain() + ")");
        }
        if (stack_.size() >= kMaxTemplateNesting) {
            fail(object, field, "templates nested more than " + std::to_string(kMaxTemplateNesting) + " deep");
        }
        std::shared_ptr<const ScenePlan> plan = context_.templates ? context_.templates->find(path) : nullptr;
        if (!plan) {
            std::filesystem::path file;
            try {
                file = resolve_content_path(context_.root, path, plan_->file);
            } catch (const ContentError& e) {
                fail(object, field, e.message());
            }
            std::error_code error;
            if (!std::filesystem::is_regular_file(file, error)) fail(object, field, "no template file \"" + path + "\"");
            plan = read_template_at(context_, path, stack_);
        }
        for (const std::string& used : plan->templates_used) {
            if (std::find(stack_.begin(), stack_.end(), used) != stack_.end()) {
                fail(object, field, "template \"" + path + "\" includes \"" + used + "\", which includes it (" + chain() + ")");
            }
        }
        used_.insert(path);
        used_.insert(plan->templates_used.begin(), plan->templates_used.end());
        held_.push_back(plan);
        return *plan;
    }

    void template_asset(const std::string& path, FieldSite& site) {
        try {
            template_plan(path, -1, "");
        } catch (const ContentError& e) {
            // Errors of the template file itself keep their own file; the others belong to the field.
            if (e.file() != plan_->file) throw;
            site.fail(e.message());
        }
        if (std::find(plan_->template_assets.begin(), plan_->template_assets.end(), path) ==
            plan_->template_assets.end()) {
            plan_->template_assets.push_back(path);
        }
    }

    int32_t read_instance(const nlohmann::json& node, int32_t parent, const std::string& slot) {
        const int32_t where = parent;
        check_keys(node, kInstanceKeys, where, slot, "expected an object");
        const nlohmann::json& path = node["template"];
        if (!path.is_string()) fail(where, slot + ".template", "expected a template path" + got(path));
        const ScenePlan& source = template_plan(path.get<std::string>(), where, slot + ".template");

        const size_t offset = plan_->objects.size();
        if (offset + source.objects.size() > kMaxSceneObjects) {
            fail(where, slot, "more than " + std::to_string(kMaxSceneObjects) + " objects");
        }
        plan_->objects.reserve(offset + source.objects.size());
        for (size_t i = 0; i < source.objects.size(); ++i) {
            ObjectPlan& o = plan_->objects.emplace_back(source.objects[i]);
            o.parent = i == 0 ? parent : o.parent + static_cast<int32_t>(offset);
            for (ComponentPlan& c : o.components) {
                for (FieldOp& op : c.fields) op.base += static_cast<int32_t>(offset);
            }
        }
        for (const std::string& asset : source.template_assets) {
            if (std::find(plan_->template_assets.begin(), plan_->template_assets.end(), asset) ==
                plan_->template_assets.end()) {
                plan_->template_assets.push_back(asset);
            }
        }
        plan_->field_count += source.field_count;

        const int32_t index = static_cast<int32_t>(offset);
        override_object(node, index);
        if (auto overrides = node.find("overrides"); overrides != node.end()) {
            const int32_t object = index;
            if (!overrides->is_object()) fail(object, "field \"overrides\"", "expected an object of paths" + got(*overrides));
            PlanPaths paths(source);
            for (const auto& [key, change] : overrides->items()) {
                const std::string label = "overrides \"" + key + "\"";
                int32_t target = paths.find(key, 0);
                if (target < 0) fail(object, label, "the template has no object \"" + key + "\"");
                check_keys(change, kOverrideKeys, object, label, "expected an object");
                override_object(change, target + static_cast<int32_t>(offset));
            }
        }
        return index;
    }

    void override_object(const nlohmann::json& node, int32_t index) {
        if (auto name = node.find("name"); name != node.end()) {
            std::string text = read_name(*name, index, "field \"name\"");
            plan_->objects[static_cast<size_t>(index)].name = std::move(text);
        }
        read_properties(node, index);
        if (node.contains("components")) read_components(node["components"], index, true);
        if (node.contains("children")) read_children(node["children"], index);
    }

    // ------------------------------------------------------------ finishing

    // References by path become plan indices, then bound calls are checked
    // against the methods of their targets' components.
    void finish() {
        plan_->templates_used.assign(used_.begin(), used_.end());
        plan_->field_count += own_ops_.size();
        if (own_ops_.empty()) return;
        PlanPaths paths(*plan_);
        for (const OpRef& at : own_ops_) {
            ComponentPlan& component = plan_->objects[at.object].components[at.component];
            FieldOp& op = component.fields[at.op];
            FieldSite site(plan_->file, path_fn(at.object), component.type->name, op.field->name);
            for_each_pending_ref(*op.field->type, op.value, site, [&](const TypeDesc& ref, Value& v) {
                resolve(ref, v, paths, site);
            });
            for_each_binding(*op.field->type, op.value, site, [&](const Value& binding) { check_binding(binding, site); });
        }
    }

    // The content name of a class, for messages.
    static std::string registered_name(const std::type_info& type) {
        for (const TypeInfo* info : Registry::instance().all()) {
            if (info->type == std::type_index(type)) return info->name;
        }
        return demangle(type.name());
    }

    static bool is_a(const TypeInfo& type, const std::type_info& wanted) {
        if (wanted == typeid(Component)) return true;
        for (const TypeInfo* t = &type; t; t = t->base) {
            if (t->type == std::type_index(wanted)) return true;
        }
        return false;
    }

    void resolve(const TypeDesc& ref, Value& v, const PlanPaths& paths, FieldSite& site) {
        const int32_t target = paths.find(v.text);
        if (target < 0) site.fail("no object at \"" + v.text + "\"");
        if (ref.kind == ValueKind::ComponentRef) {
            const std::type_info& wanted = *ref.ref_target;
            if (v.component_type && !is_a(*v.component_type, wanted)) {
                site.fail("a " + v.component_type->name + " does not fit a reference to " + registered_name(wanted));
            }
            const auto& components = plan_->objects[static_cast<size_t>(target)].components;
            v.component = -1;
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
        v.object = target;
        v.flags &= static_cast<uint8_t>(~Value::kPendingRef);
        v.text.clear();
    }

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
            if (arg == ArgKind::None || m->param == ArgKind::None || m->param == arg) return;
            named = true;
            takes = m->param;
        }
        const std::string object = "\"" + plan_->path_of(target) + "\"";
        if (!named) site.fail(object + " has no component with a method \"" + method + "\"");
        site.fail("method \"" + method + "\" of " + object + " takes " + arg_kind_name(takes) + ", not " +
                  arg_kind_name(arg));
    }

    struct OpRef {
        int32_t object;
        size_t component;
        size_t op;
    };

    const LoadContext& context_;
    std::vector<std::string>& stack_;
    std::shared_ptr<ScenePlan> plan_;
    ReadOptions options_;
    std::vector<OpRef> own_ops_;
    std::set<std::string> used_;
    std::vector<std::shared_ptr<const ScenePlan>> held_;  // keeps uncached templates alive while copying
};

std::shared_ptr<const ScenePlan> template_from_text(const LoadContext& context, std::string_view text,
                                                    const std::string& file, std::vector<std::string>& stack) {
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
    stack.push_back(content_path);
    std::shared_ptr<const ScenePlan> plan;
    try {
        plan = FileReader(context, file, stack).template_file(document);
    } catch (...) {
        stack.pop_back();
        throw;
    }
    stack.pop_back();
    return context.templates ? context.templates->add(content_path, std::move(plan)) : plan;
}

}  // namespace

std::shared_ptr<const ScenePlan> read_scene(const LoadContext& context, const std::string& content_path) {
    const std::string file = context.display_name(content_path);
    nlohmann::json document = read_content_json(resolve_content_path(context.root, content_path, file), file);
    std::vector<std::string> stack;
    return FileReader(context, file, stack).scene(document);
}

std::shared_ptr<const ScenePlan> read_scene_text(const LoadContext& context, std::string_view text,
                                                 const std::string& file) {
    nlohmann::json document = parse_content_json(text, file);
    std::vector<std::string> stack;
    return FileReader(context, file, stack).scene(document);
}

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
