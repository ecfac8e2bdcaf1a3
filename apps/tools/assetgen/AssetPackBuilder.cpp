/*
 * Builds the pack in stages: empties and recreates the output folders, runs pictures and sounds as
 * jobs shared among threads, then copies fonts and paragraphs and, with a preview folder set,
 * writes the sheets. Jobs work on separate manifest entries and meet in thumbnails_, gallery_ and
 * the error output, which mutex_ guards. The last stage reads both collections without the lock,
 * so it has to come after the workers are joined. A failed job is reported and turns the result
 * false, while the remaining jobs still run.
 */
#include "AssetPackBuilder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "AtlasWriter.h"
#include "ContactSheet.h"
#include "Mp3Encoder.h"
#include "ScreenMock.h"
#include "SoundBook.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

bool copyFile(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    return !ec;
}

// Fits the picture into a square of maxSide without enlarging it: with maxSide 240, 480x120 gets
// scale 0.5 and becomes 240x60, while 100x50 keeps its size. Each side is at least one pixel,
// since the height of a 1000x2 picture would otherwise be cut from 0.48 to 0.
SurfacePtr thumbnail(cairo_surface_t* picture, double maxSide) {
    double w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    double scale = std::min(1.0, maxSide / std::max(w, h));
    int tw = std::max(1, static_cast<int>(w * scale)),
        th = std::max(1, static_cast<int>(h * scale));
    SurfacePtr thumb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th),
                     &cairo_surface_destroy);
    cairo_t* cr = cairo_create(thumb.get());
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return thumb;
}

}  // namespace

AssetPackBuilder::AssetPackBuilder(Manifest manifest, Options options)
    : manifest_(std::move(manifest)), options_(std::move(options)) {
    sd_ = options_.outDir + "/sd";
    sounds_ = options_.outDir + "/sounds";
}

// Reports only; the caller has to return or record the failure itself. It takes mutex_, which is
// not recursive, so calling it with that lock held would deadlock.
void AssetPackBuilder::fail(const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::fprintf(stderr, "quill-assetgen: %s\n", message.c_str());
}

bool AssetPackBuilder::prepareFolders() {
    std::error_code ec;
    // Start from empty folders so a picture dropped from the manifest leaves the pack too.
    fs::remove_all(sd_, ec);
    fs::remove_all(sounds_, ec);
    // Makes sd_ itself too, as the parent of the licences folder.
    fs::create_directories(sd_ + "/licences", ec);
    fs::create_directories(sounds_, ec);
    if (!options_.previewDir.empty()) fs::create_directories(options_.previewDir, ec);
    if (ec) fail("cannot create the pack's folders under " + options_.outDir + ": " + ec.message());
    return !ec;
}

// Keeps pictures[i] in step with atlas.frames[i], because the writer, the contact sheet and the
// gallery pair them by index. An unknown kind fails the atlas but its placeholder is still packed,
// whereas a failed write returns before any preview is made.
bool AssetPackBuilder::buildAtlas(const Atlas& atlas) {
    std::vector<SurfacePtr> pictures;
    bool ok = true;
    for (const auto& frame : atlas.frames) {
        bool known = true;
        pictures.push_back(ArtBook::render(frame, known));
        if (!known) {
            fail("no painter for kind '" + frame.kind + "' (" + atlas.name + "/" + frame.name +
                 ")");
            ok = false;
        }
    }
    std::string error;
    if (!AtlasWriter::write(atlas, pictures, sd_, error)) {
        fail(error);
        return false;
    }
    if (!options_.previewDir.empty()) {
        std::vector<ContactSheet::Item> items;
        for (size_t i = 0; i < pictures.size(); ++i) {
            items.push_back({atlas.frames[i].name, pictures[i].get()});
        }
        if (!ContactSheet::write(atlas.name + ".plist", items,
                                 options_.previewDir + "/" + atlas.name + ".png", error)) {
            fail(error);
            ok = false;
        }
        if (atlas.single) {
            // The lock must end with this block, because keep() below takes the same mutex.
            std::lock_guard<std::mutex> lock(mutex_);
            thumbnails_.emplace_back(atlas.name + ".png", thumbnail(pictures[0].get(), 240));
        }
        for (size_t i = 0; i < pictures.size(); ++i) keep(atlas.frames[i].name, pictures[i].get());
    }
    return ok;
}

bool AssetPackBuilder::buildImage(const Entry& image) {
    bool known = true;
    SurfacePtr picture = ArtBook::render(image, known);
    // The placeholder is still saved below, so it can be seen in the pack; returning known at the
    // end is what fails the job.
    if (!known) fail("no painter for kind '" + image.kind + "' (" + image.name + ")");
    std::string path = sd_ + "/" + image.name;
    if (cairo_surface_write_to_png(picture.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        fail("cannot write " + path);
        return false;
    }
    if (!options_.previewDir.empty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        thumbnails_.emplace_back(image.name, thumbnail(picture.get(), 240));
    }
    if (!options_.previewDir.empty()) keep(image.name, picture.get());
    return known;
}

bool AssetPackBuilder::buildSound(const Sound& sound) {
    auto track = SoundBook::make(sound);
    if (!track) {
        fail("unknown sound recipe '" + sound.recipe + "' for " + sound.name);
        return false;
    }
    // The manifest promises effects short enough to overlap and loops long enough not to
    // tire; a recipe that drifts from that fails the build rather than the ear.
    auto kind = sound.params.find("kind");
    std::string promised = kind == sound.params.end() ? "" : kind->second;
    double seconds = track->seconds();
    // An effect must not loop and must stay under 1 s, so exactly 1.0 is refused. A loop must be
    // marked as looping and last 10 to 30 s, both ends included. Any other kind is refused
    // whatever its length.
    bool fits = promised == "effect" ? !track->loops() && seconds < 1.0
                : promised == "loop" ? track->loops() && seconds >= 10 && seconds <= 30
                                     : false;
    if (!fits) {
        fail(sound.name + ": " + std::to_string(seconds) + " s does not fit kind '" + promised +
             "'");
        return false;
    }
    std::string error;
    // Encoding comes after the checks, so a refused sound is never written to the pack.
    if (!Mp3Encoder::write(*track, sounds_ + "/" + sound.name, error)) {
        fail(error);
        return false;
    }
    return true;
}

bool AssetPackBuilder::copyFonts() {
    bool ok = true;
    for (const auto& font : manifest_.fonts) {
        std::string error;
        // The licence is copied only once its font has been. A failure of either is reported and
        // the loop goes on to the next font.
        if (!copyFile(font.source, sd_ + "/" + font.name, error) ||
            !copyFile(fs::path(options_.sourceDir) / "licences" / font.licence,
                      fs::path(sd_) / "licences" / font.licence, error)) {
            fail(error);
            ok = false;
        }
    }
    return ok;
}

bool AssetPackBuilder::copyParagraphs() {
    fs::path paragraphs = fs::path(options_.sourceDir) / "ParagraphText.plist";
    if (!fs::exists(paragraphs)) {
        std::printf("quill-assetgen: %s not there yet; the pack has no paragraphs\n",
                    paragraphs.string().c_str());
        // A missing text counts as success, so the rest of the pack can be built without it; a
        // text that exists but cannot be copied does not.
        return true;
    }
    std::string error;
    if (!copyFile(paragraphs, fs::path(sd_) / "ParagraphText.plist", error)) {
        fail(error);
        return false;
    }
    return true;
}

// Lets a picture outlive the job that drew it. The added cairo reference is given back by the
// map's SurfacePtr, so the pixels are shared, not copied. A name already present keeps its first
// picture and takes no further reference.
void AssetPackBuilder::keep(const std::string& name, cairo_surface_t* picture) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (gallery_.count(name)) return;
    gallery_.emplace(name, SurfacePtr(cairo_surface_reference(picture), &cairo_surface_destroy));
}

bool AssetPackBuilder::writeMockups() {
    std::map<std::string, cairo_surface_t*> pictures;
    // These pointers are borrowed: gallery_ stays the owner and must not change while the mock-ups
    // are drawn.
    for (const auto& [name, picture] : gallery_) pictures[name] = picture.get();
    std::string error;
    if (!ScreenMock(pictures).writeAll(options_.previewDir, error)) {
        fail(error);
        return false;
    }
    return true;
}

bool AssetPackBuilder::writeImageSheet() {
    // Threads add thumbnails in whatever order they finish; sorting by name gives the sheet a
    // steady order.
    std::sort(thumbnails_.begin(), thumbnails_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ContactSheet::Item> items;
    for (const auto& [name, picture] : thumbnails_) items.push_back({name, picture.get()});
    std::string error;
    if (!ContactSheet::write("plain images", items, options_.previewDir + "/images.png", error)) {
        fail(error);
        return false;
    }
    return true;
}

// Workers draw indexes from one shared counter, so each job runs once and whichever thread is free
// takes the next. With 3 jobs, a worker that draws index 3 stops. A failed job clears ok without
// halting the others.
bool AssetPackBuilder::runJobs(const std::vector<std::function<bool()>>& jobs) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            if (!jobs[i]()) ok = false;
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 threads means 3 in the pool, and 1 or
    // less means none.
    for (int t = 1; t < options_.threads; ++t) pool.emplace_back(worker);
    worker();
    // Workers refer to jobs, next and ok, so all must have ended before this function returns.
    for (auto& thread : pool) thread.join();
    return ok;
}

bool AssetPackBuilder::run() {
    if (!prepareFolders()) return false;
    // The slow jobs (long themes, big atlases) first, so threads finish together.
    std::vector<std::function<bool()>> jobs;
    // The jobs hold references into manifest_, which must stay unchanged until runJobs() returns.
    for (const auto& sound : manifest_.sounds)
        jobs.push_back([this, &sound] { return buildSound(sound); });
    for (const auto& atlas : manifest_.atlases)
        jobs.push_back([this, &atlas] { return buildAtlas(atlas); });
    for (const auto& image : manifest_.images)
        jobs.push_back([this, &image] { return buildImage(image); });
    bool ok = runJobs(jobs);
    // The call stands to the left of && so that it runs even after an earlier failure; the same
    // holds for the next step.
    ok = copyFonts() && ok;
    ok = copyParagraphs() && ok;
    // The mock-ups are skipped when the image sheet fails.
    if (!options_.previewDir.empty()) ok = writeImageSheet() && writeMockups() && ok;
    return ok;
}

}  // namespace assetgen
