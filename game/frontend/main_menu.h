#pragma once
// The menu scene's controller: its six panels and the way between them, the
// first-run dimming that leads a new player to the armory, the unlock rule of
// missions and levels, the sound and music switches, the links, the state of
// the three bought options, the turning weapon display, and the start of a
// level from the weapons panel.
//
// Panels by index: 0 exit confirmation, 1 main menu, 2 mission selection,
// 3 level selection (with the level description and the loading view),
// 4 settings, 5 weapons (the armory).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/content/asset.h"
#include "engine/content/scene_manager.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

class Main : public engine::Component {
  public:
    // The single menu controller; set at start when empty.
    static inline engine::Ref<Main> Instance;

    engine::Ref<engine::GameObject> Mission2;  // its first child holds the button's label
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::GameObject> LevelScreen;
    engine::Ref<engine::GameObject> lb_btn;   // hidden when a level starts loading
    engine::Ref<engine::GameObject> Weapons;  // the weapon display, turned every frame
    engine::Ref<engine::GameObject> Des_Panel;
    std::vector<engine::Ref<engine::GameObject>> Panels;  // entries 0 to 5
    std::vector<engine::Ref<engine::GameObject>> Levels;  // level buttons for indexes 0 to 9
    std::vector<engine::Ref<engine::GameObject>> Tutorial_Buttons_toDisable;
    std::vector<engine::Ref<engine::GameObject>> Tutorial_Txt_Alpha;
    std::vector<engine::Ref<engine::GameObject>> Tutorial_Img_Alpha;
    engine::Ref<engine::Text> M_No;    // mission label
    engine::Ref<engine::Text> L_No;    // level label
    engine::Ref<engine::Text> ETK_No;  // enemies to kill
    engine::Ref<engine::Text> LS_Txt;  // loading label
    engine::Ref<engine::Text> M_D;     // mission description
    engine::Ref<engine::Text> Gold;
    engine::Ref<engine::Text> Cash;
    std::vector<engine::Ref<engine::GameObject>> btns;  // sound off, sound on, music off, music on
    engine::Ref<engine::Button> RA_btn;
    engine::Ref<engine::Button> UL_btn;
    engine::Ref<engine::Button> UNW_btn;
    engine::SceneLoad asyn;
    engine::Ref<engine::Slider> Loading_Bar;
    engine::Asset<engine::AudioClip> Btn_Clk;
    int32_t M_Check = 0;
    int32_t S_Check = 0;
    int32_t Level_No = 0;  // a copy of "Unlocked_Levels"
    std::vector<std::string> Enemeies;
    // The addresses the links open: settings of the content ("links.*").
    std::string Store_Link;
    std::string Hot_Game_Link;
    std::string Hot_Game2_Link;
    std::string Policy_Link;

    Main();

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    void Play_Sound();
    void Tutorial_Check();
    void Play_Btn();
    void Setting_Btn();
    void Back_Btn(int32_t ID);
    void Exit_Yes_btn();
    void Exit_No_btn();
    void Mission_Selection_Btn(int32_t ID);
    void Level_Selection_Btn(int32_t ID);
    void OpenWeapon_Panel();
    void Start_Game_WeaponsPanel();
    // The weapons panel's way back to level selection; does nothing while the first-run tutorial leads.
    void Weapons_Back_Btn();
    void Sound_Btn();
    void Music_Btn();
    void More_Games();
    void RateUs();
    void Hot_Game();
    void Hot_Game2();
    void Policy();
    void Watch_Video();
    void Purchase(std::string SKU);
    void RA_DISABLE();
    void UL_DISABLE();
    void UW_DISABLE();
    engine::Routine Load_Level();

    // The back key (Escape, Android's back): Back_Btn of the open panel; on the main panel the
    // exit confirmation; on the confirmation "no". Nothing while a level loads.
    void Back_Key();

    static void reflect(engine::TypeBuilder<Main>& t);

  private:
    engine::GameObject& panel(int32_t index) const;
    void show(int32_t index, bool shown) const;
    bool first_time() const;
    // Calls the advertising manager when the scene has one (it persists across scenes).
    void ads(std::string_view method);
    void open_link(const std::string& address);
    void show_sound_switch(bool on) const;
    void show_music_switch(bool on) const;
    bool loading_ = false;
};

void register_frontend_types();
