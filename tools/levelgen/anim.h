#pragma once
// Clip and controller files of the animation module, built from poses.
#include <map>
#include <string>
#include <vector>

#include "tools/levelgen/doc.h"

namespace levelgen {

// The local rotation (euler degrees) and position of named parts, by path below the animated object.
struct Pose {
    std::map<std::string, V3> rotation;
    std::map<std::string, V3> position;
};

// A clip from poses at times; every part a pose names is keyed at every key time, so
// a clip leaves no part where another clip put it.
class ClipBuilder {
  public:
    ClipBuilder(std::string name, double length, bool loop)
        : name_(std::move(name)), length_(length), loop_(loop) {}
    ClipBuilder& key(double time, const Pose& pose);
    ClipBuilder& event(double time, const std::string& method, J argument = J());
    // A curve on a number of one of the part's components ("Image", "color.a").
    ClipBuilder& property(const std::string& path, const std::string& component, const std::string& field,
                          std::vector<std::pair<double, double>> keys);
    J json() const;

  private:
    std::string name_;
    double length_;
    bool loop_;
    std::vector<std::pair<double, Pose>> keys_;
    J events_ = J::array();
    J curves_ = J::array();
};

// A pose made of `base` with `change` laid over it.
Pose over(const Pose& base, const Pose& change);

}  // namespace levelgen
