/*
 * Draws one manifest entry on a fresh ARGB surface. The app icon is tested first, then the painter
 * classes are asked in turn; `||` stops at the first that accepts the kind, and the card is drawn
 * if none does.
 */
#include "ArtBook.h"

#include <algorithm>

#include "AppIcon.h"
#include "EffectArt.h"
#include "FigureArt.h"
#include "Painter.h"
#include "SceneArt.h"
#include "UiArt.h"

namespace assetgen {

namespace {

void missingArt(Painter& p, const Entry& entry) {
    p.roundRect(1, 1, entry.width - 2, entry.height - 2, 6);
    p.fill(Rgba::bytes(255, 0, 200, 200));
    double size = p.fitSize(entry.name, entry.width - 6, 20, Typeface::SansBold);
    p.text(entry.name, entry.width / 2.0, entry.height / 2.0, size, Rgba::bytes(255, 255, 255));
}

}  // namespace

SurfacePtr ArtBook::render(const Entry& entry, bool& known) {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, entry.width, entry.height),
                       &cairo_surface_destroy);
    cairo_t* cr = cairo_create(surface.get());
    Painter p(cr);
    known = entry.kind == "appicon";
    // The icon is square, so the shorter side sets its size.
    if (known) drawAppIcon(cr, std::min(entry.width, entry.height));
    known = known || UiArt::paint(p, entry) || SceneArt::paint(p, entry) ||
            FigureArt::paint(p, entry) || EffectArt::paint(p, entry);
    if (!known) missingArt(p, entry);
    // The context goes first; the flush then completes pending drawing before the caller reads
    // pixels.
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

}  // namespace assetgen
