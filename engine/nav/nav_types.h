#pragma once
// Registers the navigation components under their content names ("NavAgent",
// "NavSource"), so scene files can name them before any code has made one.
namespace engine {

void register_navigation_types();

}  // namespace engine
