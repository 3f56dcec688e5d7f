#pragma once
#include <stdexcept>

namespace engine {

// A failure of the graphics layer: no context, a shader that does not
// compile, a screenshot that cannot be written.
class RenderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
