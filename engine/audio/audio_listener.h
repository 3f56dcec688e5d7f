#pragma once
// The ears of the world, on the main camera's object. 3D sources are heard
// from its place and heading; the listener enabled last is the one in use.
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
  public:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace engine
