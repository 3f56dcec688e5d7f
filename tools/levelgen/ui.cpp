/*
 * Builds the JSON of canvas components, each call returning a new object that the caller may
 * extend or overwrite, as sliced() does with the result of image().
 */
#include "tools/levelgen/ui.h"

namespace levelgen::ui {

J rect(double ax, double ay, double x, double y, double w, double h) {
    J r = J::object();
    r["anchor_min"] = vec2(ax, ay);
    r["anchor_max"] = vec2(ax, ay);
    r["anchored_position"] = vec2(x, y);
    r["size_delta"] = vec2(w, h);
    return r;
}

J stretch() {
    J r = J::object();
    r["anchor_min"] = vec2(0, 0);
    r["anchor_max"] = vec2(1, 1);
    r["size_delta"] = vec2(0, 0);
    return r;
}

J image(const J& colour, const std::string& sprite, bool takes_touches) {
    J i = J::object();
    i["color"] = colour;
    if (!sprite.empty()) i["sprite"] = sprite;
    // Written only to switch touches off; without the key the format's default applies.
    if (!takes_touches) i["raycast_target"] = false;
    return i;
}

J sliced(const J& colour, bool takes_touches) {
    J frame = image(colour, "builtin/rounded", takes_touches);
    frame["type"] = "Sliced";
    return frame;
}

J text(const std::string& words, double size, const J& colour, const char* alignment) {
    J t = J::object();
    t["color"] = colour;
    t["raycast_target"] = false;
    t["text"] = words;
    // Rounds a positive size to the nearest whole number: 17.4 gives 17, 17.5 gives 18.
    t["font_size"] = static_cast<int>(size + 0.5);
    t["alignment"] = alignment;
    return t;
}

}  // namespace levelgen::ui
