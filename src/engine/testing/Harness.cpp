/*
 * Drives the engine one frame at a time for a test, with input, time and randomness under the
 * test's control. Input helpers build an InputEvent and push it to the headless window through
 * send, which then steps one frame so the Director can deliver it. Time moves in step, which
 * advances the fake clock and the Director together. The constructor and destructor reset the
 * Director, notification centre and file utilities, which are shared by the whole process, so two
 * harnesses must not overlap.
 */
#include "engine/testing/Harness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Screenshot.h"
#include "engine/scene/TransitionFade.h"

namespace engine::testing {

namespace {

// mkdtemp overwrites the X's in the string's own buffer, so pattern holds the real name
// afterwards. An empty result means failure, and the destructor then has nothing to delete.
std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        log("Harness: could not create a temporary directory under %s", pattern.c_str());
        return {};
    }
    return pattern + "/";
}

// Parents are tested before their children, so an outer match precedes those nested in it. The
// pointers collected do not keep the nodes alive.
void collect(Node* node, const std::function<bool(Node*)>& predicate, std::vector<Node*>& out) {
    if (predicate(node)) out.push_back(node);
    for (const auto& child : node->getChildren()) collect(child.get(), predicate, out);
}

}  // namespace

Harness::Harness(std::uint32_t seed)
    : window_(std::make_unique<HeadlessWindow>()),
      clock_(std::make_shared<FakeClock>(kWallClockStart)) {
    logbuffer::setEcho(std::getenv("QUILL_VERBOSE") != nullptr);
    logbuffer::clear();
    installSdlServices();
    auto* d = director();
    d->reset();
    NotificationCenter::getInstance()->reset();
    d->setWindow(window_.get());
    d->setClock(clock_);
    setSeed(seed);
    writablePath_ = makeTempDir();
    FileUtils::getInstance()->setWritablePath(writablePath_);
}

Harness::~Harness() {
    // Members are destroyed after this body, so the window and clock still exist while the
    // Director resets.
    director()->reset();
    NotificationCenter::getInstance()->reset();
    FileUtils::getInstance()->setWritablePath("");
    if (!writablePath_.empty()) {
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(writablePath_, ignored);
    }
}

void Harness::setSeed(std::uint32_t seed) {
    random_ = std::make_shared<SeededRandom>(seed);
    director()->setRandom(random_);
}

void Harness::runScene(const RefPtr<Scene>& scene) {
    if (!runningScene()) {
        director()->runWithScene(scene);
        return;
    }
    director()->replaceScene(scene);
    step();
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves first, so code run by the frame reads the time at its end.
        clock_->advance(kFrameSeconds);
        director()->stepFrame(kFrameSeconds);
    }
}

void Harness::stepSeconds(double seconds) {
    // Rounded because the float frame length is slightly above 1/60: 0.5 s gives 29.999998 frames,
    // which truncation would make 29 instead of 30. Less than half a frame runs none.
    step(static_cast<int>(std::lround(seconds / kFrameSeconds)));
}

void Harness::advanceWallClock(long long seconds) {
    clock_->setWallClock(clock_->nowSeconds() + seconds);
}

void Harness::send(const InputEvent& event) {
    window_->pushEvent(event);
    step();
}

void Harness::sendTouch(InputEvent::Type type, Vec2 point) {
    InputEvent e;
    e.type = type;
    e.point = director()->convertToWindow(point);
    send(e);
}

void Harness::touchDown(Vec2 p) {
    sendTouch(InputEvent::Type::TouchBegan, p);
}
void Harness::touchMove(Vec2 p) {
    sendTouch(InputEvent::Type::TouchMoved, p);
}
void Harness::touchUp(Vec2 p) {
    sendTouch(InputEvent::Type::TouchEnded, p);
}
void Harness::touchCancel(Vec2 p) {
    sendTouch(InputEvent::Type::TouchCancelled, p);
}

void Harness::tap(Vec2 point) {
    touchDown(point);
    touchUp(point);
}

bool Harness::tap(const Node* node) {
    if (!node) {
        log("Harness: tap on a missing node");
        return false;
    }
    const Size s = node->getContentSize();
    // The touch lands on a point, so true means only that the node was not null, not that it
    // reacted.
    tap(node->convertToWorldSpace({s.width / 2, s.height / 2}));
    return true;
}

void Harness::swipe(Vec2 from, Vec2 to, int moves) {
    touchDown(from);
    // From x 0 to 100 in 10 moves, i = 1 gives 10 and i = 10 gives 100. With 0 moves only the down
    // and up are sent.
    for (int i = 1; i <= moves; ++i)
        touchMove(from + (to - from) * (static_cast<float>(i) / moves));
    touchUp(to);
}

void Harness::pressKey(int keyCode) {
    InputEvent e;
    e.type = InputEvent::Type::KeyPressed;
    e.keyCode = keyCode;
    send(e);
    e.type = InputEvent::Type::KeyReleased;
    send(e);
}

void Harness::pressBack() {
    pressKey(kKeyCodeBack);
}

void Harness::typeText(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length, tested from the highest down: 0xC3 starts a two-byte
        // character. If the text ends mid-character, substr returns what remains and the loop
        // stops.
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        InputEvent e;
        e.type = InputEvent::Type::TextEntered;
        e.text = utf8.substr(i, len);
        send(e);
        i += len;
    }
}

void Harness::sendPlain(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    send(e);
}

void Harness::deleteBackward() {
    sendPlain(InputEvent::Type::DeleteBackward);
}
void Harness::enterBackground() {
    sendPlain(InputEvent::Type::AppBackground);
}
void Harness::loseFocus() {
    sendPlain(InputEvent::Type::FocusLost);
}
void Harness::enterForeground() {
    sendPlain(InputEvent::Type::AppForeground);
}

std::vector<Node*> Harness::findAll(const std::function<bool(Node*)>& predicate) const {
    std::vector<Node*> out;
    Scene* root = runningScene();
    if (!root) return out;
    collect(root, predicate, out);
    // During a fade the running scene is the transition itself, so the incoming scene is searched
    // too, after the fade's own tree.
    if (auto* fade = dynamic_cast<TransitionFade*>(root); fade && fade->getInScene())
        collect(fade->getInScene(), predicate, out);
    return out;
}

namespace {
Node* first(const std::vector<Node*>& nodes) {
    return nodes.empty() ? nullptr : nodes.front();
}
}  // namespace

Node* Harness::findByTag(int tag) const {
    return first(findAll([tag](Node* n) { return n->getTag() == tag; }));
}

Node* Harness::findLabel(const std::string& text) const {
    return first(findAll([&text](Node* n) { return n->getDescriptionText() == text; }));
}

Node* Harness::findByFrameName(const std::string& name) const {
    return first(findAll([&name](Node* n) { return n->getDisplayName() == name; }));
}

std::vector<std::string> Harness::logLines() const {
    return logbuffer::lines();
}

bool Harness::logContains(const std::string& needle) const {
    return logbuffer::contains(needle);
}

Image Harness::screenshot(Size pixels) const {
    Image image;
    // Drops whatever a failed capture left behind.
    if (!captureRunningScene(image, pixels)) image = Image{};
    return image;
}

bool Harness::saveScreenshot(const std::string& pngPath, Size pixels) const {
    // Qualified, since the plain name would find this member function instead.
    return engine::saveScreenshot(pngPath, pixels);
}

}  // namespace engine::testing
