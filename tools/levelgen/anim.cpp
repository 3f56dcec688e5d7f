/*
 * Collects poses, events and property curves through chained calls, then turns them into one JSON
 * clip. Pose keys stay sparse while they are gathered; the gaps are filled only when the clip is
 * written. Keys and events are written in the order they were added, with no sorting by time, so
 * callers add them in time order.
 */
#include "tools/levelgen/anim.h"

#include <set>

namespace levelgen {

ClipBuilder& ClipBuilder::key(double time, const Pose& pose) {
    keys_.emplace_back(time, pose);
    return *this;
}

ClipBuilder& ClipBuilder::event(double time, const std::string& method, J argument) {
    J e = J::object();
    e["time"] = num(time);
    e["method"] = method;
    // Without an argument the entry is left out altogether, not written as null.
    if (!argument.is_null()) e["argument"] = std::move(argument);
    events_.push_back(std::move(e));
    return *this;
}

ClipBuilder& ClipBuilder::property(const std::string& path, const std::string& component,
                                   const std::string& field, std::vector<std::pair<double, double>> keys) {
    J curve = J::object();
    curve["path"] = path;
    J p = J::object();
    p["component"] = component;
    p["field"] = field;
    J k = J::array();
    for (const auto& [t, v] : keys) {
        J one = J::object();
        one["time"] = num(t);
        one["value"] = num(v);
        k.push_back(std::move(one));
    }
    p["keys"] = std::move(k);
    curve["properties"] = J::array({std::move(p)});
    curves_.push_back(std::move(curve));
    return *this;
}

// First gathers which parts are rotated or moved anywhere in the clip, then writes a full set of
// keys for each of them. The sets are sorted, so the tracks come out by path whatever order the
// poses named them in.
J ClipBuilder::json() const {
    std::set<std::string> rotated, moved;
    for (const auto& [t, pose] : keys_) {
        for (const auto& [path, r] : pose.rotation) rotated.insert(path);
        for (const auto& [path, p] : pose.position) moved.insert(path);
    }
    std::set<std::string> parts = rotated;
    parts.insert(moved.begin(), moved.end());
    J tracks = J::array();
    for (const std::string& path : parts) {
        J track = J::object();
        track["path"] = path;
        auto keys_of = [&](bool rotation) {
            J list = J::array();
            // A part a key leaves out holds the value of the key before it (or the first that names it).
            V3 last{};
            bool have = false;
            for (const auto& [t, pose] : keys_) {
                const auto& table = rotation ? pose.rotation : pose.position;
                if (auto it = table.find(path); it != table.end()) {
                    last = it->second;
                    have = true;
                } else if (!have) {
                    // No key so far names this part, so its first later value is used from the
                    // start. If only the middle of three keys turns a part to 30 degrees, all
                    // three are written with 30.
                    for (const auto& [t2, later] : keys_) {
                        const auto& table2 = rotation ? later.rotation : later.position;
                        if (auto it2 = table2.find(path); it2 != table2.end()) {
                            last = it2->second;
                            break;
                        }
                    }
                    have = true;
                }
                J k = J::object();
                k["time"] = num(t);
                k["value"] = vec(last);
                list.push_back(std::move(k));
            }
            return list;
        };
        // A part that is only rotated gets no position track; otherwise it would be keyed at the
        // origin.
        if (moved.count(path)) track["position"] = keys_of(false);
        if (rotated.count(path)) track["rotation"] = keys_of(true);
        tracks.push_back(std::move(track));
    }
    // Property curves follow as tracks of their own, even when a pose track has the same path.
    for (const J& curve : curves_) tracks.push_back(curve);
    J clip = J::object();
    clip["name"] = name_;
    clip["length"] = num(length_);
    clip["loop"] = loop_;
    clip["tracks"] = std::move(tracks);
    if (!events_.empty()) clip["events"] = events_;
    return clip;
}

Pose over(const Pose& base, const Pose& change) {
    Pose p = base;
    // Rotation and position are laid over separately: a part whose change gives only a rotation
    // keeps its base position.
    for (const auto& [k, v] : change.rotation) p.rotation[k] = v;
    for (const auto& [k, v] : change.position) p.position[k] = v;
    return p;
}

}  // namespace levelgen
