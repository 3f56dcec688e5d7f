/*
 * Ties each UI component class to its content name in the one shared Registry. The strings are
 * what content files refer to, so renaming one here breaks the files that use it.
 */
#include "engine/ui/ui_types.h"

#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/desktop_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

void register_ui_types() {
    Registry& r = Registry::instance();
    r.add<RectTransform>("RectTransform");
    r.add<Canvas>("Canvas");
    r.add<DesktopControls>("DesktopControls");
    r.add<Image>("Image");
    r.add<RawImage>("RawImage");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
}

}  // namespace engine
