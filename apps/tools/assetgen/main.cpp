// quill-assetgen: draws, synthesises and writes Quillmoor's placeholder asset pack.
//
//   quill-assetgen --manifest assets/manifest.txt --source assets --out BUILD/assets
//                  [--preview DIR] [--threads N]
//   quill-assetgen --icons DIR NAME   only the desktop icons NAME.png (hicolor theme layout)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "AppIcon.h"
#include "AssetPackBuilder.h"
#include "Manifest.h"

namespace {

// Returns the exit status as well as printing, so main can return the call directly: 2 marks a bad
// command line, 1 a run that failed.
int usage() {
    std::fprintf(stderr,
                 "usage: quill-assetgen --manifest FILE --source DIR --out DIR "
                 "[--preview DIR] [--threads N]\n"
                 "       quill-assetgen --icons DIR NAME\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before the pair loop because this form has two values after its flag. With any other
    // argument count, a leading --icons reaches the loop or the parity check and ends in usage().
    if (argc == 4 && std::strcmp(argv[1], "--icons") == 0) {
        std::string error;
        if (assetgen::writeAppIcons(argv[2], argv[3], error)) return 0;
        std::fprintf(stderr, "quill-assetgen: %s\n", error.c_str());
        return 1;
    }
    std::string manifestPath;
    assetgen::AssetPackBuilder::Options options;
    // hardware_concurrency() may return 0 when the count is unknown, so 0 becomes 1, while 16
    // becomes 4. An explicit --threads is not held to 4.
    options.threads =
        static_cast<int>(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
    // Arguments are taken as flag and value pairs. The bound keeps argv[i + 1] valid, so a last
    // flag without a value is passed over here and caught by the parity check below.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--manifest") {
            manifestPath = value;
        } else if (flag == "--source") {
            options.sourceDir = value;
        } else if (flag == "--out") {
            options.outDir = value;
        } else if (flag == "--preview") {
            options.previewDir = value;
        } else if (flag == "--threads") {
            // atoi gives 0 for text that is not a number, which then becomes one thread.
            options.threads = std::max(1, std::atoi(value.c_str()));
        } else {
            return usage();
        }
    }
    // The program name plus whole pairs makes argc odd, such as 7 for the three required options,
    // so an even count means a value is missing.
    if (argc % 2 == 0 || manifestPath.empty() || options.sourceDir.empty() ||
        options.outDir.empty()) {
        return usage();
    }
    assetgen::Manifest manifest;
    std::string error;
    if (!assetgen::Manifest::load(manifestPath, manifest, error)) {
        std::fprintf(stderr, "quill-assetgen: %s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }
    auto started = std::chrono::steady_clock::now();
    bool ok = assetgen::AssetPackBuilder(manifest, options).run();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // These totals come from the manifest, so they count what was asked for even when run()
    // reported errors.
    size_t frames = 0;
    for (const auto& atlas : manifest.atlases) frames += atlas.frames.size();
    std::printf(
        "quill-assetgen: %zu atlases (%zu frames), %zu images, %zu fonts, %zu sounds "
        "in %.1f s on %d thread(s)%s\n",
        manifest.atlases.size(), frames, manifest.images.size(), manifest.fonts.size(),
        manifest.sounds.size(), seconds, options.threads, ok ? "" : " - with errors");
    return ok ? 0 : 1;
}
