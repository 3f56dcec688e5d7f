/*
 * Drives the player from one update per frame: the HUD stick becomes a direction relative to the
 * camera's heading, climb() or walk() turns it into moveDirection, and a single move() on the
 * character controller applies it. Ladder triggers supply the fields that choose between the two.
 * The order inside update() matters, since velocity and grounding left by the previous move feed
 * the next choice, and landing is judged after the move. Damage() lowers hitpoints, from a hard
 * landing or when called by name; update() then notices death, tints the screen and refreshes the
 * health label.
 */
#include "game/player/playercontroller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/mission/game_controller.h"
#include "game/mission/keys.h"
#include "game/player/enemy_alert.h"
#include "game/player/joystick.h"
#include "game/player/look_math.h"
#include "game/player/playerrotate.h"
#include "game/player/ui_controller.h"
#include "game/player/weaponselector.h"

using engine::Vec3;

namespace {

// Cosine of the widest angle between the view and the ladder at which a push from the ground
// still climbs (60 degrees).
constexpr float kFacingLadder = 0.5f;

// Only the direction of the stick counts, never how far it is pushed.
Vec3 direction_of(const Vec3& v) {
    // A stick at rest must give zero, as dividing by a zero length would put NaN into the
    // movement. (3, 0, 4) becomes (0.6, 0, 0.8).
    const float length = glm::length(v);
    return length > 0.00001f ? v / length : Vec3(0);
}

}  // namespace

void playercontroller::reflect(engine::TypeBuilder<playercontroller>& t) {
    t.field("respondstoInput", &playercontroller::respondstoInput)
        .field("mycamera", &playercontroller::mycamera)
        .field("reference", &playercontroller::reference)
        .field("jumpHeight", &playercontroller::jumpHeight)
        .field("jumpinterval", &playercontroller::jumpinterval)
        .field("nextjump", &playercontroller::nextjump)
        .field("hitpoints", &playercontroller::hitpoints)
        .field("healthtext", &playercontroller::healthtext)
        .field("hurtsounds", &playercontroller::hurtsounds)
        .field("painflashtexture", &playercontroller::painflashtexture)
        .field("recoilCamera", &playercontroller::recoilCamera)
        .field("gravity", &playercontroller::gravity)
        .field("speed", &playercontroller::speed)
        .field("normalspeed", &playercontroller::normalspeed)
        .field("runspeed", &playercontroller::runspeed)
        .field("crouchspeed", &playercontroller::crouchspeed)
        .field("crouchHeight", &playercontroller::crouchHeight)
        .field("crouching", &playercontroller::crouching)
        .field("normalHeight", &playercontroller::normalHeight)
        .field("camerahighposition", &playercontroller::camerahighposition)
        .field("cameralowposition", &playercontroller::cameralowposition)
        .field("cameranewpositionY", &playercontroller::cameranewpositionY)
        .field("cameranewposition", &playercontroller::cameranewposition)
        .field("cameranextposition", &playercontroller::cameranextposition)
        .field("dampTime", &playercontroller::dampTime)
        .field("forward", &playercontroller::forward)
        .field("moveDirection", &playercontroller::moveDirection)
        .field("right", &playercontroller::right)
        .field("localvelocity", &playercontroller::localvelocity)
        .field("climbladder", &playercontroller::climbladder)
        .field("ladderRotation", &playercontroller::ladderRotation)
        .field("ladderposition", &playercontroller::ladderposition)
        .field("ladderforward", &playercontroller::ladderforward)
        .field("climbdirection", &playercontroller::climbdirection)
        .field("climbspeed", &playercontroller::climbspeed)
        .field("canclimb", &playercontroller::canclimb)
        .field("addVector", &playercontroller::addVector)
        .field("running", &playercontroller::running)
        .field("canrun", &playercontroller::canrun)
        .field("myAudioSource", &playercontroller::myAudioSource)
        .field("myAudioSource2", &playercontroller::myAudioSource2)
        .field("walkloop", &playercontroller::walkloop)
        .field("runloop", &playercontroller::runloop)
        .field("crouchloop", &playercontroller::crouchloop)
        .field("climbloop", &playercontroller::climbloop)
        .field("jumpclip", &playercontroller::jumpclip)
        .field("landclip", &playercontroller::landclip)
        .field("targetDirection", &playercontroller::targetDirection)
        .field("canrun2", &playercontroller::canrun2)
        .field("targetVelocity", &playercontroller::targetVelocity)
        .field("falldamage", &playercontroller::falldamage)
        .field("airTime", &playercontroller::airTime)
        .field("falltreshold", &playercontroller::falltreshold)
        .field("prevGrounded", &playercontroller::prevGrounded)
        .field("weaponroot", &playercontroller::weaponroot)
        .field("weaponanimator", &playercontroller::weaponanimator)
        .field("head", &playercontroller::head)
        .field("headanimator", &playercontroller::headanimator)
        .field("mask", &playercontroller::mask)
        .field("controller", &playercontroller::controller)
        .field("rotatescript", &playercontroller::rotatescript)
        .field("inventory", &playercontroller::inventory)
        .field("nextcheck", &playercontroller::nextcheck)
        .field("Enemy_Dis_Check", &playercontroller::Enemy_Dis_Check)
        .field("ismovingforward", &playercontroller::ismovingforward)
        .method("Damage", &playercontroller::Damage)
        .method("crouchcheck", &playercontroller::crouchcheck);
}

void playercontroller::report_missing_once(bool present, const char* field) {
    if (present || std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return;
    reported_.push_back(field);
    engine::log::error(game_object().path() + " (playercontroller): " + field + " is not set");
}

void playercontroller::awake() {
    if (!Instance) Instance = this;
    // A separate object holds the heading, so the camera's pitch stays out of it; on_destroy()
    // removes it again.
    reference = &world().create_object(game_object().name() + " movement frame");
    // Content may have set these directly; only a found component replaces them.
    if (engine::GameObject* root = weaponroot.get()) {
        if (auto* a = root->get_component<engine::Animator>()) weaponanimator = a;
    }
    if (engine::GameObject* h = head.get()) {
        if (auto* a = h->get_component<engine::Animator>()) headanimator = a;
    }
    if (auto* c = get_component<engine::CharacterController>()) controller = c;
    if (auto* r = get_component<playerrotate>()) rotatescript = r;
    if (auto* w = get_component<weaponselector>()) inventory = w;
}

void playercontroller::on_destroy() {
    if (engine::GameObject* frame = reference.get()) world().destroy(*frame);
}

void playercontroller::start() {
    speed = normalspeed;
    if (engine::RawImage* pain = painflashtexture.get()) pain->crossfade_alpha(0, 0, true);
    cameranextposition = camerahighposition;
    // The camera whose height follows the posture: the main one, else the view camera.
    if (engine::Camera* main = engine::Camera::main(world())) {
        camera_ = &main->game_object();
    } else {
        camera_ = mycamera;
    }
    report_missing_once(static_cast<bool>(controller), "controller (a CharacterController on the player)");
    report_missing_once(static_cast<bool>(mycamera), "mycamera");
    // Damage() picks from slot 1 upward and swaps with slot 0, so it needs two clips and plays no
    // cry with fewer.
    if (hurtsounds.size() < 2) {
        engine::log::error(game_object().path() + " (playercontroller): hurtsounds holds " +
                           std::to_string(hurtsounds.size()) + " clips; at least 2 are needed");
    }
}

void playercontroller::update() {
    engine::CharacterController* body = controller.get();
    // walk() dereferences the controller unchecked, so this return must stay ahead of it.
    if (!body) {
        report_missing_once(false, "controller (a CharacterController on the player)");
        return;
    }
    const float dt = time().delta_time;

    // 1. The HUD's crouch toggle decides the posture of the frame.
    if (UI_Controller* hud = UI_Controller::Instance.get()) crouching = hud->Crouch_Chk;
    canrun = canrun2 = !crouching;

    // 2. The movement frame follows the camera's heading.
    if (engine::GameObject* frame = reference.get()) {
        if (engine::GameObject* cam = mycamera.get()) {
            // Only the yaw is copied. With pitch included, looking down would tilt forward, and
            // since walk() uses just x and z the player would slow.
            frame->transform().set_rotation(
                engine::quat_from_euler({0, cam->transform().euler_angles().y, 0}));
        }
        forward = frame->transform().forward();
    }
    // Forward turned a quarter turn about the vertical: (0, 0, 1) gives (1, 0, 0), and (1, 0, 0)
    // gives (0, 0, -1).
    right = {forward.z, 0, -forward.x};

    // 3.
    Vec3 stick(0);
    if (Joystick* joystick = Joystick::Instance.get()) stick = joystick->newPos;
    const float x = stick.x;
    const float y = stick.y;

    // 4. Running needs the stick well forward, no crouch, and forward motion last frame.
    if (y > 30 && canrun && canrun2 && ismovingforward) {
        running = true;
        speed = runspeed;
    } else {
        running = false;
        speed = crouching ? crouchspeed : normalspeed;
    }

    // 5.
    localvelocity = transform().inverse_transform_direction(body->velocity());
    ismovingforward = localvelocity.z > 0.5f;

    // 6, 7. A ladder stands against a wall, so pushing into it moves nothing:
    // the push itself climbs. At its foot, facing it and pressed against it, the
    // push lifts the player off the ground (facing away, it walks away); in the
    // air, any push climbs up or down.
    const bool facing_ladder = glm::dot(forward, ladderforward) > kFacingLadder;
    // On the ground, with the player stopped and y at 40, a view 45 degrees off the ladder (dot
    // 0.71) climbs and one 70 degrees off (0.34) walks. In the air the angle is not consulted.
    const bool on_ladder =
        body->is_grounded() ? y > 0 && !ismovingforward && facing_ladder : y != 0 || ismovingforward;
    // canclimb is set by walk() on the ground and kept in the air, so a player who left the ground
    // crouching cannot take hold of a ladder until back on the ground and standing.
    if (climbladder && canclimb && on_ladder) {
        climb(y);
    } else {
        walk(x, y);
    }

    // 8. Repeated every frame while dead; the mission controller shows its panel once.
    if (hitpoints <= 0 || std::isnan(hitpoints)) {
        if (Game_Controller* mission = Game_Controller::Instance.get()) {
            mission->Level_Failed();
        } else {
            report_missing_once(false,
                                "Game_Controller.Instance (the player died with no mission controller)");
        }
    }

    // 9. Ease the camera toward the posture's height.
    if (engine::GameObject* cam = camera_.get()) {
        engine::Transform& ct = cam->transform();
        const Vec3 local = ct.local_position();
        // Each frame closes the share 4 * dt of the gap: 8 percent at dt 0.02. The clamp keeps a
        // frame longer than 0.25 from overshooting; it lands on the target instead.
        cameranewpositionY = local.y + (cameranextposition - local.y) * player_math::clamp01(4 * dt);
        cameranewposition = {local.x, cameranewpositionY, local.z};
        ct.set_local_position(cameranewposition);
    }

    // 10.
    const bool grounded = body->is_grounded();
    const float moving = glm::length(localvelocity);
    for (engine::Animator* animator : {weaponanimator.get(), headanimator.get()}) {
        if (!animator) continue;
        animator->set_bool("grounded", grounded);
        animator->set_float("speed", moving, dampTime, 0.1f);
    }

    // 11.
    body->move(moveDirection * dt);

    // 12. Take-off and landing.
    const bool now_grounded = body->is_grounded();
    if (prevGrounded && !now_grounded) {
        if (engine::AudioSource* source = myAudioSource2.get(); source && jumpclip)
            source->play_one_shot(jumpclip);
    } else if (!prevGrounded && now_grounded) {
        // airTime still holds the whole fall here, because walk() clears it on the next grounded
        // frame.
        land();
    }
    // 13.
    prevGrounded = now_grounded;

    // 14, 15.
    show_health();
    // The tint deepens with lost health: 100 points give alpha 0, 25 give 0.75.
    if (engine::RawImage* pain = painflashtexture.get())
        pain->crossfade_alpha(1 - hitpoints / 100, 0.5f, false);

    // 16.
    alert_nearby_soldiers();
}

// Replaces moveDirection as a whole, so neither gravity nor a leftover jump speed acts on the
// ladder. Clearing airTime makes a later fall count from where the player lets go.
void playercontroller::climb(float y) {
    if (weaponselector* w = inventory.get()) w->hideweapons = true;
    airTime = 0;
    crouching = false;

    if (engine::AudioSource* source = myAudioSource.get()) {
        // Movement is judged as a share of the current speed: at speed 4 anything under 0.4 counts
        // as hanging still. Zero is ruled out first because speed is the divisor.
        if (speed != 0 && glm::length(localvelocity) / speed >= 0.1f) {
            if (!(source->clip == climbloop)) source->clip = climbloop;
            if (!source->is_playing()) {
                source->loop = true;
                source->play();
            }
        } else {
            source->stop();
        }
    }

    const Vec3 d = ladderposition - transform().position();
    // Pulls the player onto the axis. The pull is equally strong at any distance, so it is dropped
    // within 0.05, where it could overshoot and shake the player from side to side.
    addVector = glm::length(d) > 0.05f ? glm::normalize(d) : Vec3(0);

    if (playerrotate* look = rotatescript.get()) {
        look->climbing = true;
        look->ladderforward = ladderforward;
    }
    // Any push forward climbs up at full speed, any pull back climbs down.
    targetDirection = direction_of(climbdirection * y) + addVector;
    moveDirection = targetDirection * climbspeed;
}

void playercontroller::walk(float x, float y) {
    if (weaponselector* w = inventory.get()) w->hideweapons = false;
    if (playerrotate* look = rotatescript.get()) look->climbing = false;

    // A diagonal push is no faster than a straight one: x 50, y 50 gives 0.71 along each of the
    // two directions, and so does x 10, y 10.
    targetDirection = direction_of(right * x + forward * y);
    targetVelocity = targetDirection;

    engine::CharacterController& body = *controller;
    const engine::Input& input = engine::Input::of(world());
    const double now = time().time;
    if (body.is_grounded()) {
        airTime = 0;
        if (input.get_button_down("Crouch")) crouchcheck();

        const float h = crouching ? crouchHeight : normalHeight;
        // Centring at half the height keeps the capsule's bottom at the player's origin in both
        // postures: a height of 1 is centred at 0.5, a height of 2 at 1. A fixed centre would lift
        // the feet or push them into the floor.
        body.set_center({0, h * 0.5f, 0});
        body.set_height(h);
        canrun = canrun2 = canclimb = !crouching;
        cameranextposition = crouching ? cameralowposition : camerahighposition;

        const bool jump = input.get_button("Jump") && now > nextjump;
        if (jump) {
            nextjump = static_cast<float>(now) + jumpinterval;
            // jumpHeight acts as the starting upward speed, not as a height: with 6 and a gravity
            // of 20 the rise ends after about 0.3 seconds.
            moveDirection.y = jumpHeight;
            if (engine::AudioSource* source = myAudioSource.get(); source && jumpclip) {
                source->play_one_shot(jumpclip);
            }
        }
        for (engine::Animator* animator : {weaponanimator.get(), headanimator.get()}) {
            if (animator) animator->set_bool("jump", jump);
        }
        // Stand up for the jump when there is room.
        if (jump && crouching) crouchcheck();
        footsteps();
        // The vertical speed is kept while grounded: it holds the capsule to the ground.
    } else {
        airTime += time().delta_time;
        moveDirection.y -= gravity * time().delta_time;
        // Pushed forward every airborne frame, so the wait counts from the landing rather than the
        // take-off: last in the air at 12.0 with an interval of 0.5, the next jump comes after
        // 12.5.
        nextjump = static_cast<float>(now) + jumpinterval;
        if (engine::AudioSource* source = myAudioSource.get()) source->pause();
    }

    // With input off only x and z are zeroed; moveDirection.y stays, so the player still falls.
    if (respondstoInput) {
        targetVelocity *= speed;
        moveDirection.x = targetVelocity.x;
        moveDirection.z = targetVelocity.z;
    } else {
        moveDirection.x = moveDirection.z = 0;
    }
}

// Picks the loop from speed, which update() set earlier in the frame by copying runspeed,
// crouchspeed or normalspeed; that plain copy is why the exact float comparisons match.
void playercontroller::footsteps() {
    engine::AudioSource* source = myAudioSource.get();
    if (!source) return;
    if (speed != 0 && glm::length(localvelocity) / speed >= 0.1f) {
        const bool walking_clip = source->clip == walkloop;
        if (speed == runspeed) {
            if (walking_clip || source->clip == crouchloop) source->clip = runloop;
        } else if (speed != crouchspeed) {
            if (!walking_clip) source->clip = walkloop;
        } else if (walking_clip || source->clip == runloop) {
            source->clip = crouchloop;
        }
        if (!source->is_playing()) {
            source->loop = true;
            source->play();
        }
    } else {
        source->pause();
    }
}

void playercontroller::land() {
    // Time at or below falltreshold costs nothing. Past it the whole time counts, not just the
    // excess: 1.5 in the air with falldamage 5 costs 1.5 * 5 * 2 = 15.
    if (airTime > falltreshold) Damage(airTime * falldamage * 2);
    const double now = time().time;
    engine::AudioSource* movement = myAudioSource.get();
    if (!(movement && movement->is_playing()) && now > nextcheck) {
        if (engine::AudioSource* source = myAudioSource2.get(); source && landclip)
            source->play_one_shot(landclip);
    }
    // Moved on at every landing, heard or not, so quick bounces stay silent: landings at 10.0 and
    // 10.5 set it to 10.8 and 11.3, and the second plays no landing sound.
    nextcheck = static_cast<float>(now) + 0.8f;
}

void playercontroller::crouchcheck() {
    auto& physics = world().extension<engine::PhysicsWorld>();
    // The posture toggles only when the ray finds nothing in mask within 2.2 above the player's
    // origin, which keeps the player from standing up into a ceiling. The same test applies to
    // crouching down.
    if (!physics.raycast(transform().position(), engine::kUp, 2.2f, mask)) crouching = !crouching;
}

// The recoil message carries the full amount, since the reduction comes later and affects
// hitpoints alone. Hitpoints may go below zero, and from then on no cry is played.
void playercontroller::Damage(float damage) {
    if (engine::GameObject* cam = recoilCamera.get()) {
        cam->send_message("dorecoil", engine::Arg(damage), engine::SendOptions::DontRequireReceiver);
    }

    engine::AudioSource* movement = myAudioSource.get();
    engine::AudioSource* hurt = myAudioSource2.get();
    if (!(movement && movement->is_playing()) && hitpoints >= 0 && hurt && hurtsounds.size() >= 2) {
        // Slot 0 holds the clip played last, so the same cry never comes twice running.
        const int32_t a = random().range(1, static_cast<int32_t>(hurtsounds.size()));
        const auto played = hurtsounds[static_cast<size_t>(a)];
        hurt->clip = played;
        hurt->pitch = 0.9f + 0.1f * random().value();
        hurt->play();
        // With clips A, B, C and a = 2, C plays and the list becomes C, B, A; the next pick starts
        // at slot 1 and so passes over C.
        hurtsounds[static_cast<size_t>(a)] = hurtsounds[0];
        hurtsounds[0] = played;
    }

    // The stored number selects the divisor: 26 points cost 20 at 13, 28 cost 20 at 14, and 30
    // cost 20 at 15. With no stored value the default 0 leaves the damage whole.
    switch (prefs().get_int(keys::AR, 0)) {
        case 13:
            damage /= 1.3f;
            engine::log::info("I am in 1");
            break;
        case 14:
            damage /= 1.4f;
            engine::log::info("I am in 2");
            break;
        case 15:
            damage /= 1.5f;
            engine::log::info("I am in 3");
            break;
        default:
            break;
    }
    hitpoints -= damage;
}

void playercontroller::show_health() {
    engine::Text* label = healthtext.get();
    if (!label) return;
    // Halves go to the even neighbour: 55 shows 6, 45 shows 4.
    float shown = std::nearbyint(hitpoints / 10);
    if (!std::isfinite(shown) || shown == 0) shown = 0;  // no "-0", no "nan"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(shown));
    std::string text = buffer;
    // Writing only on change spares the label an assignment every frame.
    if (label->text != text) label->text = std::move(text);
}

void playercontroller::alert_nearby_soldiers() {
    // Enemy_Dis_Check arms a single alarm. A soldier closer than kAlertDistance clears it, and the
    // tag search is then skipped on later frames until something sets it again.
    if (!Enemy_Dis_Check) return;
    const auto enemies = world().find_objects_with_tag("Enemy");
    const Vec3 here = transform().position();
    for (engine::GameObject* enemy : enemies) {
        if (!enemy_alert::is_soldier(*enemy)) continue;
        if (glm::distance(enemy->transform().position(), here) >= kAlertDistance) continue;
        // Every soldier near enough wakes the whole list, as each one would.
        for (engine::GameObject* soldier : enemies) {
            if (enemy_alert::is_soldier(*soldier)) {
                soldier->send_message("Active_Enemy", {}, engine::SendOptions::DontRequireReceiver);
            }
        }
        Enemy_Dis_Check = false;
    }
}
