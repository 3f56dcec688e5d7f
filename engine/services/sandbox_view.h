#pragma once
// Draws the service sandboxes on screen: each banner shown, at its position,
// as one of the game's own promotions marked as an advertisement; the
// full-screen card of an interstitial or a video (with its countdown and a
// close or skip button once allowed); the store dialog with the product, its
// price, buy and cancel. The look is content (the template
// "templates/services/sandbox.json"); the state comes from the sandbox of
// engine::Services. Its buttons call Close, Buy and Cancel.
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/registry.h"
#include "engine/services/ad_services.h"

namespace engine {

class Text;

class SandboxView : public Component {
  public:
    Ref<GameObject> Banner;  // inactive prototype: one copy per banner shown
    Ref<GameObject> Fullscreen;
    Ref<Text> Fullscreen_Title;
    Ref<Text> Fullscreen_Timer;
    Ref<GameObject> Fullscreen_Close;
    Ref<Text> Fullscreen_Close_Label;
    Ref<GameObject> Store_Dialog;
    Ref<Text> Store_Product;
    Ref<Text> Store_Price;
    std::vector<std::string> promotions;  // banner texts, by banner in turn

    void update() override;
    void Close();
    void Buy();
    void Cancel();

    // The copy drawn for a banner handle; nullptr when that banner is not on screen.
    GameObject* banner_object(AdHandle banner) const;

    static void reflect(TypeBuilder<SandboxView>& t);

  private:
    std::map<AdHandle, Ref<GameObject>> shown_;
};

// Registers SandboxView (with the other service components).
void register_sandbox_view();

}  // namespace engine
