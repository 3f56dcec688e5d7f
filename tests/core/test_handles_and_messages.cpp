/*
 * Checks two ways in which game objects reach one another: handles that empty themselves once
 * their target is destroyed, and messages sent by method name within an object, up to its
 * ancestors or down to its descendants. The handler components append an entry per call to a
 * vector, so a test sends a message and then compares those vectors to learn who was reached and
 * with which kind of argument. Handlers are found under the names given in the static reflect
 * functions, which may differ from the C++ names. The message tests with several receivers share a
 * three-level tree, and failed deliveries are read back through a log capture.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

using engine::Arg;
using engine::GameObject;
using engine::Ref;
using engine::SendOptions;
using engine::World;

namespace {

// Takes one kind of argument per handler, and records what it got.
class Receiver : public engine::Component {
public:
    std::vector<std::string> got;
    void DamageF(float v) { got.push_back("float " + std::to_string(static_cast<int>(v))); }
    void DamageI(int32_t v) { got.push_back("int " + std::to_string(v)); }
    void Any() { got.push_back("any"); }
    void Named(std::string s) { got.push_back("string " + s); }
    void Who(GameObject* o) { got.push_back(std::string("object ") + (o ? o->name() : "null")); }
    // Senders use the names registered here: "Damage" leads to the float handler and "Hit" to the
    // int one, so an int sent as "Damage" finds no match in this class.
    static void reflect(engine::TypeBuilder<Receiver>& t) {
        t.method("Damage", &Receiver::DamageF)
            .method("Hit", &Receiver::DamageI)
            .method("Ping", &Receiver::Any)
            .method("Named", &Receiver::Named)
            .method("Who", &Receiver::Who);
    }
};

// Registers the same message name as Receiver but with an int parameter, so one object can hold
// two "Damage" handlers that differ only in the argument they accept.
class IntDamage : public engine::Component {
public:
    std::vector<int32_t> got;
    void Damage(int32_t v) { got.push_back(v); }
    static void reflect(engine::TypeBuilder<IntDamage>& t) { t.method("Damage", &IntDamage::Damage); }
};

// A singleton the way game classes keep theirs.
class Controller : public engine::Component {
public:
    // Being static, the handle outlives any one world, which is why the test that uses it resets
    // it before and after.
    static inline Ref<Controller> Instance;
    void awake() override {
        // A handle reads as false once its target is destroyed, so this check keeps a living first
        // instance and still lets a rebuilt scene register its own without clearing anything.
        if (!Instance) Instance = this;
    }
};

TEST(Handles, ReadEmptyOnceTheTargetIsDestroyedAndThrowWhenUsed) {
    World world;
    GameObject& o = world.create_object("o");
    Receiver& r = o.add_component<Receiver>();
    Ref<GameObject> object_ref(&o);
    Ref<Receiver> receiver_ref(&r);
    // The conversion to the base type keeps the target, and ref_cast checks the real type on the
    // way back: Receiver is found again, while the unrelated IntDamage gives null.
    Ref<engine::Component> base_ref = receiver_ref;
    EXPECT_EQ(object_ref.get(), &o);
    EXPECT_EQ(engine::ref_cast<Receiver>(base_ref).get(), &r);
    EXPECT_EQ(engine::ref_cast<IntDamage>(base_ref).get(), nullptr);

    world.destroy(o);
    EXPECT_TRUE(object_ref);  // still there until the end of the frame
    // Finishing the frame carries out the destruction, and handles to the object and to its
    // component empty together.
    world.step(0.1f);
    EXPECT_FALSE(object_ref);
    EXPECT_FALSE(receiver_ref);
    EXPECT_FALSE(base_ref);
    // Access through an empty handle raises an exception that callers can catch, instead of
    // following a null pointer.
    EXPECT_THROW(receiver_ref->got.clear(), engine::EmptyHandleError);

    // A new object reusing the slot does not revive old handles.
    GameObject& reused = world.create_object("reused");
    EXPECT_FALSE(object_ref);
    EXPECT_NE(object_ref, Ref<GameObject>(&reused));
}

TEST(Handles, StaticInstanceReRegistersAfterTheSceneIsRebuilt) {
    World world;
    Controller::Instance.reset();
    world.create_object("first").add_component<Controller>();
    Controller* first = Controller::Instance.get();
    ASSERT_NE(first, nullptr);
    world.create_object("second").add_component<Controller>();
    EXPECT_EQ(Controller::Instance.get(), first);  // the first one keeps it

    // No step follows, so the unloading has to empty the handle before this call returns.
    world.unload_scene();
    EXPECT_FALSE(Controller::Instance);
    Controller& rebuilt = world.create_object("first").add_component<Controller>();
    EXPECT_EQ(Controller::Instance.get(), &rebuilt);
    Controller::Instance.reset();
}

// Declaration order matters: the world must exist before its objects and a parent before its
// child. The middle object carries both handler types, which shows which of them accepts a given
// argument.
struct Tree {
    World world;
    GameObject& root = world.create_object("root");
    GameObject& mid = world.create_object("mid", &root);
    GameObject& leaf = world.create_object("leaf", &mid);
    Receiver& at_root = root.add_component<Receiver>();
    Receiver& at_mid = mid.add_component<Receiver>();
    IntDamage& int_at_mid = mid.add_component<IntDamage>();
    Receiver& at_leaf = leaf.add_component<Receiver>();
};

TEST(Messages, UpwardGoesToTheObjectAndItsAncestorsOnlyToHandlersOfTheArgumentsType) {
    Tree t;
    EXPECT_TRUE(t.leaf.send_message_upwards("Damage", 50.0f, SendOptions::DontRequireReceiver));
    EXPECT_EQ(t.at_leaf.got, (std::vector<std::string>{"float 50"}));
    EXPECT_EQ(t.at_mid.got, (std::vector<std::string>{"float 50"}));
    EXPECT_EQ(t.at_root.got, (std::vector<std::string>{"float 50"}));
    EXPECT_TRUE(t.int_at_mid.got.empty());  // no silent float to int

    // The int fits only IntDamage, so the Receiver on the same object keeps its single entry from
    // before. Starting at the middle also leaves the leaf out.
    t.mid.send_message_upwards("Damage", int32_t{8}, SendOptions::DontRequireReceiver);
    EXPECT_EQ(t.int_at_mid.got, (std::vector<int32_t>{8}));
    EXPECT_EQ(t.at_leaf.got.size(), 1u);
    EXPECT_EQ(t.at_mid.got.size(), 1u);
}

TEST(Messages, BroadcastReachesActiveDescendantsAndParameterlessHandlersTakeAnything) {
    Tree t;
    t.leaf.set_active(false);
    t.root.broadcast_message("Ping", std::string("ignored"));
    EXPECT_EQ(t.at_root.got, (std::vector<std::string>{"any"}));
    EXPECT_EQ(t.at_mid.got, (std::vector<std::string>{"any"}));
    EXPECT_TRUE(t.at_leaf.got.empty());

    t.leaf.set_active(true);
    // Starting at the middle object leaves the root with the one entry it had, while the leaf,
    // active again, is reached.
    t.mid.broadcast_message("Named", std::string("x"));
    // A handle sent as the argument arrives at a handler that takes a plain object pointer.
    t.leaf.send_message("Who", Ref<GameObject>(&t.root));
    EXPECT_EQ(t.at_leaf.got, (std::vector<std::string>{"string x", "object root"}));
    EXPECT_EQ(t.at_root.got.size(), 1u);
}

TEST(Messages, AMissingRequiredReceiverIsLogged) {
    struct Case {
        std::function<bool(Tree&)> send;
        bool received;
        const char* log;
    };
    // A receiver counts only if its parameter fits: "Hit" takes an int, so sending 1.5f or nothing
    // ends like an unknown name. The logged path is that of the object the message was sent from.
    // A null log means that nothing may be logged.
    const Case cases[] = {
        {[](Tree& t) { return t.leaf.send_message("Nobody"); }, false, "root/mid/leaf: message \"Nobody\" has no receiver"},
        {[](Tree& t) { return t.leaf.send_message("Hit", 1.5f); }, false, "root/mid/leaf: message \"Hit\" has no receiver"},
        {[](Tree& t) { return t.leaf.send_message_upwards("Hit"); }, false, "root/mid/leaf: message \"Hit\" has no receiver"},
        {[](Tree& t) { return t.root.broadcast_message("Nobody"); }, false, "root: message \"Nobody\" has no receiver"},
        {[](Tree& t) { return t.leaf.send_message("Nobody", {}, SendOptions::DontRequireReceiver); }, false, nullptr},
        {[](Tree& t) { return t.leaf.send_message_upwards("Hit", int32_t{3}); }, true, nullptr},
    };
    for (const Case& c : cases) {
        Tree t;
        // Capturing begins after the tree is built, so only lines logged from the send onwards can
        // break the check for silence.
        engine::log::Capture capture;
        EXPECT_EQ(c.send(t), c.received);
        if (c.log) {
            EXPECT_TRUE(capture.contains(c.log)) << c.log;
        } else {
            EXPECT_TRUE(capture.lines().empty());
        }
    }
}

TEST(Messages, AHandlerThatThrowsIsLoggedAndTheOthersStillReceive) {
    struct Thrower : engine::Component {
        void Ping() { throw std::runtime_error("boom"); }
        static void reflect(engine::TypeBuilder<Thrower>& t) { t.method("Ping", &Thrower::Ping); }
    };
    World world;
    GameObject& o = world.create_object("o");
    o.add_component<Thrower>();
    Receiver& r = o.add_component<Receiver>();
    engine::log::Capture capture;
    // The send still counts as received, and the log line joins object path, component type,
    // method name and exception text.
    EXPECT_TRUE(o.send_message("Ping"));
    EXPECT_EQ(r.got, (std::vector<std::string>{"any"}));
    EXPECT_TRUE(capture.contains("o (Thrower) Ping: boom"));
}

}  // namespace
