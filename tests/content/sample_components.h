/*
 * Gives the content loader something to fill in and the tests something to read back. A type's
 * reflect() lists the fields a file may set and the methods an event may call by name; members
 * left out of it, such as call counters and logs, hold what happened at run time. Call
 * register_types() before loading a file that names these components, and add_loaders() before one
 * that refers to a sound. Sound::loads and Spy::journal are static, so all worlds in the process
 * share them and they carry over between tests.
 */
#pragma once
// Component and asset types the content tests, the fuzzer and the benchmarks
// load files into: between them they have a field of every kind content can set.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/event.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

namespace sample {

using engine::GameObject;
using engine::Ref;

enum class Kind { Rifle = 0, Rocket = 1, Sniper = 2 };
// The unnamed parameter carries no value; its type picks the overload for this enum. Keep the list
// in step with the enum: a name or number missing from it is refused, and the error prints the
// members in this order.
inline std::vector<std::pair<std::string, int64_t>> enum_members(Kind) {
    return {{"Rifle", 0}, {"Rocket", 1}, {"Sniper", 2}};
}

// A sound asset is the text of its file; the count shows each is read once.
struct Sound {
    static constexpr const char* kAssetKind = "sound";
    std::string text;
    // Rises by one for each file read and is not reset here, so compare it with a value taken
    // before the load.
    static inline std::atomic<int> loads{0};
};

// Used inside LevelEntry, which is itself a list element in Controller, so a bad reference here is
// reported through every level, as in Levels[0].Waves_Count[1].Waves[0].
struct Wave {
    std::vector<Ref<GameObject>> Waves;
    static void reflect(engine::RecordBuilder<Wave>& r) { r.field("Waves", &Wave::Waves); }
};

struct LevelEntry {
    Ref<GameObject> Level;
    std::vector<Wave> Waves_Count;
    int32_t Reward = 0;
    static void reflect(engine::RecordBuilder<LevelEntry>& r) {
        r.field("Level", &LevelEntry::Level)
            .field("Waves_Count", &LevelEntry::Waves_Count)
            .field("Reward", &LevelEntry::Reward);
    }
};

class Gun : public engine::Component {
public:
    int32_t Damage = 50;
    float Range = 100;
    engine::Asset<Sound> Shot;
    engine::LayerMask mask;
    // Not reflected, so it is no content field; it counts the calls to Fire().
    int fired = 0;
    void Fire() { ++fired; }
    static void reflect(engine::TypeBuilder<Gun>& t) {
        t.field("Damage", &Gun::Damage)
            .field("Range", &Gun::Range)
            .field("Shot", &Gun::Shot)
            .field("mask", &Gun::mask);
        t.method("Fire", &Gun::Fire);
    }
};

// Kind::Rifle does not clash with this class because Kind is a scoped enum.
class Rifle : public Gun {
public:
    float Zoom = 1;
    static void reflect(engine::TypeBuilder<Rifle>& t) { t.base<Gun>().field("Zoom", &Rifle::Zoom); }
};

class Soldier : public engine::Component {
public:
    float E_Health = 100;
    Kind Type = Kind::Rifle;
    Ref<GameObject> Muzzle;
    Ref<GameObject> Target;
    Ref<Gun> Weapon;
    engine::Asset<engine::Template> Bullet;
    std::vector<float> hits;
    // A method here, though Damage is a field on Gun. The amounts are kept in call order, so a
    // test can check each call and not just a total.
    void Damage(float amount) { hits.push_back(amount); }
    static void reflect(engine::TypeBuilder<Soldier>& t) {
        t.field("E_Health", &Soldier::E_Health)
            .field("Type", &Soldier::Type)
            .field("Muzzle", &Soldier::Muzzle)
            .field("Target", &Soldier::Target)
            .field("Weapon", &Soldier::Weapon)
            .field("Bullet", &Soldier::Bullet);
        t.method("Damage", &Soldier::Damage);
    }
};

// One field of every other kind.
class Controller : public engine::Component {
public:
    std::vector<LevelEntry> Levels;
    Kind Preferred = Kind::Rifle;
    Kind Fallback = Kind::Rifle;
    bool Alert = false;
    int32_t Lvl = 0;
    float Speed = 1;
    std::string Store;
    engine::Color Tint;
    engine::Vec2 Stick{0, 0};
    engine::Vec3 Offset{0, 0, 0};
    engine::Vec4 Margins{0, 0, 0, 0};
    engine::Quat Aim{1, 0, 0, 0};
    engine::Quat Turn{1, 0, 0, 0};
    engine::LayerMask Mask;
    std::vector<std::string> Names;
    Ref<GameObject> Player;
    Ref<Gun> Sidearm;
    // Typed as the base class, so a file can say which component it means, as in {"object":
    // "Game", "type": "Gun"}.
    Ref<engine::Component> Any;
    // Takes an int, a float, a string or {"object": path}; a bool is refused.
    engine::Arg Constant;
    engine::Asset<engine::Template> Bullet;
    static void reflect(engine::TypeBuilder<Controller>& t) {
        t.field("Levels", &Controller::Levels)
            .field("Preferred", &Controller::Preferred)
            .field("Fallback", &Controller::Fallback)
            .field("Alert", &Controller::Alert)
            .field("Lvl", &Controller::Lvl)
            .field("Speed", &Controller::Speed)
            .field("Store", &Controller::Store)
            .field("Tint", &Controller::Tint)
            .field("Stick", &Controller::Stick)
            .field("Offset", &Controller::Offset)
            .field("Margins", &Controller::Margins)
            .field("Aim", &Controller::Aim)
            .field("Turn", &Controller::Turn)
            .field("Mask", &Controller::Mask)
            .field("Names", &Controller::Names)
            .field("Player", &Controller::Player)
            .field("Sidearm", &Controller::Sidearm)
            .field("Any", &Controller::Any)
            .field("Constant", &Controller::Constant)
            .field("Bullet", &Controller::Bullet);
    }
};

class Button : public engine::Component {
public:
    engine::Event onClick;
    engine::Event onValueChanged;
    static void reflect(engine::TypeBuilder<Button>& t) {
        t.field("onClick", &Button::onClick).field("onValueChanged", &Button::onValueChanged);
    }
};

// The methods take, in turn, nothing, an int, a float, a string and an object. Each logs its call
// in got, which shows which binding ran, in what order and with what value.
class Hud : public engine::Component {
public:
    std::vector<std::string> got;
    void Switch_Weapon() { got.push_back("switch"); }
    void Select(int32_t slot) { got.push_back("select " + std::to_string(slot)); }
    // std::to_string writes six decimals and the first four characters are kept: 0.75 becomes
    // "0.750000" and is logged as "0.75", while 12.5 is logged as "12.5".
    void Sensitivity(float v) { got.push_back("sensitivity " + std::to_string(v).substr(0, 4)); }
    void Say(std::string text) { got.push_back("say " + text); }
    void Show(GameObject* o) { got.push_back("show " + (o ? o->path() : std::string("nothing"))); }
    static void reflect(engine::TypeBuilder<Hud>& t) {
        t.method("Switch_Weapon", &Hud::Switch_Weapon)
            .method("Select", &Hud::Select)
            .method("Sensitivity", &Hud::Sensitivity)
            .method("Say", &Hud::Say)
            .method("Show", &Hud::Show);
    }
};

// Writes what it sees from its callbacks into a shared journal.
class Spy : public engine::Component {
public:
    // Not owned. Null turns recording off; otherwise the vector must outlive the spies or be unset
    // first, because on_destroy() still writes to it.
    static inline std::vector<std::string>* journal = nullptr;
    Ref<GameObject> Watch;
    void awake() override {
        if (!journal) return;
        // Captures the state at the moment of awake(): whether Watch was already resolved, and how
        // many roots the world had by then.
        note("awake " + game_object().path() + (Watch ? " sees " + Watch->path() : " sees nothing") + " of " +
             std::to_string(world().roots().size()) + " roots");
    }
    void start() override {
        if (journal) note("start " + game_object().path());
    }
    void on_destroy() override {
        if (journal) note("destroy " + game_object().path());
    }
    static void reflect(engine::TypeBuilder<Spy>& t) { t.field("Watch", &Spy::Watch); }

private:
    void note(std::string line) {
        if (journal) journal->push_back(std::move(line));
    }
};

// Has a pure virtual method and so cannot be instantiated. It is registered all the same, so that
// a file naming it gets the "it is abstract" error and not "unknown component type".
class Abstract : public engine::Component {
public:
    virtual void act() = 0;
};

inline void register_types() {
    auto& registry = engine::Registry::instance();
    registry.add<Gun>("Gun");
    registry.add<Rifle>("Rifle");
    registry.add<Soldier>("Soldier");
    registry.add<Controller>("Controller");
    registry.add<Button>("Button");
    registry.add<Hud>("Hud");
    registry.add<Spy>("Spy");
    registry.add<Abstract>("Abstract");
}

inline void add_loaders(engine::AssetRegistry& assets) {
    assets.add_loader<Sound>([](const std::filesystem::path& file, const std::string& path) {
        std::ifstream in(file);
        // Gives just the reason; the error a user sees also names the asset kind and path, as in:
        // sound asset "sounds/none.txt": no such file. Throwing before the count goes up means a
        // missing file is not counted as a load.
        if (!in) throw engine::AssetError("no such file");
        auto sound = std::make_shared<Sound>();
        std::stringstream text;
        text << in.rdbuf();
        sound->text = text.str();
        ++Sound::loads;
        (void)path;
        return std::shared_ptr<const Sound>(std::move(sound));
    });
}

}  // namespace sample
