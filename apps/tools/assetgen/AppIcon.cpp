#include "AppIcon.h"

#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace assetgen {

namespace {

constexpr int kSmallest = 32;  // this size and below: flat shapes on whole pixels

void rgb(cairo_t* cr, int r, int g, int b, double a = 1.0) {
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The full drawing, in a unit square: shaded disc, a key with its side and dish, and a feathered
// quill whose nib rests on the key.
void drawDetailed(cairo_t* cr) {
    cairo_arc(cr, 0.5, 0.5, 0.48, 0, 2 * M_PI);
    cairo_pattern_t* disc = cairo_pattern_create_radial(0.45, 0.38, 0.05, 0.5, 0.5, 0.5);
    cairo_pattern_add_color_stop_rgb(disc, 0, 0.68, 0.48, 0.82);
    cairo_pattern_add_color_stop_rgb(disc, 1, 0.33, 0.17, 0.45);
    cairo_set_source(cr, disc);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(disc);
    rgb(cr, 40, 18, 56);
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);

    // The key: its side below, the cap, and the dish a finger rests in.
    roundRect(cr, 0.2, 0.5, 0.48, 0.34, 0.07);
    rgb(cr, 150, 124, 92);
    cairo_fill(cr);
    roundRect(cr, 0.2, 0.46, 0.48, 0.32, 0.07);
    rgb(cr, 236, 224, 200);
    cairo_fill(cr);
    roundRect(cr, 0.26, 0.5, 0.36, 0.22, 0.05);
    cairo_pattern_t* dish = cairo_pattern_create_linear(0, 0.5, 0, 0.72);
    cairo_pattern_add_color_stop_rgb(dish, 0, 1.0, 0.98, 0.93);
    cairo_pattern_add_color_stop_rgb(dish, 1, 0.88, 0.84, 0.76);
    cairo_set_source(cr, dish);
    cairo_fill(cr);
    cairo_pattern_destroy(dish);

    // The quill, from its nib on the key up to the right.
    cairo_new_path(cr);
    cairo_move_to(cr, 0.4, 0.6);
    cairo_curve_to(cr, 0.5, 0.36, 0.66, 0.18, 0.88, 0.1);
    cairo_curve_to(cr, 0.84, 0.3, 0.7, 0.48, 0.4, 0.6);
    cairo_close_path(cr);
    cairo_pattern_t* vane = cairo_pattern_create_linear(0.4, 0.6, 0.88, 0.1);
    cairo_pattern_add_color_stop_rgb(vane, 0, 0.82, 0.85, 0.93);
    cairo_pattern_add_color_stop_rgb(vane, 1, 1.0, 1.0, 0.98);
    cairo_set_source(cr, vane);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(vane);
    rgb(cr, 70, 60, 100);
    cairo_set_line_width(cr, 0.014);
    cairo_stroke(cr);
    // Shaft and a few barbs.
    cairo_move_to(cr, 0.37, 0.66);
    cairo_curve_to(cr, 0.54, 0.44, 0.7, 0.26, 0.86, 0.12);
    cairo_set_line_width(cr, 0.018);
    rgb(cr, 110, 100, 140);
    cairo_stroke(cr);
    for (double t : {0.3, 0.45, 0.6}) {
        const double x = 0.4 + t * 0.46, y = 0.6 - t * 0.48;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 0.06, y + 0.04);
    }
    cairo_set_line_width(cr, 0.01);
    rgb(cr, 140, 135, 170);
    cairo_stroke(cr);
    // The inked nib.
    cairo_move_to(cr, 0.37, 0.66);
    cairo_line_to(cr, 0.34, 0.72);
    cairo_line_to(cr, 0.42, 0.66);
    cairo_close_path(cr);
    rgb(cr, 30, 24, 44);
    cairo_fill(cr);
}

// At a few pixels the feather's curves and the key's dish turn to mush: flat colours, edges on
// whole pixels, a key that is a plain block with a darker side, and the quill one bold stroke
// with a dark nib, so the two still read at 16 px.
void drawSimple(cairo_t* cr, int size) {
    const double px = 1.0 / size;
    cairo_arc(cr, 0.5, 0.5, 0.5 - px * 0.5, 0, 2 * M_PI);
    rgb(cr, 120, 78, 150);
    cairo_fill_preserve(cr);
    rgb(cr, 52, 24, 70);
    cairo_set_line_width(cr, px);
    cairo_stroke(cr);

    auto snap = [size](double v) { return std::round(v * size) / size; };
    const double kx = snap(0.19), ky = snap(0.5), kw = snap(0.5), kh = snap(0.3);
    cairo_rectangle(cr, kx, ky + px, kw, kh);
    rgb(cr, 140, 110, 78);
    cairo_fill(cr);
    cairo_rectangle(cr, kx, ky, kw, kh);
    rgb(cr, 246, 236, 214);
    cairo_fill(cr);

    // The feather: a bold leaf from its tip down to the nib on the key, then the inked nib.
    cairo_move_to(cr, 0.84, 0.12);
    cairo_line_to(cr, 0.8, 0.32);
    cairo_line_to(cr, 0.54, 0.5);
    cairo_line_to(cr, 0.6, 0.22);
    cairo_close_path(cr);
    rgb(cr, 255, 255, 255);
    cairo_fill(cr);
    cairo_move_to(cr, 0.62, 0.42);
    cairo_line_to(cr, 0.48, 0.46);
    cairo_line_to(cr, 0.38, 0.68);
    cairo_close_path(cr);
    rgb(cr, 30, 24, 44);
    cairo_fill(cr);
}

void draw(cairo_t* cr, int size) {
    drawAppIcon(cr, size);
}

bool writePng(const std::string& path, int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    draw(cr, size);
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool writeSvg(const std::string& path) {
    constexpr int kSide = 256;  // the scalable icon's nominal size; the detailed drawing
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), kSide, kSide);
    cairo_t* cr = cairo_create(surface);
    draw(cr, kSide);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool folderFor(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return !ec;
}

}  // namespace

void drawAppIcon(cairo_t* cr, int size) {
    cairo_save(cr);
    cairo_scale(cr, size, size);
    if (size <= kSmallest)
        drawSimple(cr, size);
    else
        drawDetailed(cr);
    cairo_restore(cr);
}

bool writeAppIconPng(const std::string& path, int size, std::string& error) {
    if (!folderFor(std::filesystem::path(path).parent_path()) || !writePng(path, size)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeAppIcons(const std::string& dir, const std::string& name, std::string& error) {
    const std::filesystem::path theme = std::filesystem::path(dir) / "hicolor";
    for (int size : kAppIconSizes) {
        const std::string sized = std::to_string(size) + "x" + std::to_string(size);
        if (!writeAppIconPng((theme / sized / "apps" / (name + ".png")).string(), size, error))
            return false;
    }
    const std::filesystem::path svg = theme / "scalable" / "apps" / (name + ".svg");
    if (!folderFor(svg.parent_path()) || !writeSvg(svg.string())) {
        error = "cannot write " + svg.string();
        return false;
    }
    return true;
}

}  // namespace assetgen
