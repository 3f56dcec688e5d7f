#include "app/automation/runner.h"

#include <algorithm>
#include <optional>

#include "app/bot/eyes.h"
#include "app/trace.h"
#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/dump.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"

namespace app {

namespace {

// Finger ids of the automation, away from the ones a platform hands out. Sticks and looks each
// take turns between two fingers (these and these + 2), so one that lands as the one before it
// lifts is a new finger, not a reused id.
constexpr int64_t kStickFinger = 900001;
constexpr int64_t kLookFinger = 900002;

// An aim turns this part of the way to the soldier each frame (see bot::look_drag).
constexpr float kAimGain = 0.3f;
// Settled: the crosshair this near the middle of what shows of him, in screen heights.
constexpr float kAimSettled = 0.01f;

// Integers are tested first because is_number is true for them as well: 3 becomes an int argument,
// 3.0 a float one. The cast to 32 bits relies on parse_script having refused larger integers.
engine::Arg to_arg(const nlohmann::json& v) {
    if (v.is_number_integer()) return static_cast<int32_t>(v.get<int64_t>());
    if (v.is_number()) return v.get<float>();
    if (v.is_string()) return v.get<std::string>();
    return {};
}

// Both keys must be present, since indexing a const JSON object by a missing key is undefined; the
// shapes table makes them required for the actions that come here.
engine::Vec2 to_vec(const nlohmann::json& a, const char* x, const char* y) {
    return {a[x].get<float>(), a[y].get<float>()};
}

}  // namespace

// The world and the trace are borrowed and must stay valid for as long as tick is called. The
// trace may be null, and then nothing is recorded.
ScriptRunner::ScriptRunner(Script script, engine::World& world, Trace* trace, ScriptDriver driver)
    : script_(std::move(script)), world_(world), trace_(trace), driver_(std::move(driver)) {}

void ScriptRunner::fail(const Action& a, const std::string& what) const {
    throw ScriptError(script_.file + ":" + std::to_string(a.line) + ": " + what);
}

engine::GameObject* ScriptRunner::object_at(const Action& a) const {
    const std::string path = a.args["path"];
    engine::GameObject* o = world_.find_path(path);
    if (!o) fail(a, "no object at \"" + path + "\"");
    return o;
}

// An unknown type name and a known type with no instance to act on get separate messages, so a
// typo in the script can be told from a wrong game state.
engine::Component* ScriptRunner::component_of(const Action& a) const {
    const std::string type_name = a.args["component"];
    const engine::TypeInfo* type = engine::Registry::instance().find(type_name);
    if (!type) fail(a, "no component type \"" + type_name + "\"");
    engine::Component* c = world_.find_object_of_type(*type);
    if (!c) fail(a, "no enabled " + type_name + " on an active object");
    return c;
}

// Called only once an action has had its effect, so a record means completion; for a lasting
// action it is written at its end, not its start. A failed action leaves no record, because fail
// throws first.
void ScriptRunner::finish(const Action& a, nlohmann::json result) {
    if (trace_) {
        nlohmann::json record = {{"type", "action"}, {"line", a.line}, {"do", a.kind}, {"ok", true}};
        if (!result.is_null()) record["result"] = std::move(result);
        trace_->write(std::move(record));
    }
}

void ScriptRunner::tick(double now, double frame_end) {
    frame_end = std::max(frame_end, now);
    if (busy_ && !continue_busy(now, frame_end)) return;
    while (!busy_ && next_ < script_.actions.size() && !quit_code_) {
        const Action& a = script_.actions[next_];
        double due = a.at ? *a.at : last_done_ + a.after.value_or(0);
        if (now + 1e-9 < due) return;
        ++next_;
        start(a, now);
        if (!busy_) last_done_ = driver_.clock ? std::max(now, driver_.clock()) : now;
    }
}

void ScriptRunner::output(const Action& a) {
    // The script's own work, which a profile leaves out of the frame; told again however it ends.
    struct Own {
        const ScriptDriver& driver;
        explicit Own(const ScriptDriver& d) : driver(d) {
            if (driver.own_output) driver.own_output(true);
        }
        ~Own() {
            if (driver.own_output) driver.own_output(false);
        }
    } own(driver_);
    const nlohmann::json& args = a.args;
    const std::string& kind = a.kind;
    if (kind == "dump_prefs") {
        if (!world_.has_prefs()) fail(a, "there is no preferences store");
        nlohmann::json values = nlohmann::json::object();
        for (const auto& [key, value] : world_.prefs().all()) {
            values[key] = std::visit([](const auto& v) { return nlohmann::json(v); }, value);
        }
        if (trace_) trace_->write({{"type", "prefs"}, {"values", values}});
        finish(a);
    } else if (kind == "dump") {
        nlohmann::json dump;
        if (args.contains("path")) {
            dump = engine::dump_object(*object_at(a));
        } else {
            engine::Component* c = component_of(a);
            dump = engine::dump_component(*c);
            dump["object"] = c->game_object().path();
        }
        if (trace_) trace_->write({{"type", "dump"}, {"line", a.line}, {"dump", dump}});
        finish(a);
    } else if (kind == "screenshot") {
        if (!driver_.screenshot) fail(a, "screenshots need the renderer");
        try {
            driver_.screenshot(args["file"].get<std::string>());
        } catch (const std::exception& e) {
            fail(a, e.what());
        }
        finish(a, args["file"]);
    }
}

void ScriptRunner::start(const Action& a, double now) {
    const nlohmann::json& args = a.args;
    engine::Input& input = engine::Input::of(world_);
    const std::string& kind = a.kind;

    if (kind == "tap" || kind == "press" || kind == "release") {
        if (!driver_.ui) fail(a, "there is no user interface to " + kind);
        UiAction action = kind == "tap" ? UiAction::Tap : kind == "press" ? UiAction::Press : UiAction::Release;
        try {
            driver_.ui(args["path"].get<std::string>(), action);
        } catch (const std::exception& e) {
            fail(a, e.what());
        }
        finish(a);
    } else if (kind == "stick" || kind == "look") {
        auto& locate = kind == "stick" ? driver_.stick_center : driver_.look_point;
        if (!locate) fail(a, "there is no " + std::string(kind == "stick" ? "move stick" : "look area"));
        const engine::Vec2 origin = locate();
        size_t& count = kind == "stick" ? sticks_ : looks_;
        const int64_t finger = (kind == "stick" ? kStickFinger : kLookFinger) + static_cast<int64_t>(2 * (count++ % 2));
        input.inject_touch(finger, engine::TouchPhase::Began, origin);
        // The thumb lands on the stick and pushes it in the same frame, so the walk starts in the
        // frame the action is due. A look's finger lands here and drags from the next frame: a
        // landing finger turns nothing.
        if (kind == "stick") input.inject_touch(finger, engine::TouchPhase::Moved, origin + to_vec(args, "x", "y"));
        busy_ = Busy{&a, now, now + args["for"].get<double>(), origin, finger};
    } else if (kind == "aim") {
        if (!driver_.look_point) fail(a, "there is no look area");
        const engine::Vec2 origin = driver_.look_point();
        const int64_t finger = kLookFinger + static_cast<int64_t>(2 * (looks_++ % 2));
        input.inject_touch(finger, engine::TouchPhase::Began, origin);
        busy_ = Busy{&a, now, now + args["for"].get<double>(), origin, finger, origin};
    } else if (kind == "touch") {
        const std::string phase = args["phase"];
        input.inject_touch(args["id"].get<int64_t>(),
                           phase == "began" ? engine::TouchPhase::Began
                           : phase == "moved" ? engine::TouchPhase::Moved
                                              : engine::TouchPhase::Ended,
                           to_vec(args, "x", "y"));
        finish(a);
    } else if (kind == "button") {
        input.inject_button(args["name"].get<std::string>(), args["down"].get<bool>());
        finish(a);
    } else if (kind == "call") {
        const std::string method = args["method"];
        engine::Arg arg = args.contains("arg") ? to_arg(args["arg"]) : engine::Arg{};
        if (args.contains("path")) {
            engine::GameObject* o = object_at(a);
            bool has = std::any_of(o->components().begin(), o->components().end(), [&](const auto& c) {
                const engine::MethodInfo* m = c->type().find_method(method);
                return m && (m->param == engine::ArgKind::None || m->param == engine::kind_of(arg));
            });
            if (!has) fail(a, "no component of \"" + o->path() + "\" has a method \"" + method + "\" taking " +
                                  engine::arg_kind_name(engine::kind_of(arg)));
            if (!o->active_in_hierarchy()) fail(a, "\"" + o->path() + "\" is inactive");
            o->send_message(method, arg, engine::SendOptions::DontRequireReceiver);
        } else {
            engine::Component* c = component_of(a);
            const std::string type_name = c->type().name;
            const engine::MethodInfo* m = c->type().find_method(method);
            if (!m) fail(a, type_name + " has no method \"" + method + "\"");
            if (m->param != engine::ArgKind::None && m->param != engine::kind_of(arg)) {
                fail(a, type_name + "." + method + " takes " + engine::arg_kind_name(m->param) + ", not " +
                            engine::arg_kind_name(engine::kind_of(arg)));
            }
            c->call(method, arg);
        }
        finish(a);
    } else if (kind == "set_pref") {
        if (!world_.has_prefs()) fail(a, "there is no preferences store");
        const std::string key = args["key"];
        if (args.contains("int")) world_.prefs().set_int(key, static_cast<int32_t>(args["int"].get<int64_t>()));
        if (args.contains("float")) world_.prefs().set_float(key, args["float"].get<float>());
        if (args.contains("string")) world_.prefs().set_string(key, args["string"].get<std::string>());
        finish(a);
    } else if (kind == "dump_prefs" || kind == "dump" || kind == "screenshot") {
        output(a);
    } else if (kind == "wait") {
        busy_ = Busy{&a, now, now + args["seconds"].get<double>()};
    } else if (kind == "app") {
        if (!driver_.app_event) fail(a, "there is no app to send \"" + args["event"].get<std::string>() + "\" to");
        driver_.app_event(args["event"].get<std::string>());
        // What the event left, for the trace: the game's clock rate and whether the app is in front.
        const auto& application = world_.extension<engine::Application>();
        finish(a, {{"background", application.in_background()},
                   {"time_scale", world_.time().time_scale},
                   {"sound_suspended", world_.extension<engine::AudioSystem>().device().suspended()},
                   {"quitting", application.quit_requested()}});
    } else if (kind == "display") {
        if (!driver_.display) fail(a, "there is no display");
        std::optional<engine::ScreenInsets> insets;
        if (args.contains("insets")) {
            const nlohmann::json& i = args["insets"];
            insets = engine::ScreenInsets{i.value("left", 0.0f), i.value("right", 0.0f), i.value("bottom", 0.0f),
                                          i.value("top", 0.0f)};
        }
        driver_.display(insets, args.contains("dpi") ? std::optional<float>(args["dpi"].get<float>()) : std::nullopt);
        finish(a);
    } else if (kind == "quit") {
        quit_code_ = args.value("code", 0);
        finish(a);
    }
}

bool ScriptRunner::continue_busy(double now, double frame_end) {
    Busy& b = *busy_;
    const Action& a = *b.action;
    engine::Input& input = engine::Input::of(world_);
    constexpr double kSlack = 1e-9;
    nlohmann::json result;
    if (a.kind == "stick") {
        // Held through the frame that ends at `until`; let go in the next.
        if (now + kSlack < b.until) return false;
        input.inject_touch(b.finger, engine::TouchPhase::Ended, b.origin + to_vec(a.args, "x", "y"));
    } else if (a.kind == "look") {
        const engine::Vec2 end = b.origin + to_vec(a.args, "dx", "dy");
        if (b.lifting) {
            input.inject_touch(b.finger, engine::TouchPhase::Ended, end);
        } else {
            // Where the finger is when this frame is over, so the frame ending at `until` completes the drag.
            const double span = b.until - b.begin;
            const float done =
                span <= 0 ? 1.0f : static_cast<float>(std::clamp((frame_end - b.begin) / span, 0.0, 1.0));
            input.inject_touch(b.finger, engine::TouchPhase::Moved, b.origin + (end - b.origin) * done);
            b.lifting = frame_end + kSlack >= b.until;
            return false;
        }
    } else if (a.kind == "aim") {
        const bool settled = aim_step(b);
        if (!settled && now + kSlack < b.until) return false;
        input.inject_touch(b.finger, engine::TouchPhase::Ended, b.finger_at);
        result = {{"on_soldier", settled}, {"dragged", {b.dragged.x, b.dragged.y}}};
    } else if (now + kSlack < b.until) {
        return false;
    }
    busy_.reset();
    last_done_ = now;
    finish(a, std::move(result));
    return true;
}

bool ScriptRunner::aim_step(Busy& b) {
    // What a player sees: the soldiers' bodies under their marks, the one nearest the crosshair;
    // with none in sight, the mark nearest it (a soldier behind something, or off screen, his
    // mark held at the edge on his side).
    const bot::View view = bot::see(world_);
    const engine::Camera* camera = engine::Camera::main(world_);
    if (!camera) return false;
    const engine::Vec2 centre = view.screen * 0.5f;
    auto nearest = [&](const auto& list, auto at) -> std::optional<engine::Vec2> {
        std::optional<engine::Vec2> best;
        for (const auto& item : list) {
            if (!best || glm::distance(at(item), centre) < glm::distance(*best, centre)) best = at(item);
        }
        return best;
    };
    std::optional<engine::Vec2> target = nearest(view.soldiers, [](const bot::Sighting& s) { return s.on_screen; });
    // On him: his body under the crosshair, near the middle of what shows of him.
    if (target && view.under_crosshair && glm::distance(*target, centre) < kAimSettled * view.screen.y) return true;
    if (!target) {
        std::vector<engine::Vec2> marks;
        for (const bot::Mark& m : view.marks) {
            if (!m.vehicle) marks.push_back(m.at);
        }
        target = nearest(marks, [](const engine::Vec2& at) { return at; });
    }
    if (!target) return false;
    // Screen pixels to degrees by the view's field (narrow through a scope), then to a drag.
    const float degrees_per_pixel = camera->field_of_view / view.screen.y;
    const engine::Vec2 drag = bot::look_drag(world_, (*target - centre) * degrees_per_pixel, kAimGain);
    if (glm::length(drag) < 1e-3f) return false;
    engine::Input& input = engine::Input::of(world_);
    const engine::Vec2 next = b.finger_at + drag;
    const engine::Vec2 size = view.screen;
    if (next.x < size.x * 0.55f || next.x > size.x * 0.97f || next.y < size.y * 0.05f || next.y > size.y * 0.95f) {
        // The thumb reached the look area's edge: it lifts and lands again in the middle (that
        // landing turns nothing), a new finger as a person's would be.
        input.inject_touch(b.finger, engine::TouchPhase::Ended, b.finger_at);
        b.finger = kLookFinger + static_cast<int64_t>(2 * (looks_++ % 2));
        b.finger_at = b.origin;
        input.inject_touch(b.finger, engine::TouchPhase::Began, b.origin);
        return false;
    }
    b.finger_at = next;
    b.dragged += drag;
    input.inject_touch(b.finger, engine::TouchPhase::Moved, next);
    return false;
}

}  // namespace app
