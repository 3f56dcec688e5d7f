/*
 * Feeds the player controller its climbing data for as long as the player's collider stays in the
 * ladder's trigger. The ladder's rotation and unit climb direction are read once at start; each
 * stay callback then works out the point on the axis level with the player and writes it, with the
 * climb flag, into the playercontroller. Nothing is moved here: the controller acts on those
 * fields in its own update, and the exit callback lowers the flag again.
 */
#include "game/player/ladder.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/player/playercontroller.h"

using engine::Vec3;

void Ladder::reflect(engine::TypeBuilder<Ladder>& t) {
    t.field("test", &Ladder::test)
        .field("myrotation", &Ladder::myrotation)
        .field("direction", &Ladder::direction)
        .field("ladderTop", &Ladder::ladderTop)
        .field("ladderBottom", &Ladder::ladderBottom)
        .field("wantedLadderposition", &Ladder::wantedLadderposition)
        .field("ControllerY", &Ladder::ControllerY)
        .field("lengthDiagonal", &Ladder::lengthDiagonal)
        .field("delta", &Ladder::delta)
        .field("lengthB", &Ladder::lengthB)
        .field("wantedZ", &Ladder::wantedZ)
        .field("wantedX", &Ladder::wantedX);
}

bool Ladder::ends_set() const {
    if (ladderTop && ladderBottom) return true;
    // Stay callbacks ask again and again, so the flag keeps an unset end from filling the log; it
    // is mutable because this check is const.
    if (!reported_) {
        reported_ = true;
        engine::log::error(game_object().path() + " (Ladder): " + (ladderTop ? "ladderBottom" : "ladderTop") +
                           " is not set");
    }
    return false;
}

void Ladder::start() {
    myrotation = transform().rotation();
    if (!ends_set()) return;
    const Vec3 span = ladderTop->transform().position() - ladderBottom->transform().position();
    const float length = glm::length(span);
    // Ends that coincide give a zero direction instead of a division by zero.
    direction = length > 0.00001f ? span / length : Vec3(0);
    if (length > 0.00001f && std::abs(span.y) <= 0.00001f) {
        engine::log::error(game_object().path() +
                           " (Ladder): ladderTop and ladderBottom are at the same height");
    }
}

void Ladder::on_trigger_stay(engine::Collider& other) {
    if (!other.compare_tag("Player")) {
        test = false;
        return;
    }
    playercontroller* player = other.get_component<playercontroller>();
    if (!player || !ends_set()) return;
    ControllerY = other.transform().position().y;
    test = true;
    const Vec3 top = ladderTop->transform().position();
    const Vec3 bottom = ladderBottom->transform().position();
    delta = top - bottom;
    lengthDiagonal = std::sqrt(delta.x * delta.x + delta.z * delta.z);
    const float rise = top.y - bottom.y;
    if (lengthDiagonal == 0 || rise == 0) {
        // Vertical (or, wrongly, flat): the axis stands on the bottom end.
        wantedX = bottom.x;
        wantedZ = bottom.z;
    } else {
        // The leaning axis, followed up to the player's height.
        lengthB = lengthDiagonal * (ControllerY - bottom.y) / rise;
        // With bottom (0, 0, 0), top (1, 4, 0) and the player at height 2, lengthB is 1 * 2 / 4 =
        // 0.5 and wantedX is 0.5. Nothing is clamped, so at height 5 the point lies past the top,
        // at x 1.25.
        wantedX = bottom.x + (top.x - bottom.x) * lengthB / lengthDiagonal;
        wantedZ = bottom.z + (top.z - bottom.z) * lengthB / lengthDiagonal;
    }
    wantedLadderposition = {wantedX, ControllerY, wantedZ};
    player->climbdirection = direction;
    player->climbladder = true;
    player->ladderposition = wantedLadderposition;
    player->ladderforward = -transform().forward();
    player->ladderRotation = myrotation;
}

void Ladder::on_trigger_exit(engine::Collider& other) {
    if (other.compare_tag("Player")) {
        if (playercontroller* player = other.get_component<playercontroller>()) player->climbladder = false;
    }
    test = false;
}
