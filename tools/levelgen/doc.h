#pragma once
// Building blocks of the generated content: numbers rounded for stable files,
// objects as the scene format writes them, and the set of files written.
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace levelgen {

using J = nlohmann::ordered_json;

struct V3 {
    double x = 0, y = 0, z = 0;
    V3() = default;
    V3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
};

// Four decimals are plenty for metres and degrees, and keep the files free of float noise.
J num(double v);
J vec(const V3& v);
J vec2(double x, double y);
J color(double r, double g, double b, double a = 1);

// A scene object in the order the format lists its keys.
class Obj {
  public:
    explicit Obj(std::string name) : name_(std::move(name)) {}

    Obj& tag(std::string t) {
        tag_ = std::move(t);
        return *this;
    }
    Obj& layer(std::string l) {
        layer_ = std::move(l);
        return *this;
    }
    Obj& inactive() {
        active_ = false;
        return *this;
    }
    Obj& pos(const V3& p) {
        pos_ = vec(p);
        return *this;
    }
    Obj& rot(const V3& euler_degrees) {
        rot_ = vec(euler_degrees);
        return *this;
    }
    Obj& yaw(double degrees) { return rot({0, degrees, 0}); }
    Obj& scale(const V3& s) {
        scale_ = vec(s);
        return *this;
    }
    Obj& comp(const std::string& type, J fields = J::object(), bool enabled = true);
    Obj& child(Obj c) {
        children_.push_back(std::move(c).json());
        return *this;
    }
    Obj& child_json(J c) {
        children_.push_back(std::move(c));
        return *this;
    }
    size_t child_count() const { return children_.size(); }
    const std::string& name() const { return name_; }

    J json() const&;
    J json() && { return static_cast<const Obj&>(*this).json(); }

  private:
    std::string name_, tag_, layer_;
    bool active_ = true;
    J pos_, rot_, scale_;
    std::vector<J> components_;
    std::vector<J> children_;
};

// Every file the generator writes, by content path.
class Files {
  public:
    void add(const std::string& path, const J& document);
    void add_bytes(const std::string& path, std::string bytes);
    const std::map<std::string, std::string>& all() const { return files_; }

  private:
    std::map<std::string, std::string> files_;
};

// JSON laid out for people: a value on one line when it fits, else one entry a line.
std::string layout(const J& value, int indent = 0);

}  // namespace levelgen
