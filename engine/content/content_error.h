#pragma once
// The one error a content file can raise. Its message names the file, the
// object path and the field at fault, so whoever made the level can find it:
//   content/scenes/x.json: Player/Camera: component "Camera" field "fov": expected a number, got "wide"
#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
public:
    // `object` and `field` may be empty when the fault is in the file as a whole.
    ContentError(std::string file, std::string object, std::string field, std::string message);

    const std::string& file() const { return file_; }
    const std::string& object() const { return object_; }
    const std::string& field() const { return field_; }
    const std::string& message() const { return message_; }

private:
    std::string file_, object_, field_, message_;
};

}  // namespace engine
