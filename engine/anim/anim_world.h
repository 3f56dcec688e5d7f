#pragma once
// The animation phase of one world (a world extension): every enabled
// controller and clip player steps once per frame, after routines and before
// late_update, on the game clock (or the real one, for those that ask).
#include <cstddef>
#include <vector>

namespace engine {

class World;
class Animator;
class ClipPlayer;

class AnimWorld {
  public:
    explicit AnimWorld(World& world);
    ~AnimWorld();
    AnimWorld(const AnimWorld&) = delete;
    AnimWorld& operator=(const AnimWorld&) = delete;

    void add(Animator& animator);
    void remove(Animator& animator);
    void add(ClipPlayer& player);
    void remove(ClipPlayer& player);

    size_t animator_count() const;
    size_t player_count() const;

  private:
    template <class T>
    static void run_list(std::vector<T*>& list, float scaled, float unscaled, bool& dirty);
    void run();

    World& world_;
    int hook_ = 0;
    std::vector<Animator*> animators_;  // empty slots while a pass runs, compacted after it
    std::vector<ClipPlayer*> players_;
    bool running_ = false;
    bool animators_dirty_ = false;
    bool players_dirty_ = false;
};

}  // namespace engine
