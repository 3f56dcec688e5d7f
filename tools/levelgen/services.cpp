/*
 * Writes the sandbox's screens for advertisements and purchases as one file: a banner, a
 * full-screen advertisement and a store dialog under a single canvas. All three start inactive.
 * The SandboxView component on the root is given the path of each part it works with, and the
 * buttons call methods on that same root by name. Renaming an object or moving it to another
 * parent therefore means changing its path as well.
 */
#include "tools/levelgen/services.h"

#include <string>

#include "tools/levelgen/ui.h"

namespace levelgen {

namespace {

const char* const kRoot = "Service_Sandbox";

const J kInk = color(1, 1, 1, 0.97);
const J kGold = color(0.93, 0.78, 0.3);
const J kCard = color(0.09, 0.11, 0.09, 0.97);
const J kPromo = color(0.42, 0.12, 0.08, 0.96);
const J kOlive = color(0.3, 0.36, 0.22, 0.95);
const J kGrey = color(0.32, 0.33, 0.31, 0.95);

// on_click holds a list of calls, so even a single one is wrapped in an array. The target is the
// root, where SandboxView sits.
J call(const std::string& method) {
    J b = J::object();
    b["target"] = kRoot;
    b["method"] = method;
    return J::array({b});
}

Obj text_at(const std::string& name, const J& where, const std::string& words, int size, const J& colour) {
    J t = ui::text(words, size, colour);
    // Text does not take the pointer, so a press on a caption reaches the button's image beneath
    // it.
    t["raycast_target"] = false;
    return std::move(Obj(name).comp("RectTransform", where).comp("Text", t));
}

Obj button(const std::string& name, const J& where, const J& colour, const std::string& caption,
           const std::string& method) {
    Obj b(name);
    b.comp("RectTransform", where)
        .comp("Image", ui::sliced(colour, true))
        .comp("Button", J{{"on_click", call(method)}});
    // The name "Label" is part of a path: the view is given the one under Close.
    b.child(text_at("Label", ui::stretch(), caption, 28, kInk));
    return b;
}

// The prototype banner: a promotion strip with the "AD" mark in its corner. Copies are placed
// and sized by the view at the service's position.
Obj banner() {
    Obj b("Banner");
    b.inactive();
    b.comp("RectTransform", ui::rect(0.5, 1, 0, 0, 400, 50)).comp("Image", ui::sliced(kPromo, true));
    b.child(text_at("Label", ui::rect(0.5, 0.5, -10, 0, 360, 44), "", 20, kInk));
    Obj mark = text_at("Mark", ui::rect(1, 1, -18, -11, 34, 20), "AD", 14, kGold);
    b.child(std::move(mark));
    return b;
}

Obj fullscreen() {
    Obj f("Fullscreen");
    f.inactive();
    f.comp("RectTransform", ui::stretch()).comp("Image", ui::image(color(0, 0, 0, 0.8), "", true));
    Obj card("Card");
    card.comp("RectTransform", ui::rect(0.5, 0.5, 0, 0, 860, 480)).comp("Image", ui::sliced(kCard, true));
    card.child(text_at("Title", ui::rect(0.5, 1, 0, -60, 800, 60), "ADVERTISEMENT", 40, kGold));
    card.child(text_at("Timer", ui::rect(0.5, 0.5, 0, 10, 800, 160), "", 34, kInk));
    // The first "Close" names the object, the last is the method it calls. The button is inactive
    // on its own account, so switching on the whole screen does not yet show it.
    Obj close = button("Close", ui::rect(0.5, 0, 0, 70, 240, 74), kGrey, "CLOSE", "Close");
    close.inactive();
    card.child(std::move(close));
    f.child(std::move(card));
    return f;
}

Obj store_dialog() {
    Obj s("Store");
    s.inactive();
    s.comp("RectTransform", ui::stretch()).comp("Image", ui::image(color(0, 0, 0, 0.6), "", true));
    Obj box("Dialog");
    box.comp("RectTransform", ui::rect(0.5, 0.5, 0, 0, 720, 380)).comp("Image", ui::sliced(kCard, true));
    box.child(
        text_at("Heading", ui::rect(0.5, 1, 0, -50, 660, 50), "TEST STORE (NO MONEY IS TAKEN)", 26, kGold));
    // Product and Price are written empty and their paths handed to the view, while the heading is
    // fixed text.
    box.child(text_at("Product", ui::rect(0.5, 0.5, 0, 60, 660, 60), "", 34, kInk));
    box.child(text_at("Price", ui::rect(0.5, 0.5, 0, 0, 660, 44), "", 28, kInk));
    // The buttons' positions are 300 apart and each is 240 wide, which leaves a gap of 60 between
    // them.
    box.child(button("Buy", ui::rect(0.5, 0, -150, 70, 240, 74), kOlive, "BUY", "Buy"));
    box.child(button("Cancel", ui::rect(0.5, 0, 150, 70, 240, 74), kGrey, "CANCEL", "Cancel"));
    s.child(std::move(box));
    return s;
}

}  // namespace

void add_service_sandbox(Files& files) {
    Obj root(kRoot);
    root.layer("UI");
    J canvas = J::object();
    canvas["sort_order"] = 1000;  // over every screen of the game
    J view = J::object();
    // Each path repeats the nesting built above: "Close" is a child of "Card", which is a child of
    // "Fullscreen".
    const std::string r = std::string(kRoot) + "/";
    view["Banner"] = r + "Banner";
    view["Fullscreen"] = r + "Fullscreen";
    view["Fullscreen_Title"] = r + "Fullscreen/Card/Title";
    view["Fullscreen_Timer"] = r + "Fullscreen/Card/Timer";
    view["Fullscreen_Close"] = r + "Fullscreen/Card/Close";
    view["Fullscreen_Close_Label"] = r + "Fullscreen/Card/Close/Label";
    view["Store_Dialog"] = r + "Store";
    view["Store_Product"] = r + "Store/Dialog/Product";
    view["Store_Price"] = r + "Store/Dialog/Price";
    // Unlike the entries before it, this one holds the words themselves and not paths.
    view["promotions"] = J::array({"DUST STORM AWAITS: OPEN MISSION 2", "NEW IN THE ARMORY: THE AK-9 RIFLE",
                                   "CLEAR THE COMPOUND: PLAY LEVEL 1 AGAIN"});
    root.comp("Canvas", canvas).comp("SandboxView", view);
    root.child(banner());
    root.child(fullscreen());
    root.child(store_dialog());
    // json() is called on the moved root, so root must not be used after this.
    files.add(kServiceSandbox, J{{"root", std::move(root).json()}});
}

}  // namespace levelgen
