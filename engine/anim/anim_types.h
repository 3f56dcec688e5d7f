#pragma once
// Registers the animation components under their content names ("Animator",
// "ClipPlayer"), so scene files can name them before any code has made one.
namespace engine {

void register_animation_types();

}  // namespace engine
