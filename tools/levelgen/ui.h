#pragma once
// Pieces of the canvases' components as the scene format writes them, shared
// by the HUD and the menu: rectangles, images, labels.
#include <string>

#include "tools/levelgen/doc.h"

namespace levelgen::ui {

// A RectTransform anchored at one point (ax, ay) of its parent, at (x, y) from it, w x h in size.
J rect(double ax, double ay, double x, double y, double w, double h);
// A RectTransform that fills its parent.
J stretch();
// An Image; it takes touches (and blocks what is behind) only when told.
J image(const J& colour, const std::string& sprite = "", bool takes_touches = false);
// An Image of the rounded sprite, sliced so its corners keep their size.
J sliced(const J& colour, bool takes_touches);
// A Text label that takes no touches.
J text(const std::string& words, double size, const J& colour, const char* alignment = "MiddleCenter");

}  // namespace levelgen::ui
