/*
 * Lays pictures out in a grid on one cairo surface and saves it as a PNG. Column and row counts
 * follow from the number of items and fix the sheet's size before painting starts; one pass over
 * the items then fills a cell each with a checkerboard, the scaled picture, its label and its
 * pixel size. The pictures are borrowed and must stay alive until the call returns.
 */
#include "ContactSheet.h"

#include <algorithm>

#include "ArtBook.h"
#include "Painter.h"

namespace assetgen {

namespace {

constexpr int kCell = 250, kPicture = 220, kLabel = 44, kColumns = 6, kHeader = 60;

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    const double square = 10;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // The clip trims the last row and column of squares when the area is not a multiple of 10, as
    // with a 110 x 55 picture.
    cairo_clip(cr);
    for (double yy = y; yy < y + h; yy += square) {
        for (double xx = x; xx < x + w; xx += square) {
            bool dark = static_cast<int>((xx - x) / square + (yy - y) / square) % 2 == 0;
            cairo_set_source_rgb(cr, dark ? 0.78 : 0.9, dark ? 0.78 : 0.9, dark ? 0.8 : 0.92);
            cairo_rectangle(cr, xx, yy, square, square);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

bool ContactSheet::write(const std::string& title, const std::vector<Item>& items,
                         const std::string& path, std::string& error) {
    int columns = std::min<int>(kColumns, std::max<size_t>(1, items.size()));
    int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    // Eight items give 6 columns and 2 rows, so 1500 x 648 pixels; no items still give one column
    // and a bare 60-pixel header.
    int width = columns * kCell, height = kHeader + rows * (kCell + kLabel);
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height),
                     &cairo_surface_destroy);
    cairo_t* cr = cairo_create(sheet.get());
    Painter p(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.24);
    cairo_paint(cr);
    p.text(title, 16, kHeader / 2.0, 30, Rgba::bytes(255, 255, 255), Align::Left);
    for (size_t i = 0; i < items.size(); ++i) {
        int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        double cx = col * kCell + (kCell - kPicture) / 2.0;
        double cy = kHeader + row * (kCell + kLabel) + (kCell - kPicture) / 2.0;
        cairo_surface_t* pic = items[i].picture;
        double w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
        // The smallest factor wins, so neither side exceeds 220 and small art is at most doubled:
        // 440 x 110 shrinks by 0.5 to 220 x 55, while 50 x 50 grows to 100 x 100.
        double scale = std::min({kPicture / w, kPicture / h, 2.0});
        double dw = w * scale, dh = h * scale;
        double px = cx + (kPicture - dw) / 2, py = cy + (kPicture - dh) / 2;
        checkerboard(cr, px, py, dw, dh);
        cairo_save(cr);
        cairo_translate(cr, px, py);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        std::string size =
            std::to_string(static_cast<int>(w)) + " x " + std::to_string(static_cast<int>(h));
        double labelY = cy + kPicture + 14;
        double fit = p.fitSize(items[i].label, kCell - 10, 15, Typeface::SansBold);
        p.text(items[i].label, col * kCell + kCell / 2.0, labelY, fit, Rgba::bytes(255, 255, 255));
        p.text(size, col * kCell + kCell / 2.0, labelY + 20, 13, Rgba::bytes(190, 190, 200),
               Align::Centre, Typeface::Sans);
    }
    cairo_destroy(cr);
    if (cairo_surface_write_to_png(sheet.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace assetgen
