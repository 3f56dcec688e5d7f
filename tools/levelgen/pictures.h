#pragma once
// Full-screen overlays drawn pixel by pixel (a radial fade is more than the
// texture recipes can make), written as PNG files.
#include <string>

namespace levelgen {

// Red at the screen's edges fading to nothing in the middle: the pain flash.
std::string pain_vignette_png();
// A dark red veil, heavier toward the edges, with blotches: the failure fade's picture.
std::string blood_screen_png();
// A red arc, thick in the middle and thin at its ends, pointing up: a damage-direction mark.
std::string hit_mark_png();
// A white ring in a dark rim, small (a HUD marker 18 px across): an enemy's marker, tinted by its style.
std::string enemy_marker_png();

}  // namespace levelgen
