#pragma once
// Registers the user-interface components under their content names:
// RectTransform, Canvas, Image, RawImage, Text, Button, Slider. Call once
// before loading content.
namespace engine {
void register_ui_types();
}
