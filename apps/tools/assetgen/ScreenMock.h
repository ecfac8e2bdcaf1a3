#pragma once

#include <cairo.h>

#include <map>
#include <string>

#include "Painter.h"

namespace assetgen {

/// Rough mock-ups of the game's screens built from the pack's own pictures, placed the way
/// the screens place them, to check sizes and legibility on the 768 x 1024 canvas before
/// the game exists. Preview only: nothing here is part of the pack.
class ScreenMock {
public:
    /// `pictures` maps frame and image names to their pictures (not owned).
    explicit ScreenMock(const std::map<std::string, cairo_surface_t*>& pictures)
        : pictures_(pictures) {}

    /// Writes DIR/screen_*.png; false with `error` on the first failure.
    bool writeAll(const std::string& dir, std::string& error);

private:
    static constexpr double W = 768, H = 1024;

    // Drawing in the game's coordinates: origin bottom-left, y up, anchor in [0, 1].
    void put(const std::string& name, double x, double y, double ax = 0.5, double ay = 0.5,
             double sx = 1, double sy = 1);
    void background(const std::string& name);
    void label(const std::string& text, double x, double y, double size, const Rgba& colour,
               Typeface face = Typeface::Sans, Align align = Align::Centre);
    void veil(double alpha);
    double width(const std::string& name) const;
    double height(const std::string& name) const;

    void level(int stage);
    void map(int stage);
    void stages();
    void mainMenu(bool settings);
    void levelEnd();
    void startPopup();
    void unlockPopup();
    void pausePopup();
    void shop();
    void upgrades();
    void splash();
    void characters();
    void credits();
    void friends();
    void thunderstorm();

    const std::map<std::string, cairo_surface_t*>& pictures_;
    cairo_t* cr_ = nullptr;
};

}  // namespace assetgen
