/*
 * Connects the game to the page in both directions. Inward, quill_web_input turns each call from
 * the page into an InputEvent, push appends it to a queue, and pollEvent hands events out in
 * arrival order. Outward, present passes the raster device's pixels to the page with the
 * rectangles to refresh. The queue belongs to the module and not to a window, so events can arrive
 * before a window exists.
 */
#include "engine/backend/web/WebWindow.h"

#include <emscripten.h>

#include <utility>

#include "engine/backend/raster/RasterRenderDevice.h"

namespace engine {

namespace {

WebWindow* shown = nullptr;
std::deque<InputEvent>& queue() {
    // Built on first use, so it is ready whenever the first push comes.
    static std::deque<InputEvent> events;
    return events;
}

// The kinds the page's script sends (apps/web/quillmoor.js keeps the same numbers).
enum PageInput {
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchEnded = 2,
    kTouchCancelled = 3,
    kKeyDown = 4,
    kKeyUp = 5,
    kText = 6,
    kBackspace = 7,
    kHidden = 8,
    kVisible = 9,
    kBlur = 10,
    kQuit = 11,
};

}  // namespace

WebWindow::WebWindow(int canvasWidth, int canvasHeight)
    : width_(std::max(canvasWidth, 1)), height_(std::max(canvasHeight, 1)) {
    // The raster device and the page's canvas both get the clamped size, at least 1 by 1, so their
    // dimensions agree.
    canvas_ = std::make_unique<RasterRenderDevice>(width_, height_);
    EM_ASM({ Module.quillOpenCanvas($0, $1); }, width_, height_);
    shown = this;
}

WebWindow::~WebWindow() {
    if (shown == this) shown = nullptr;
}

Size WebWindow::getFrameSize() const {
    return {static_cast<float>(width_), static_cast<float>(height_)};
}

void WebWindow::push(InputEvent event) {
    queue().push_back(std::move(event));
}

bool WebWindow::pollEvent(InputEvent& event) {
    auto& events = queue();
    while (!events.empty()) {
        event = std::move(events.front());
        // The check below runs when the event is polled, not when it is queued, so text typed just
        // before a field opens still arrives if the field is active by then. A dropped event has
        // already been moved into the caller's variable, whose content therefore counts only when
        // the result is true.
        events.pop_front();
        // As on the desktop, typed text reaches the game only while a field takes it.
        if (event.type == InputEvent::Type::TextEntered && !textInput_) continue;
        return true;
    }
    return false;
}

RenderDevice& WebWindow::getRenderDevice() {
    return *canvas_;
}

void WebWindow::present() {
    // Only the rectangles the frame changed are put onto the page's canvas.
    const auto& rects = canvas_->changedRects();
    // An unchanged frame costs no call into the page. The first present always goes through,
    // because wholeCanvasStale_ starts true.
    if (rects.empty() && !wholeCanvasStale_) return;
    std::vector<int> flat;
    if (wholeCanvasStale_) {
        flat = {0, 0, width_, height_};
    } else {
        // Four ints per rectangle, in the order x, y, width, height. The page receives the number
        // of ints, not of rectangles: two rectangles give 8.
        for (const PixelRect& r : rects) flat.insert(flat.end(), {r.x, r.y, r.w, r.h});
    }
    wholeCanvasStale_ = false;
    // flat is freed when this method returns, so its pointer is good only during the call.
    EM_ASM({ Module.quillPresent($0, $1, $2, $3, $4); }, canvas_->pixels(), width_, height_,
           flat.data(), static_cast<int>(flat.size()));
}

void WebWindow::setTextInputActive(bool active) {
    // Nothing is told to the page; the flag only decides whether pollEvent passes typed text on.
    textInput_ = active;
}

void WebWindow::setTitle(const std::string& title) {
    EM_ASM({ document.title = UTF8ToString($0); }, title.c_str());
}

}  // namespace engine

// What the page's script calls for each input; `text` is UTF-8 (keys' text, composed text).
extern "C" EMSCRIPTEN_KEEPALIVE void quill_web_input(int kind, float x, float y, int keyCode,
                                                     const char* text) {
    using engine::InputEvent;
    InputEvent ev;
    // Position and key code are copied for every kind, so they mean only what the page chose to
    // send with it.
    ev.point = {x, y};
    ev.keyCode = keyCode;
    switch (kind) {
        case engine::kTouchBegan:
            ev.type = InputEvent::Type::TouchBegan;
            break;
        case engine::kTouchMoved:
            ev.type = InputEvent::Type::TouchMoved;
            break;
        case engine::kTouchEnded:
            ev.type = InputEvent::Type::TouchEnded;
            break;
        case engine::kTouchCancelled:
            ev.type = InputEvent::Type::TouchCancelled;
            break;
        case engine::kKeyDown:
            ev.type = InputEvent::Type::KeyPressed;
            break;
        case engine::kKeyUp:
            ev.type = InputEvent::Type::KeyReleased;
            break;
        case engine::kText:
            ev.type = InputEvent::Type::TextEntered;
            // A null pointer is treated as empty text, and empty text is not queued.
            ev.text = text ? text : "";
            if (ev.text.empty()) return;
            break;
        case engine::kBackspace:
            ev.type = InputEvent::Type::DeleteBackward;
            break;
        case engine::kHidden:
            ev.type = InputEvent::Type::AppBackground;
            break;
        case engine::kVisible:
            ev.type = InputEvent::Type::AppForeground;
            break;
        case engine::kBlur:
            ev.type = InputEvent::Type::FocusLost;
            break;
        case engine::kQuit:
            ev.type = InputEvent::Type::Quit;
            break;
        default:
            // An unknown kind leaves here, before push, so no event without a proper type enters
            // the queue.
            return;
    }
    engine::WebWindow::push(std::move(ev));
}
