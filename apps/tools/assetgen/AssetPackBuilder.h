#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ArtBook.h"
#include "Manifest.h"

namespace assetgen {

/// Writes the whole pack the manifest describes:
///   OUT/sd/      atlases (.png + .plist), plain images, the two fonts, ParagraphText.plist
///   OUT/sd/licences/  the fonts' licences
///   OUT/sounds/  the MP3s
/// and, when asked, contact sheets of every atlas and of the plain images.
class AssetPackBuilder {
public:
    struct Options {
        std::string sourceDir;   // assets/ of the source tree (paragraphs, licences)
        std::string outDir;      // the pack's root
        std::string previewDir;  // empty: no contact sheets
        int threads = 1;
    };

    AssetPackBuilder(Manifest manifest, Options options);

    /// Builds everything; false when any item failed (each failure is printed).
    bool run();

private:
    bool prepareFolders();
    bool buildAtlas(const Atlas& atlas);
    bool buildImage(const Entry& image);
    bool buildSound(const Sound& sound);
    bool copyFonts();
    bool copyParagraphs();
    bool writeImageSheet();
    bool writeMockups();
    void fail(const std::string& message);
    /// Runs `jobs` on up to `threads` worker threads; false when any job failed.
    bool runJobs(const std::vector<std::function<bool()>>& jobs);

    Manifest manifest_;
    Options options_;
    std::string sd_, sounds_;
    std::mutex mutex_;
    std::vector<std::pair<std::string, SurfacePtr>> thumbnails_;
    std::map<std::string, SurfacePtr> gallery_;  // every picture by name, for the mock-ups
    void keep(const std::string& name, cairo_surface_t* picture);
};

}  // namespace assetgen
