#pragma once
// The mission controller: runs one level of the game scene from its start to
// completion or failure. The scene holds every level at once; the level to
// play comes from the saved "L_No".
#include <vector>

#include "engine/content/asset.h"
#include "engine/core/world.h"
#include "engine/render/sprite.h"

// A follow-up wave: objects released together.
struct Level_Details {
    std::vector<engine::Ref<engine::GameObject>> Waves;
    static void reflect(engine::RecordBuilder<Level_Details>& r) { r.field("Waves", &Level_Details::Waves); }
};

// One level of the table, indexed by level index.
struct Level_Info {
    engine::Ref<engine::GameObject> Level;
    engine::Ref<engine::GameObject> Player_StartPosition;
    std::vector<Level_Details> Waves_Count;
    static void reflect(engine::RecordBuilder<Level_Info>& r) {
        r.field("Level", &Level_Info::Level)
            .field("Player_StartPosition", &Level_Info::Player_StartPosition)
            .field("Waves_Count", &Level_Info::Waves_Count);
    }
};

class Game_Controller : public engine::Component {
public:
    static inline engine::Ref<Game_Controller> Instance;

    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> Fader;
    engine::Ref<engine::GameObject> Player_Guns_onOver;
    engine::Ref<engine::GameObject> Ui_toOver;
    engine::Ref<engine::GameObject> Player_Ui_Element;
    engine::Asset<engine::Sprite> Blood_Screen;
    std::vector<Level_Info> Levels_Info;
    int32_t Lvl = 0;
    int32_t Total_No_ofEnemies = 0;
    int32_t Total_EKilled = 0;
    int32_t WC = 0;
    engine::Ref<engine::GameObject> Player_Controller;
    engine::Ref<engine::GameObject> Map;
    engine::Ref<engine::GameObject> Paused_Panel;
    engine::Ref<engine::GameObject> Level_Failed_Panel;
    engine::Ref<engine::GameObject> Level_Complete_Panel;
    bool GC_Chk = false;
    bool GF_Chk = false;

    // The level start runs when the controller first becomes active, before the first frame.
    void awake() override;

    void Kill_Count();
    void Call_Next_Wave();
    void Game_C_Fader();
    void Game_Complete();
    void Level_Failed();
    void Game_Failed();

    static void reflect(engine::TypeBuilder<Game_Controller>& t);

private:
    const Level_Info& level() const;
    int32_t count_active_enemies() const;
    // Set once the failure fade is scheduled: later calls (one per frame while dead) only re-trigger the fade.
    bool failure_scheduled_ = false;
};

void register_mission_types();
