/*
 * Tests what the engine builds on reflected types: copying object trees from templates, reaching
 * fields by name, dumping components as JSON, and events bound to methods. Components and records
 * describe their members in static reflect functions, and a member left out there is neither
 * copied nor dumped. In a copy, references into the template are redirected to the matching object
 * of the copy, while references to outside objects stay as they are. The tests therefore build
 * trees that mix both kinds of reference, in plain fields, nested lists and event bindings, and
 * then inspect the result.
 */
#include <gtest/gtest.h>

#include "engine/core/dump.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

using engine::GameObject;
using engine::Ref;
using engine::World;

namespace {

enum class Kind { Rifle = 0, Rocket = 1, Sniper = 2 };
// The unnamed parameter only selects the overload by enum type, and its value is not read. The
// names show up in dumps, so the list has to be kept in step with the enum by hand.
std::vector<std::pair<std::string, int64_t>> enum_members(Kind) {
    return {{"Rifle", 0}, {"Rocket", 1}, {"Sniper", 2}};
}

// Not a component but a plain record, described through RecordBuilder. LevelEntry holds a list of
// these, which puts object references two lists deep and makes the copy follow them there.
struct Wave {
    std::vector<Ref<GameObject>> Waves;
    static void reflect(engine::RecordBuilder<Wave>& r) { r.field("Waves", &Wave::Waves); }
};

struct LevelEntry {
    Ref<GameObject> Level;
    std::vector<Wave> Waves_Count;
    static void reflect(engine::RecordBuilder<LevelEntry>& r) {
        r.field("Level", &LevelEntry::Level).field("Waves_Count", &LevelEntry::Waves_Count);
    }
};

class Gun : public engine::Component {
public:
    int32_t Damage = 50;
    static void reflect(engine::TypeBuilder<Gun>& t) { t.field("Damage", &Gun::Damage); }
};

class Soldier : public engine::Component {
public:
    float E_Health = 100;
    Kind Type = Kind::Rifle;
    std::string Label = "soldier";
    Ref<GameObject> Muzzle;       // inside the template
    Ref<GameObject> Target;       // outside it
    Ref<Gun> Weapon;              // a component inside the template
    std::vector<LevelEntry> Table;
    int runtime_only = 0;         // not a field: reset in copies

    static void reflect(engine::TypeBuilder<Soldier>& t) {
        t.field("E_Health", &Soldier::E_Health)
            .field("Type", &Soldier::Type)
            .field("Label", &Soldier::Label)
            .field("Muzzle", &Soldier::Muzzle)
            .field("Target", &Soldier::Target)
            .field("Weapon", &Soldier::Weapon)
            .field("Table", &Soldier::Table);
    }
};

class Sniper : public Soldier {
public:
    float Zoom = 4;
    // Naming the base is what makes the Soldier fields available by name on a Sniper and lets is_a
    // recognise the relation.
    static void reflect(engine::TypeBuilder<Sniper>& t) { t.base<Soldier>().field("Zoom", &Sniper::Zoom); }
};

TEST(Templates, InstantiateDeepCopiesWithInternalReferencesRemapped) {
    World world;
    GameObject& player = world.create_object("PlayerController");

    // Objects built in a template stay outside the running world: they are never active in the
    // hierarchy, and a search by name passes over them.
    engine::Template tmpl("Enemy");
    GameObject& root = tmpl.root();
    root.set_tag("Enemy");
    GameObject& body = tmpl.add_child(root, "Body");
    GameObject& muzzle = tmpl.add_child(body, "Muzzle");
    muzzle.set_active(false);
    muzzle.transform().set_local_position({0, 1, 2});
    Gun& gun = body.add_component<Gun>();
    gun.Damage = 70;
    Soldier& s = root.add_component<Soldier>();
    s.E_Health = 40;
    s.Type = Kind::Sniper;
    s.Muzzle = &muzzle;
    // The player lives in the world and not in the template, so both copies must keep pointing at
    // this same object.
    s.Target = &player;
    s.Weapon = &gun;
    // Any value other than the default would do: a copy that reads 0 shows that the member was not
    // carried over.
    s.runtime_only = 9;
    // One list mixes an object inside the template with one outside it, so remapping has to be
    // decided for each reference separately.
    s.Table = {LevelEntry{&body, {Wave{{&muzzle, &player}}}}};

    GameObject& a = world.instantiate(root, {5, 0, 0}, engine::Quat(1, 0, 0, 0));
    // With a second copy in the same world, the checks can tell that each copy refers to its own
    // muzzle and not to the other's.
    GameObject& b = world.instantiate(root);
    auto* sa = a.get_component<Soldier>();
    auto* sb = b.get_component<Soldier>();
    ASSERT_TRUE(sa && sb);
    GameObject* a_muzzle = a.find_child("Body/Muzzle");
    ASSERT_NE(a_muzzle, nullptr);

    EXPECT_EQ(a.tag(), "Enemy");
    EXPECT_FALSE(a_muzzle->active_self());
    // The muzzle's local (0, 1, 2) under an unmoved body, with the root placed at (5, 0, 0) and
    // not rotated, gives (5, 1, 2).
    EXPECT_EQ(a_muzzle->transform().position(), engine::Vec3(5, 1, 2));
    EXPECT_EQ(sa->E_Health, 40);
    EXPECT_EQ(sa->Type, Kind::Sniper);
    EXPECT_EQ(sa->runtime_only, 0);
    EXPECT_EQ(sa->Muzzle.get(), a_muzzle);
    EXPECT_EQ(sb->Muzzle.get(), b.find_child("Body/Muzzle"));
    EXPECT_EQ(sa->Target.get(), &player);
    EXPECT_EQ(sa->Weapon.get(), a.find_child("Body")->get_component<Gun>());
    EXPECT_EQ(sa->Weapon->Damage, 70);
    ASSERT_EQ(sa->Table.size(), 1u);
    EXPECT_EQ(sa->Table[0].Level.get(), a.find_child("Body"));
    EXPECT_EQ(sa->Table[0].Waves_Count[0].Waves[0].get(), a_muzzle);
    EXPECT_EQ(sa->Table[0].Waves_Count[0].Waves[1].get(), &player);
    // The template itself is untouched and never runs.
    EXPECT_EQ(s.Muzzle.get(), &muzzle);
    EXPECT_FALSE(root.active_in_hierarchy());
    // The template root comes first in time and the second copy is live too, but the first copy is
    // the one found.
    EXPECT_EQ(world.find("Enemy"), &a);
}

TEST(Reflection, FieldsAndMethodsByNameIncludingInheritedOnes) {
    // Type information is available before any Sniper has been created.
    const engine::TypeInfo& sniper = engine::Registry::instance().info<Sniper>();
    EXPECT_EQ(sniper.name, "Sniper");
    EXPECT_EQ(engine::Registry::instance().find("Sniper"), &sniper);
    ASSERT_NE(sniper.find_field("E_Health"), nullptr);
    ASSERT_NE(sniper.find_field("Zoom"), nullptr);
    EXPECT_TRUE(sniper.is_a(engine::Registry::instance().info<Soldier>()));

    World world;
    GameObject& o = world.create_object("o");
    Sniper& s = o.add_component<Sniper>();
    // The address comes back untyped, so the cast must name the field's declared type. The self
    // call first turns the component pointer into the form that address expects.
    auto* health = static_cast<float*>(sniper.find_field("E_Health")->address(sniper.self(&s)));
    *health = 12;
    EXPECT_EQ(s.E_Health, 12);
    const engine::TypeDesc& kind = *sniper.find_field("Type")->type;
    EXPECT_EQ(kind.kind, engine::ValueKind::Enum);
    EXPECT_EQ(kind.members.size(), 3u);
}

TEST(Reflection, DumpShowsFieldsWithReferencesAsPathsAndEnumsByName) {
    World world;
    GameObject& o = world.create_object("o");
    GameObject& child = world.create_object("gun", &o);
    Gun& gun = child.add_component<Gun>();
    Soldier& s = o.add_component<Soldier>();
    s.Type = Kind::Rocket;
    s.Muzzle = &child;
    s.Weapon = &gun;
    s.Table = {LevelEntry{&child, {}}};
    nlohmann::json dump = engine::dump_component(s);
    EXPECT_EQ(dump["type"], "Soldier");
    EXPECT_EQ(dump["fields"]["E_Health"], 100.0);
    EXPECT_EQ(dump["fields"]["Type"], "Rocket");
    EXPECT_EQ(dump["fields"]["Muzzle"], "o/gun");
    // Target was never set, and an empty reference dumps as null.
    EXPECT_EQ(dump["fields"]["Target"], nullptr);
    // A path names only an object, so a reference to a component needs its type beside it.
    EXPECT_EQ(dump["fields"]["Weapon"], (nlohmann::json{{"object", "o/gun"}, {"type", "Gun"}}));
    EXPECT_EQ(dump["fields"]["Table"][0]["Level"], "o/gun");
    EXPECT_FALSE(dump["fields"].contains("runtime_only"));

    nlohmann::json object = engine::dump_object(o);
    EXPECT_EQ(object["children"], nlohmann::json::array({"gun"}));
    EXPECT_EQ(object["components"][0]["type"], "Soldier");
}

}  // namespace

namespace {

class Button : public engine::Component {
public:
    // Being a described field, the event has its bindings copied with the component and shown in
    // dumps.
    engine::Event onClick;
    static void reflect(engine::TypeBuilder<Button>& t) { t.field("onClick", &Button::onClick); }
};

class Hud : public engine::Component {
public:
    std::vector<std::string> got;
    void Switch_Weapon() { got.push_back("switch"); }
    void Select(int32_t slot) { got.push_back("select " + std::to_string(slot)); }
    // std::to_string writes 0.75 as "0.750000", and the first four characters leave "0.75".
    void Sensitivity(float v) { got.push_back("sensitivity " + std::to_string(v).substr(0, 4)); }
    void Show(GameObject* o) { got.push_back("show " + o->name()); }
    static void reflect(engine::TypeBuilder<Hud>& t) {
        t.method("Switch_Weapon", &Hud::Switch_Weapon)
            .method("Select", &Hud::Select)
            .method("Sensitivity", &Hud::Sensitivity)
            .method("Show", &Hud::Show);
    }
};

TEST(Events, BindingsCallTheirMethodsWithConstantOrPassedArgumentsAndRemapInCopies) {
    World world;
    engine::Template tmpl("Panel");
    GameObject& hud_object = tmpl.add_child(tmpl.root(), "Hud");
    GameObject& icon = tmpl.add_child(tmpl.root(), "Icon");
    hud_object.add_component<Hud>();
    Button& button = tmpl.root().add_component<Button>();
    // An empty argument passes on whatever invoke is given, while a filled one replaces it.
    // Invoked with 0.75f, "Select" still gets 3, "Sensitivity" gets 0.75 and "Switch_Weapon",
    // having no parameter, drops it. The bindings run in list order.
    button.onClick.bindings = {
        {&hud_object, "Switch_Weapon", {}},
        {&hud_object, "Select", int32_t{3}},
        {&hud_object, "Sensitivity", {}},
        {&hud_object, "Show", Ref<GameObject>(&icon)},
    };

    GameObject& panel = world.instantiate(tmpl.root());
    Hud* hud = panel.find_child("Hud")->get_component<Hud>();
    engine::log::Capture capture;
    panel.get_component<Button>()->onClick.invoke(0.75f);
    EXPECT_EQ(hud->got, (std::vector<std::string>{"switch", "select 3", "sensitivity 0.75", "show Icon"}));
    // The object argument points into the copy, not the template.
    const auto& bound = panel.get_component<Button>()->onClick.bindings[3].argument;
    // std::get throws if the variant holds another type, so this also checks that the argument is
    // still an object handle after the copy.
    EXPECT_EQ(std::get<Ref<GameObject>>(bound).get(), panel.find_child("Icon"));
    EXPECT_EQ(engine::dump_component(*panel.get_component<Button>())["fields"]["onClick"]["bindings"][1]["argument"],
              3);

    // A passed float does not reach an int handler: logged, not converted.
    engine::Event wrong{{{&*panel.find_child("Hud"), "Select", {}}}};
    // The binding has no constant, so 0.5f itself is offered to "Select", which takes only an int.
    // The outcome is the same log line as for a message without a receiver.
    wrong.invoke(0.5f);
    EXPECT_TRUE(capture.contains("message \"Select\" has no receiver"));
}

}  // namespace
