/*
 * Joins the parts of a content fault into one message and keeps each part readable on its own.
 */
#include "engine/content/content_error.h"

namespace engine {

namespace {
std::string compose(const std::string& file, const std::string& object, const std::string& field,
                    const std::string& message) {
    std::string text = file;
    if (!object.empty()) text += ": " + object;
    if (!field.empty()) text += ": " + field;
    return text + ": " + message;
}
}  // namespace

// The base is built before the members, so compose() reads the four strings before they are moved.
ContentError::ContentError(std::string file, std::string object, std::string field, std::string message)
    : std::runtime_error(compose(file, object, field, message)),
      file_(std::move(file)),
      object_(std::move(object)),
      field_(std::move(field)),
      message_(std::move(message)) {}

}  // namespace engine
