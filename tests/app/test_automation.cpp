#include <gtest/gtest.h>

#include <sys/wait.h>
#include <chrono>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/automation/runner.h"
#include "app/nav_cache.h"
#include "app/trace.h"
#include "engine/core/world.h"
#include "engine/nav/nav_world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/texture.h"

namespace fs = std::filesystem;

namespace {

// Target for scripted calls. Its methods differ in argument (none, float, string), so tests can
// check both matching calls and refusals by argument type.
class Counter : public engine::Component {
public:
    int32_t kills = 0;
    float damage = 0;
    std::string last;
    void Kill_Count() { ++kills; }
    void Damage(float amount) { damage += amount; }
    void Name(std::string s) { last = s; }
    // Only kills is registered as a field, so a dump can be checked for it; damage and last are
    // read straight through the C++ pointer. The names given here are the ones scripts must use.
    static void reflect(engine::TypeBuilder<Counter>& t) {
        t.field("kills", &Counter::kills)
            .method("Kill_Count", &Counter::Kill_Count)
            .method("Damage", &Counter::Damage)
            .method("Name", &Counter::Name);
    }
};

// Turns by the drags on the right half of a 1000-pixel-wide screen, as the game's look does: a
// finger in the frame it lands turns nothing.
class Turner : public engine::Component {
public:
    float turned_x = 0;
    float turned_y = 0;
    void update() override {
        for (const engine::Touch& t : engine::Input::of(world()).touches()) {
            if (t.position.x < 500 || t.phase == engine::TouchPhase::Began) continue;
            turned_x += t.delta_position.x;
            turned_y += t.delta_position.y;
        }
    }
    static void reflect(engine::TypeBuilder<Turner>& t) {
        t.field("turned_x", &Turner::turned_x).field("turned_y", &Turner::turned_y);
    }
};

// Owns a folder for the lifetime of one test. Anything that still writes into it must be gone
// before it is destroyed.
struct TempDir {
    // The process id keeps test processes running side by side apart, and the object's address
    // keeps two live instances in one process apart.
    fs::path path = fs::temp_directory_path() / ("automation-" + std::to_string(::getpid()) + "-" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(this)));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// Returns one JSON value per line. A file that cannot be opened gives an empty vector rather than
// an error, while a half-written or blank line makes parse throw and fails the test.
std::vector<nlohmann::json> read_trace(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The name passed here becomes the "s.jsonl:" prefix of every expected message, followed by the
// line number within the text.
app::Script script(const std::string& text) {
    std::istringstream in(text);
    return app::parse_script(in, "s.jsonl");
}

TEST(Script, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        // The parser's own reason, and where on the line it stopped.
        {"{\"do\":\"wait\",\"seconds\":1}\nnot json",
         "s.jsonl:2: column 2: syntax error while parsing value - invalid literal"},
        {"{\"do\":\"wait\" \"seconds\":1}",
         "s.jsonl:1: column 22: syntax error while parsing object - unexpected string literal; expected '}'"},
        {"{\"do\":\"wait\",\"seconds\":1e400}", "s.jsonl:1: column 24: number overflow parsing '1e400'"},
        // Nothing is narrowed on its way in, and nothing can grow past what the game's maths holds.
        {"{\"do\":\"set_pref\",\"key\":\"Cash\",\"int\":99999999999}",
         "s.jsonl:1: \"int\" is 99999999999, outside -2147483648 to 2147483647"},
        {"{\"do\":\"set_pref\",\"key\":\"X\",\"float\":1e39}",
         "s.jsonl:1: \"float\" is 1e+39, outside -3.402823e+38 to 3.402823e+38"},
        {"{\"do\":\"quit\",\"code\":300}", "s.jsonl:1: \"code\" is 300, outside 0 to 255"},
        {"{\"do\":\"look\",\"dx\":1e308,\"dy\":0,\"for\":1}", "s.jsonl:1: \"dx\" is 1e+308, outside -100000 to 100000"},
        {"{\"do\":\"call\",\"component\":\"C\",\"method\":\"M\",\"arg\":4294967296}",
         "s.jsonl:1: \"arg\" is 4294967296, outside -2147483648 to 2147483647"},
        {"{\"do\":\"touch\",\"id\":-1,\"phase\":\"began\",\"x\":0,\"y\":0}", "s.jsonl:1: \"id\" is -1, outside 0 to 2147483647"},
        {"{\"do\":\"wait\",\"seconds\":-1}", "s.jsonl:1: \"seconds\" is -1, outside 0 to 3600"},
        {"{\"do\":\"quit\",\"after\":1e9}", "s.jsonl:1: \"after\" is 1000000000.0, outside 0 to 86400"},
        {"[1]", "s.jsonl:1: expected a JSON object"},
        {"{\"seconds\":1}", "s.jsonl:1: missing \"do\""},
        {"\n\n{\"do\":\"jump\"}", "s.jsonl:3: unknown action \"jump\""},
        {"{\"do\":\"tap\"}", "s.jsonl:1: \"tap\" needs \"path\""},
        {"{\"do\":\"stick\",\"x\":1,\"y\":\"up\",\"for\":1}", "s.jsonl:1: \"y\" must be a number"},
        {"{\"do\":\"wait\",\"seconds\":1,\"speed\":2}", "s.jsonl:1: \"wait\" has no field \"speed\""},
        {"{\"do\":\"call\",\"method\":\"M\"}", "s.jsonl:1: \"call\" needs exactly one of \"path\" and \"component\""},
        {"{\"do\":\"set_pref\",\"key\":\"Cash\"}", "s.jsonl:1: \"set_pref\" needs exactly one of \"int\", \"float\" and \"string\""},
        {"{\"do\":\"set_pref\",\"key\":\"Cash\",\"int\":1.5}", "s.jsonl:1: \"int\" must be an integer"},
        {"{\"do\":\"touch\",\"id\":1,\"phase\":\"lifted\",\"x\":0,\"y\":0}", "s.jsonl:1: \"phase\" must be \"began\", \"moved\" or \"ended\""},
        {"{\"do\":\"quit\",\"at\":-1}", "s.jsonl:1: \"at\" must be a number of seconds, at least 0"},
        {"{\"do\":\"quit\",\"at\":1,\"after\":1}", "s.jsonl:1: give \"at\" or \"after\", not both"},
        {"{\"do\":\"app\",\"event\":\"sleep\"}", "s.jsonl:1: \"event\" must be \"background\", \"foreground\", \"low_memory\" or \"terminate\""},
        {"{\"do\":\"display\"}", "s.jsonl:1: \"display\" needs \"insets\" or \"dpi\""},
        {"{\"do\":\"display\",\"insets\":[1,2,3,4]}", "s.jsonl:1: \"insets\" must be an object of \"left\", \"right\", \"top\", \"bottom\""},
        {"{\"do\":\"display\",\"insets\":{\"notch\":10}}", "s.jsonl:1: \"insets\" has no edge \"notch\""},
        {"{\"do\":\"display\",\"insets\":{\"left\":-1}}", "s.jsonl:1: inset \"left\" must be a number of pixels, at least 0"},
        {"{\"do\":\"display\",\"dpi\":0}", "s.jsonl:1: \"dpi\" must be above 0"},
    };
    for (const Case& c : cases) {
        try {
            script(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const app::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    EXPECT_EQ(script("# a comment\n\n{\"do\":\"quit\"}\n").actions.size(), 1u);
}

struct RunnerTest : ::testing::Test {
    TempDir dir;
    engine::World world;
    engine::Prefs prefs{engine::Prefs::kInMemory};
    std::unique_ptr<app::Trace> trace;
    Counter* counter = nullptr;
    RunnerTest() {
        world.set_prefs(&prefs);
        trace = std::make_unique<app::Trace>((dir.path / "trace.jsonl").string(), world);
        trace->watch(prefs);
        engine::GameObject& hud = world.create_object("HUD");
        engine::GameObject& controller = world.create_object("Game_Controller", &hud);
        counter = &controller.add_component<Counter>();
    }
    ~RunnerTest() override {
        trace.reset();
    }
    // Runs the script one 0.1 s frame at a time, as a headless run does.
    int run(app::ScriptRunner& runner, int max_frames = 200) {
        double now = 0;
        int frames = 0;
        while (!runner.done() && !runner.quit_code() && frames < max_frames) {
            runner.tick(now, now + 0.1);
            world.step(0.1f);
            now += 0.1;
            ++frames;
        }
        return frames;
    }
};

TEST_F(RunnerTest, CallsPrefsAndDumpsLandInTheTraceAtTheirTimes) {
    // The calls reach the same component in two ways, by object path and by component type.
    // Actions without "at" or "after" follow the previous one directly, so everything from
    // set_pref to quit comes after the call at 0.8 s.
    app::ScriptRunner runner(script(R"({"do":"call","path":"HUD/Game_Controller","method":"Kill_Count"}
{"do":"call","component":"Counter","method":"Damage","arg":12.5,"at":0.5}
{"do":"call","component":"Counter","method":"Name","arg":"x","after":0.3}
{"do":"set_pref","key":"Cash","int":2500}
{"do":"dump_prefs"}
{"do":"dump","component":"Counter"}
{"do":"quit","code":4})"),
                             world, trace.get(), {});
    run(runner);
    EXPECT_EQ(runner.quit_code(), 4);
    EXPECT_EQ(counter->kills, 1);
    EXPECT_FLOAT_EQ(counter->damage, 12.5f);
    EXPECT_EQ(counter->last, "x");
    EXPECT_EQ(prefs.get_int("Cash"), 2500);

    // The trace object is still open here, so this also needs each line to have reached the file
    // by the time its action is over.
    auto lines = read_trace(dir.path / "trace.jsonl");
    std::vector<std::string> kinds;
    // Only action lines carry "do". The contains test matters because reading a missing key from a
    // const json value is not allowed.
    for (const auto& l : lines) kinds.push_back(l["type"].get<std::string>() + (l.contains("do") ? ":" + l["do"].get<std::string>() : ""));
    // An action is logged once it has finished, so what it causes comes first: "pref" stands
    // before "action:set_pref", and "dump" before "action:dump". The indexes used below depend on
    // this order.
    EXPECT_EQ(kinds, (std::vector<std::string>{"action:call", "action:call", "action:call", "pref", "action:set_pref",
                                               "prefs", "action:dump_prefs", "dump", "action:dump", "action:quit"}));
    EXPECT_EQ(lines[1]["frame"], 5);  // "at": 0.5 waited for the app clock
    EXPECT_EQ(lines[2]["frame"], 8);  // 0.3 s after the previous action
    EXPECT_EQ(lines[3]["key"], "Cash");
    EXPECT_EQ(lines[3]["value"], 2500);
    EXPECT_EQ(lines[5]["values"]["Cash"], 2500);
    EXPECT_EQ(lines[7]["dump"]["fields"]["kills"], 1);
    EXPECT_EQ(lines[7]["dump"]["object"], "HUD/Game_Controller");
}

// In a window a screenshot takes real time; "after" counts from when it was written.
TEST_F(RunnerTest, AfterCountsFromTheEndOfASlowAction) {
    double clock = 0;
    app::ScriptDriver driver;
    // Stands in for a slow write: it moves the shared clock on by 2 s in the middle of a tick, and
    // the runner can notice that only by asking driver.clock again.
    driver.screenshot = [&](const std::string&) { clock += 2.0; };
    driver.clock = [&] { return clock; };
    app::ScriptRunner runner(script(R"({"do":"screenshot","file":"x.png","at":0.5}
{"do":"call","component":"Counter","method":"Kill_Count","after":1.0})"),
                             world, trace.get(), driver);
    int frame = 0;
    for (; frame < 100 && !runner.done(); ++frame) {
        // The clock never runs backwards. After the shot it stays at 2.5 s through frame 25, then
        // follows the frames again, reaching 3.5 s at frame 35.
        clock = std::max(clock, frame * 0.1);
        runner.tick(clock);
        // Stopping at once leaves clock at the time of the call, which is what the last check
        // measures.
        if (counter->kills) break;
    }
    // Shot at 0.5 s, written at 2.5 s: the call is due at 3.5 s, not 1.5 s.
    EXPECT_EQ(counter->kills, 1);
    // The tolerance is just over one 0.1 s frame, so a call one frame late through rounding still
    // passes.
    EXPECT_NEAR(clock, 3.5, 0.11);
}

// What the script writes out for itself is marked off (a profile leaves it out of the frame), the
// actions that play the game are not, and a failed one is marked off as well as a finished one.
TEST_F(RunnerTest, OnlyTheScriptsOwnOutputIsMarkedOff) {
    std::vector<std::string> seen;
    app::ScriptDriver driver;
    driver.own_output = [&](bool begins) { seen.push_back(begins ? "(" : ")"); };
    driver.screenshot = [&](const std::string&) { seen.push_back("shot"); };
    app::ScriptRunner runner(script(R"({"do":"call","component":"Counter","method":"Kill_Count"}
{"do":"dump","component":"Counter"}
{"do":"dump_prefs"}
{"do":"screenshot","file":"x.png"}
{"do":"set_pref","key":"Cash","int":1}
{"do":"dump","path":"No/Such"})"),
                             world, trace.get(), driver);
    EXPECT_THROW(run(runner), app::ScriptError);
    EXPECT_EQ(seen, (std::vector<std::string>{"(", ")", "(", ")", "(", "shot", ")", "(", ")"}));
    EXPECT_EQ(counter->kills, 1);
}

TEST_F(RunnerTest, RunTimeErrorsNameTheLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // These lines all parse; what is wrong shows only against a live world. An integer argument is
    // not converted for a float parameter, so Damage with 3 is refused while 12.5 is accepted in
    // the test above.
    const Case cases[] = {
        {R"({"do":"call","path":"HUD/Nobody","method":"Kill_Count"})", "s.jsonl:1: no object at \"HUD/Nobody\""},
        {R"({"do":"call","path":"HUD/Game_Controller","method":"Fly"})",
         "s.jsonl:1: no component of \"HUD/Game_Controller\" has a method \"Fly\" taking no argument"},
        {R"({"do":"call","path":"HUD/Game_Controller","method":"Damage","arg":3})",
         "s.jsonl:1: no component of \"HUD/Game_Controller\" has a method \"Damage\" taking an int"},
        {R"({"do":"call","component":"Ghost","method":"Kill_Count"})", "s.jsonl:1: no component type \"Ghost\""},
        {R"({"do":"call","component":"Counter","method":"Damage","arg":"lots"})",
         "s.jsonl:1: Counter.Damage takes a float, not a string"},
        {R"({"do":"tap","path":"HUD/Fire"})", "s.jsonl:1: there is no user interface to tap"},
        {R"({"do":"dump","path":"Nowhere"})", "s.jsonl:1: no object at \"Nowhere\""},
    };
    for (const Case& c : cases) {
        // Built outside the try block, so a line refused by the parser would fail the test and not
        // pass for a run-time error. Each case gets its own runner, while the world is shared.
        app::ScriptRunner runner(script(c.line), world, trace.get(), {});
        try {
            run(runner);
            ADD_FAILURE() << "ran: " << c.line;
        } catch (const app::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST_F(RunnerTest, StickLookAndAimAreFingersOnTheScreen) {
    struct Watcher : engine::Component {
        std::vector<std::string> seen;
        void update() override {
            for (const engine::Touch& t : engine::Input::of(world()).touches()) {
                seen.push_back(std::to_string(t.id) + " " + std::to_string(static_cast<int>(t.phase)) + " " +
                               std::to_string(static_cast<int>(t.position.x)) + "," +
                               std::to_string(static_cast<int>(t.position.y)));
            }
        }
    };
    Watcher& w = world.create_object("watcher").add_component<Watcher>();
    app::ScriptDriver driver;
    driver.stick_center = [] { return engine::Vec2(100, 100); };
    // Half pixels, so the positions printed in whole pixels do not hang on rounding.
    driver.look_point = [] { return engine::Vec2(900.5f, 300.5f); };
    app::ScriptRunner runner(script(R"({"do":"stick","x":150,"y":-20,"for":0.3}
{"do":"look","dx":60,"dy":30,"for":0.3}
{"do":"aim","for":0.2})"),
                             world, trace.get(), driver);
    run(runner);
    // The thumb lands on the stick and pushes it in its first frame, holds three frames (0.3 s)
    // and lets go; then the look's finger lands and drags, where each frame leaves it, to the end.
    // An aim with no soldier on screen (no level here) is a finger on the look area that stays
    // put for its time and says it found nobody.
    EXPECT_EQ(w.seen, (std::vector<std::string>{
                          "900001 0 250,80", "900001 2 250,80", "900001 2 250,80", "900001 3 250,80",
                          "900002 0 900,300", "900002 1 940,320", "900002 1 960,330", "900002 3 960,330",
                          "900004 0 900,300", "900004 2 900,300", "900004 3 900,300"}));
    const auto lines = read_trace(dir.path / "trace.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["do"], "aim");
    EXPECT_EQ(lines.back()["result"], (nlohmann::json{{"on_soldier", false}, {"dragged", {0.0, 0.0}}}));
}

// Each action takes effect in the frame it is due, in script order: what a dump right after a look
// sees is the whole drag, back-to-back looks add up to one long look, and a look of no length turns
// at once.
TEST_F(RunnerTest, ADumpAfterLooksSeesEveryFrameOfThem) {
    Turner& turner = world.create_object("turner").add_component<Turner>();
    app::ScriptDriver driver;
    driver.look_point = [] { return engine::Vec2(750, 300); };
    struct Case {
        const char* looks;
        float x, y;
    };
    const Case cases[] = {
        {R"({"do":"look","dx":90,"dy":-30,"for":0.3})", 90, -30},
        {R"({"do":"look","dx":30,"dy":0,"for":0.1}
{"do":"look","dx":30,"dy":10,"for":0.2}
{"do":"look","dx":30,"dy":0,"for":0})",
         90, 10},
        {R"({"do":"look","dx":45,"dy":0,"for":0.05,"at":0.3}
{"do":"look","dx":45,"dy":0,"for":0.05})",
         90, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.looks);
        turner.turned_x = turner.turned_y = 0;
        app::ScriptRunner runner(script(std::string(c.looks) + "\n" + R"({"do":"dump","component":"Turner"})"),
                                 world, trace.get(), driver);
        run(runner);
        auto lines = read_trace(dir.path / "trace.jsonl");
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.back()["do"], "dump");
        const nlohmann::json& dump = lines[lines.size() - 2];
        EXPECT_FLOAT_EQ(dump["dump"]["fields"]["turned_x"].get<float>(), c.x);
        EXPECT_FLOAT_EQ(dump["dump"]["fields"]["turned_y"].get<float>(), c.y);
    }
}

TEST(ShooterBinary, HeadlessScriptWritesItsTraceAndABadScriptFailsWithItsLine) {
    TempDir dir;
    fs::path good = dir.path / "good.jsonl", bad = dir.path / "bad.jsonl", trace = dir.path / "t.jsonl";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // child process opens it.
    std::ofstream(good) << R"({"do":"set_pref","key":"L_No","int":1})" "\n" R"({"do":"quit","after":0.5})" "\n";
    std::ofstream(bad) << R"({"do":"wait","seconds":0.1})" "\n" R"({"do":"launch"})" "\n";
    std::string prefs = (dir.path / "p.sqlite").string();
    // Runs the program and returns its exit code, or -1 if it did not exit normally. Both calls
    // share the prefs, trace and output paths, and out.txt is overwritten each time, so results
    // must be read before the next run.
    auto run = [&](const fs::path& s) {
        std::string cmd = std::string(SHOOTER_BINARY) + " --headless --prefs " + prefs + " --script " + s.string() +
                          " --trace " + trace.string() + " > " + (dir.path / "out.txt").string() + " 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(good), 0);
    auto lines = read_trace(trace);
    ASSERT_FALSE(lines.empty());
    bool saw_pref = false;
    // The type is tested first, so "key" and "value" are read only from lines that have them.
    for (const auto& l : lines) saw_pref |= l["type"] == "pref" && l["key"] == "L_No" && l["value"] == 1;
    EXPECT_TRUE(saw_pref);
    EXPECT_EQ(lines.back()["do"], "quit");
    // Half a second at 60 frames a second is 30 frames, so quitting earlier would mean "after" was
    // not honoured.
    EXPECT_GE(lines.back()["frame"].get<int>(), 30);
    // Opens the store again from this process, which shows that the value was saved to disk and
    // not just held by the child.
    EXPECT_EQ(engine::Prefs(prefs).get_int("L_No"), 1);

    EXPECT_NE(run(bad), 0);
    std::ifstream out(dir.path / "out.txt");
    std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_NE(text.find("bad.jsonl:2: unknown action \"launch\""), std::string::npos) << text;
}

// A scripted player in the game scene: the move stick walks from the very first frame and again
// right after it lets go, and a dump right as looks end sees all of them, back to back or in one.
TEST(ShooterBinary, ScriptedInputTakesEffectInTheFrameItIsDue) {
    TempDir dir;
    const fs::path script = dir.path / "play.jsonl", trace = dir.path / "t.jsonl";
    std::ofstream(script) << R"({"do":"set_pref","key":"Aim_Assist","int":0}
{"do":"stick","x":0,"y":80,"for":0.5}
{"do":"dump","component":"playercontroller"}
{"do":"stick","x":0,"y":80,"for":0.5}
{"do":"dump","component":"playercontroller"}
{"do":"dump","component":"playerrotate"}
{"do":"look","dx":100,"dy":0,"for":0.25}
{"do":"look","dx":100,"dy":0,"for":0.25}
{"do":"dump","component":"playerrotate"}
{"do":"look","dx":200,"dy":0,"for":0.5}
{"do":"dump","component":"playerrotate"}
{"do":"wait","seconds":0.5}
{"do":"dump","component":"playerrotate"}
)";
    const std::string cmd = std::string(SHOOTER_BINARY) + " --headless --scene 1 --prefs " +
                            (dir.path / "p.sqlite").string() + " --script " + script.string() + " --trace " +
                            trace.string() + " > " + (dir.path / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::vector<nlohmann::json> dumps;
    for (const auto& l : read_trace(trace)) {
        if (l["type"] == "dump") dumps.push_back(l["dump"]["fields"]);
    }
    ASSERT_EQ(dumps.size(), 6u);
    for (int i : {0, 1}) {
        const nlohmann::json& walk = dumps[static_cast<size_t>(i)]["moveDirection"];
        EXPECT_GT(std::abs(walk[0].get<float>()) + std::abs(walk[2].get<float>()), 1.0f) << "stick " << i << walk;
    }
    const float start = dumps[2]["rotationX"], two = dumps[3]["rotationX"], one = dumps[4]["rotationX"],
                later = dumps[5]["rotationX"];
    EXPECT_GT(two - start, 1.0f);
    EXPECT_NEAR(two - start, one - two, 1e-3f);
    EXPECT_NEAR(later, one, 1e-3f);
}

// The README's example script plays to its end through the real controls: every action runs and
// the player walks.
TEST(ShooterBinary, TheExampleScriptPlaysALevel) {
    TempDir dir;
    const fs::path script = fs::path(SHOOTER_SOURCE_DIR) / "docs/examples/play-level.jsonl";
    const fs::path trace = dir.path / "t.jsonl";
    const std::string cmd = std::string(SHOOTER_BINARY) + " --headless --scene 1 --prefs " +
                            (dir.path / "p.sqlite").string() + " --script " + script.string() + " --trace " +
                            trace.string() + " > " + (dir.path / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    int actions = 0;
    std::vector<nlohmann::json> places;
    for (const auto& l : read_trace(trace)) {
        if (l["type"] == "action" && l["ok"] == true) ++actions;
        if (l["type"] == "dump" && l["dump"].contains("position")) places.push_back(l["dump"]["position"]);
    }
    std::ifstream in(script);
    int lines = 0;
    for (std::string line; std::getline(in, line);) lines += !line.empty() && line[0] != '#';
    EXPECT_EQ(actions, lines);
    ASSERT_EQ(places.size(), 2u);
    const float walked = std::hypot(places[1][0].get<float>() - places[0][0].get<float>(),
                                    places[1][2].get<float>() - places[0][2].get<float>());
    EXPECT_GT(walked, 2.0f);
}

// The headless limit cutting a script short is a failure, never a clean exit.
TEST(ShooterBinary, AScriptStillRunningAtTheHeadlessLimitFails) {
    TempDir dir;
    const fs::path script = dir.path / "long.jsonl", out = dir.path / "out.txt";
    // Each wait is within the 3600 s allowed for one action, so the script parses. Together they
    // make 3700 s, 100 s more than the headless limit.
    std::ofstream(script) << R"({"do":"wait","seconds":3000})" "\n" R"({"do":"wait","seconds":700})" "\n";
    const std::string cmd = std::string(SHOOTER_BINARY) + " --headless --dt 0.5 --prefs " +
                            (dir.path / "p.sqlite").string() + " --script " + script.string() + " > " + out.string() +
                            " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // A code of its own, distinct from the 1 that an unusable prefs path gives.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("long.jsonl: still running when the headless limit of 3600 s of game time was reached"),
              std::string::npos)
        << text;
}

// A --prefs path that is no store of ours is reported and left alone, and the run fails.
TEST(ShooterBinary, PrefsPathThatIsNoStoreEndsTheRunWithAnError) {
    TempDir dir;
    fs::create_directories(dir.path / "a folder");
    std::ofstream(dir.path / "notes.txt") << "not a database\n";
    // Three ways to be unusable: a folder, a file of another format, and a file whose parent
    // folder is missing.
    const std::pair<fs::path, const char*> cases[] = {
        {dir.path / "a folder", "is a folder"},
        {dir.path / "notes.txt", "is not a preferences database"},
        {dir.path / "no such folder" / "p.sqlite", "does not exist"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path.string());
        const fs::path out = dir.path / "out.txt";
        // The quotes are needed because two of these paths contain spaces.
        const std::string cmd = std::string(SHOOTER_BINARY) + " --headless --frames 1 --prefs '" + path.string() +
                                "' > " + out.string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find(why), std::string::npos) << text;
    }
    // From here on the checks are about side effects: the folder stays empty, the text file keeps
    // its content and the missing folder is not created.
    EXPECT_TRUE(fs::is_directory(dir.path / "a folder"));
    EXPECT_TRUE(fs::is_empty(dir.path / "a folder"));
    std::ifstream notes(dir.path / "notes.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(notes)), {}), "not a database\n");
    EXPECT_FALSE(fs::exists(dir.path / "no such folder"));
    // The three entries are the folder, notes.txt and the captured out.txt.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir.path), {}).size(), 3u);  // no .corrupt- files
}

// --profile: every frame's time by part in the trace, and a summary of play at the end. The first
// frame after a scene loaded before any frame runs that scene's start()s, as a switching frame
// does, and is reported apart from play.
TEST(ShooterBinary, TheProfileTimesEveryFrameByPartAndSetsTheSceneStartApart) {
    TempDir dir;
    const fs::path trace = dir.path / "t.jsonl", out = dir.path / "out.txt";
    const std::string cmd = std::string(SHOOTER_BINARY) + " --headless --scene 1 --frames 20 --profile --prefs " +
                            (dir.path / "p.sqlite").string() + " --trace " + trace.string() + " > " + out.string() +
                            " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::vector<nlohmann::json> frames;
    for (const auto& l : read_trace(trace)) {
        if (l["type"] == "frame_time") frames.push_back(l);
    }
    ASSERT_EQ(frames.size(), 20u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const nlohmann::json& f = frames[i];
        EXPECT_EQ(f["frame"], i + 1);
        EXPECT_EQ(f["scene_switch"], i == 0) << "frame " << i + 1;
        double parts = 0;
        for (const char* part : {"input", "fixed_update", "physics", "update", "routines", "animation", "late_update",
                                 "destroy", "render", "draw"}) {
            ASSERT_TRUE(f["parts"].contains(part)) << part;
            EXPECT_GE(f["parts"][part].get<double>(), 0) << part;
            parts += f["parts"][part].get<double>();
        }
        EXPECT_GT(f["ms"].get<double>(), 0);
        EXPECT_GE(f["cpu_ms"].get<double>(), 0);
        EXPECT_LE(parts, f["ms"].get<double>() + 1e-3) << "frame " << i + 1;
    }
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("profile: 19 frames of play"), std::string::npos) << text;
    EXPECT_NE(text.find("profile: processor time, median"), std::string::npos) << text;
    EXPECT_NE(text.find("profile: 1 frames switching scenes"), std::string::npos) << text;
}

// A windowed run's clock runs from its first frame, whose drawing alone can take tens of
// seconds under a loaded emulator: a run still going after this long never ends by itself.
const std::string kHungWindowedRun = "timeout 900 ";

// A window run ends by itself after --seconds of real time and leaves its screenshot (the
// offscreen video driver stands in for a display).
TEST(ShooterBinary, WindowedRunEndsAfterItsSecondsWithItsScreenshot) {
    TempDir dir;
    const fs::path shot = dir.path / "last.png";
    const std::string cmd = "SDL_VIDEODRIVER=offscreen " + kHungWindowedRun + std::string(SHOOTER_BINARY) +
                            " --seconds 0.5 --width 320 --height 180 --prefs " +
                            (dir.path / "p.sqlite").string() + " --screenshot " + shot.string() + " > " +
                            (dir.path / "out.txt").string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // 124 would be the timeout: the run never ended
    EXPECT_TRUE(fs::exists(shot));
}

// Opening the system's sound output tries OpenAL's drivers one by one; on a machine without a sound
// card each failure printed its own lines. The player sees one line about sound, whichever it is.
TEST(ShooterBinary, OpeningTheSoundOutputPrintsOneLineAboutIt) {
    TempDir dir;
    const fs::path out = dir.path / "out.txt";
    const std::string cmd = "ALSOFT_DRIVERS=alsa,oss SDL_VIDEODRIVER=offscreen timeout 60 " +
                            std::string(SHOOTER_BINARY) + " --frames 2 --width 320 --height 180 --prefs " +
                            (dir.path / "p.sqlite").string() + " > " + out.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(out);
    std::vector<std::string> sound;
    for (std::string line; std::getline(in, line);) {
        if (line.find("audio") != std::string::npos || line.find("ALSA") != std::string::npos ||
            line.find("AL lib") != std::string::npos)
            sound.push_back(line);
    }
    ASSERT_EQ(sound.size(), 1u) << testing::PrintToString(sound);
    EXPECT_TRUE(sound[0].find("runs silent") != std::string::npos || sound[0].find("playing through") != std::string::npos)
        << sound[0];
}

// Baking the navigation meshes (android/tools/host-stage): with SHOOTER_NAV_CACHE every build of
// the game scene is saved there, however fast, and the next run loads it instead of building.
// The build's baked meshes go into an empty cache folder on start, and the level loads its mesh from
// there as the scene loads, before the first frame: a player never waits for a build.
TEST(ShooterBinary, TheBakedNavigationMeshIsInstalledAndLoadedBeforeTheFirstFrame) {
    TempDir dir;
    const fs::path cache = dir.path / "nav";
    const std::string cmd = "SHOOTER_NAV_CACHE=" + cache.string() + " " + std::string(SHOOTER_BINARY) +
                            " --headless --scene 1 --frames 1 --prefs " + (dir.path / "p.sqlite").string() +
                            " --trace " + (dir.path / "t.jsonl").string() + " > " + (dir.path / "out.txt").string() +
                            " 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::vector<nlohmann::json> nav;
    for (const auto& l : read_trace(dir.path / "t.jsonl")) {
        if (l["type"] == "log" && l["text"].get<std::string>().starts_with("navigation: ")) nav.push_back(l);
    }
    ASSERT_EQ(nav.size(), 1u);
    EXPECT_NE(nav[0]["text"].get<std::string>().find("loaded from the cache"), std::string::npos) << nav[0];
    EXPECT_EQ(nav[0]["frame"], 0);
    std::ifstream index(app::baked_nav_directory() / "index.txt");
    int baked = 0;
    for (std::string name; std::getline(index, name);) {
        if (name.empty()) continue;
        ++baked;
        EXPECT_TRUE(fs::exists(cache / name)) << name;
    }
    EXPECT_GT(baked, 0);
}

// The meshes a content folder's nav/index.txt names are copied into the cache folder: each once (a
// file already there is kept), never a name that would reach outside the folder.
TEST(NavCacheFolder, BakedMeshesAreCopiedOnceAndOnlyIntoTheCacheFolder) {
    TempDir dir;
    const fs::path content = dir.path / "content", cache = dir.path / "cache";
    fs::create_directories(content / "nav");
    std::ofstream(content / "nav" / "nav-1.bin") << "one";
    std::ofstream(content / "nav" / "nav-2.bin") << "two";
    std::ofstream(content / "outside.bin") << "no";
    std::ofstream(content / "nav" / "index.txt") << "nav-1.bin\nnav-2.bin\n../outside.bin\nmissing.bin\n";
    fs::create_directories(cache);
    std::ofstream(cache / "nav-2.bin") << "kept";
    const char* before = std::getenv("SHOOTER_CONTENT");
    const std::string saved = before ? before : "";
    setenv("SHOOTER_CONTENT", content.c_str(), 1);
    engine::World world;
    app::configure_nav_cache(world, cache);
    if (before) setenv("SHOOTER_CONTENT", saved.c_str(), 1);
    else unsetenv("SHOOTER_CONTENT");
    auto text = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(text(cache / "nav-1.bin"), "one");
    EXPECT_EQ(text(cache / "nav-2.bin"), "kept");
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(cache)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"nav-1.bin", "nav-2.bin"}));
    EXPECT_EQ(world.extension<engine::NavWorld>().cache_directory(), cache);
}

// In a window the lifecycle comes through SDL's queue, as a phone's does: the sound device
// stops at the push (SDL's event watch), the app is in the background, and the system's quit
// ends the run long before its --seconds, which are far off for the same reason as the hung run's limit.
TEST(ShooterBinary, WindowedRunTakesTheLifecycleThroughSdlsQueue) {
    TempDir dir;
    const fs::path script = dir.path / "s.jsonl", trace = dir.path / "t.jsonl";
    std::ofstream(script) << R"({"do":"app","event":"background","at":0.2})" "\n"
                             R"({"do":"app","event":"foreground"})" "\n"
                             R"({"do":"app","event":"terminate"})" "\n";
    constexpr int kLimit = 600;
    const std::string cmd = "SDL_VIDEODRIVER=offscreen " + kHungWindowedRun + std::string(SHOOTER_BINARY) +
                            " --seconds " + std::to_string(kLimit) + " --width 320 --height 180 --prefs " +
                            (dir.path / "p.sqlite").string() + " --script " + script.string() + " --trace " +
                            trace.string() + " > " + (dir.path / "out.txt").string() + " 2>&1";
    const auto started = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // 124: not even the limit ended it
    EXPECT_LT(took, std::chrono::seconds(kLimit)) << "the quit did not end the run: its limit did";
    std::vector<nlohmann::json> results;
    for (const auto& l : read_trace(trace)) {
        if (l["type"] == "action" && l["do"] == "app") results.push_back(l["result"]);
    }
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0]["background"].get<bool>());
    EXPECT_TRUE(results[0]["sound_suspended"].get<bool>());
    EXPECT_FALSE(results[1]["background"].get<bool>());
    EXPECT_FALSE(results[1]["sound_suspended"].get<bool>());
    EXPECT_TRUE(results[2]["quitting"].get<bool>());
}

}  // namespace

namespace {

// The distinct colours of each row of a screenshot's rectangle (fractions of its size).
std::vector<size_t> colours_per_row(const engine::Texture& shot, float x0, float x1, float y0, float y1) {
    std::vector<size_t> rows;
    for (int y = static_cast<int>(y0 * shot.height); y < static_cast<int>(y1 * shot.height); ++y) {
        std::vector<uint32_t> seen;
        for (int x = static_cast<int>(x0 * shot.width); x < static_cast<int>(x1 * shot.width); ++x) {
            const uint8_t* p = shot.at(x, y);
            seen.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
        std::sort(seen.begin(), seen.end());
        rows.push_back(static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin()));
    }
    return rows;
}

}  // namespace

// The menu's first frame is its panels over a plain curtain; the compound behind them comes after
// it. --ready-fd tells a benchmark when each happened: the first frame, then nothing left loading
// (--until-settled ends the run there). A little later the compound shows where the curtain was.
TEST(ShooterBinary, TheMenusFirstFrameComesBeforeItsSceneryWhichThenShows) {
    TempDir dir;
    auto run = [&](const std::string& name, const std::string& how) {
        const fs::path ready = dir.path / (name + ".ready");
        const std::string cmd = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null " + kHungWindowedRun +
                                std::string(SHOOTER_BINARY) + " --width 320 --height 180 --prefs " +
                                (dir.path / "p.sqlite").string() + " " + how + " --ready-fd 3 3>" + ready.string() +
                                " > " + (dir.path / (name + ".out")).string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
        std::ifstream in(ready);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    EXPECT_EQ(run("window", "--until-settled --frames 2000"), "first_frame\nsettled\n");
    EXPECT_EQ(run("first", "--headless --frames 1 --screenshot " + (dir.path / "first.png").string()), "first_frame\n");
    EXPECT_EQ(run("later", "--headless --frames 60 --screenshot " + (dir.path / "later.png").string()),
              "first_frame\nsettled\n");

    // Right of the main panel's buttons, above the links, below the banner and the bought options.
    const std::vector<size_t> first = colours_per_row(engine::load_image(dir.path / "first.png"), 0.36f, 0.8f, 0.45f, 0.85f);
    const std::vector<size_t> later = colours_per_row(engine::load_image(dir.path / "later.png"), 0.36f, 0.8f, 0.45f, 0.85f);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](size_t n) { return n == 1; }))
        << "the curtain is one colour along a row: " << testing::PrintToString(first);
    EXPECT_GT(*std::max_element(later.begin(), later.end()), 20u) << testing::PrintToString(later);
}
