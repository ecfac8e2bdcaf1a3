/*
 * Builds the one red strip that warns about failed saving and moves it from screen to screen.
 * addToScene hangs it on the new layer, refreshes it at once and then polls every second; refresh
 * asks the database for its problem, words it with message and shows or hides the strip.
 */
#include "app/SavingBanner.h"

#include "app/ScreenScene.h"
#include "engine/base/Log.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"

namespace {

engine::RefPtr<SavingBanner>& instance() {
    static engine::RefPtr<SavingBanner> banner;
    return banner;
}

constexpr float kWidth = 768;
constexpr float kTop = 1024;
constexpr float kTextSize = 12.5f;

}  // namespace

SavingBanner* SavingBanner::sharedInstance() {
    auto& banner = instance();
    if (!banner) banner = engine::createAndInit<SavingBanner>();
    return banner.get();
}

void SavingBanner::purgeSharedInstance() {
    auto& banner = instance();
    if (!banner) return;
    // The parent may hold its own reference, so dropping ours alone would leave the banner on
    // screen.
    banner->removeFromParentAndCleanup(true);
    banner = nullptr;
}

bool SavingBanner::init() {
    if (!Node::init()) return false;
    setTag(kTag);
    // The strip fills the top 32 units, from 992 to 1024.
    setPosition(0, kTop - kHeight);
    auto strip = engine::ColorLayer::create({120, 24, 20, 235}, kWidth, kHeight);
    addChild(strip);
    auto text = quill::houseLabel("", {kTextSize, quill::HouseFont::kText});
    text->setDimensions(kWidth - 24, 0);
    text->setPosition(kWidth / 2, kHeight / 2);
    // A plain pointer, valid only while the label stays a child of the banner.
    text_ = text.get();
    addChild(text);
    setVisible(false);
    return true;
}

std::string SavingBanner::message(const KXDBController::SavingProblem& problem) {
    const std::string& reason = problem.reason;
    const std::string where = "your progress cannot be saved in " + problem.folder + ".";
    const std::string what = reason == "full"        ? "The disk is full: "
                             : reason == "read-only" ? "The folder is read-only: "
                             : reason == "vanished"  ? "The folder is gone: "
                             : reason == "busy" || reason == "locked"
                                 ? "Another program is holding the saved game: "
                                 : "Saving failed (" + reason + "): ";
    // This case promises no automatic recovery, so it returns before the wording about saving
    // later is chosen.
    if (problem.forThisRun)
        return what + where +
               " It is kept while you play, but not saved until the game is "
               "started again.";
    // An unlisted reason, and "read-only" too, gets the general ending.
    const std::string when = reason == "full"       ? "as soon as there is room."
                             : reason == "vanished" ? "as soon as the folder is back."
                             : reason == "busy" || reason == "locked"
                                 ? "as soon as the other program lets go."
                                 : "as soon as saving works again.";
    return what + where + " It is kept and saved " + when;
}

void SavingBanner::addToScene(engine::Node* layer) {
    if (!layer) return;
    // A node's timers only run inside the running scene, so the poll travels with the node.
    unschedule(kPollKey);
    // The static reference keeps the banner alive between its two parents.
    removeFromParentAndCleanup(false);
    layer->addChild(this, kZOrder);
    refresh();
    schedule([this](float) { refresh(); }, kPollKey, 1.0f);
}

void SavingBanner::refresh() {
    const auto& problem = KXDBController::sharedInstence()->savingProblem();
    const std::string text = problem ? message(*problem) : std::string();
    // Most polls end here, so the label is set only when the words change. Both start out empty
    // and hidden.
    if (text == shown_) return;
    shown_ = text;
    text_->setString(text);
    setVisible(!text.empty());
}
