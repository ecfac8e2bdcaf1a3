// docs_screens_compare: the docs' screenshots against the ones the tests just made.
//
//     docs_screens_compare MANIFEST DOCS RUNS SHOTS OUT
//
// MANIFEST is tests/docs/screens.txt, DOCS the docs/screens folder, RUNS the replay tests' run
// folders, SHOTS the folders the test binaries drew into, OUT where a difference is saved
// (OUT/NAME/committed.png, made.png, difference.png). Exit 0 when every picture matches within
// the tolerance, 1 when one differs or is missing, 77 (skipped) when the installed font
// packages are not the versions DOCS/fonts.txt records. With QUILL_UPDATE_SCREENS=1 it copies
// the made pictures that differ (or are new) over DOCS and writes DOCS/fonts.txt instead.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/ImageCodec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSkipped = 77;
// Largest difference in any channel, out of 255, that still counts as the same pixel: enough
// for the rounding of another compiler's or sanitizer's build, far below any change of layout.
constexpr int kTolerance = 8;

struct Entry {
    std::string picture;
    std::string source;  // replay.NAME, BINARY:FILTER or by-hand
    std::string file;
    int mask[4] = {0, 0, 0, 0};
};

struct Manifest {
    std::vector<std::string> packages;
    std::vector<Entry> entries;
};

bool readManifest(const std::string& path, Manifest& out) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "packages") {
            for (std::string p; words >> p;) out.packages.push_back(p);
            continue;
        }
        Entry e;
        e.picture = first;
        words >> e.source;
        std::getline(words >> std::ws, e.file);
        if (const auto at = e.file.find(" mask "); at != std::string::npos) {
            std::istringstream(e.file.substr(at + 6)) >> e.mask[0] >> e.mask[1] >> e.mask[2] >>
                e.mask[3];
            e.file.erase(at);
        }
        while (!e.file.empty() && e.file.back() == ' ') e.file.pop_back();
        out.entries.push_back(e);
    }
    return true;
}

// "PACKAGE VERSION" a line, in the manifest's order; empty when dpkg-query cannot say.
std::string installedVersions(const std::vector<std::string>& packages) {
    std::string command = "dpkg-query -W -f='${Package} ${Version}\\n'";
    for (const auto& p : packages) command += " " + p;
    command += " 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        if (pclose(pipe) != 0) return {};
    }
    // dpkg-query lists in its own order: put them in the manifest's.
    std::string ordered;
    for (const auto& p : packages) {
        const auto at = ("\n" + text).find("\n" + p + " ");
        if (at == std::string::npos) return {};
        ordered += text.substr(at, text.find('\n', at) - at) + "\n";
    }
    return ordered;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool load(const fs::path& path, engine::Image& out) {
    const std::string bytes = readText(path);
    return !bytes.empty() &&
           engine::decodeImage({bytes.begin(), bytes.end()}, out, path.filename().string());
}

fs::path madePath(const Entry& e, const fs::path& runs, const fs::path& shots) {
    if (e.source.rfind("replay.", 0) == 0) return runs / e.source / "out" / e.file;
    return shots / e.source.substr(0, e.source.find(':')) / e.file;
}

bool masked(const Entry& e, int x, int y) {
    return x >= e.mask[0] && x < e.mask[0] + e.mask[2] && y >= e.mask[1] &&
           y < e.mask[1] + e.mask[3];
}

// Pixels further apart than the tolerance; `difference` shows them red over the committed
// picture, faded.
long countDifferent(const Entry& e, const engine::Image& a, const engine::Image& b,
                    engine::Image& difference) {
    difference = a;
    long different = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = (std::size_t(y) * a.width + x) * 4;
            int most = 0;
            for (int c = 0; c < 4; ++c)
                most = std::max(most, std::abs(a.rgba[i + c] - b.rgba[i + c]));
            std::uint8_t* d = &difference.rgba[i];
            const bool counted = most > kTolerance && !masked(e, x, y);
            different += counted;
            for (int c = 0; c < 3; ++c) d[c] = counted ? (c == 0 ? 255 : 0) : 128 + d[c] / 4;
            d[3] = 255;
        }
    return different;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: docs_screens_compare MANIFEST DOCS RUNS SHOTS OUT\n");
        return 2;
    }
    Manifest manifest;
    if (!readManifest(argv[1], manifest)) {
        std::fprintf(stderr, "docs_screens_compare: cannot read %s\n", argv[1]);
        return 1;
    }
    const fs::path docs = argv[2], runs = argv[3], shots = argv[4], out = argv[5];
    const char* update = std::getenv("QUILL_UPDATE_SCREENS");
    const bool updating = update && *update && std::string(update) != "0";

    const std::string versions = installedVersions(manifest.packages);
    if (versions.empty()) {
        std::printf("skipped: dpkg-query cannot tell the versions of the font packages\n");
        return updating ? 1 : kSkipped;
    }
    const fs::path versionsFile = docs / "fonts.txt";
    if (!updating && !fs::exists(versionsFile)) {
        std::printf("%s is missing: scripts/update-screens.sh writes it with the pictures\n",
                    versionsFile.c_str());
        return 1;
    }
    if (!updating && readText(versionsFile) != versions) {
        std::printf(
            "skipped: the pictures were drawn with other font packages than these.\n"
            "recorded (%s):\n%sinstalled:\n%s",
            versionsFile.c_str(), readText(versionsFile).c_str(), versions.c_str());
        return kSkipped;
    }

    int failures = 0;
    std::vector<std::string> listed;
    for (const Entry& e : manifest.entries) {
        listed.push_back(e.picture);
        if (e.source == "by-hand") continue;
        const fs::path committed = docs / e.picture, made = madePath(e, runs, shots);
        if (!fs::exists(made)) {
            std::printf("%s: %s made no %s (did that test pass?)\n", e.picture.c_str(),
                        e.source.c_str(), made.c_str());
            ++failures;
            continue;
        }
        engine::Image a, b, difference;
        const bool readable = load(committed, a) && load(made, b);
        long different = -1;
        if (readable && a.width == b.width && a.height == b.height)
            different = countDifferent(e, a, b, difference);
        if (updating) {
            // A picture that still matches is left as it is, so only real changes show in git.
            if (different == 0) continue;
            std::error_code ec;
            fs::copy_file(made, committed, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                std::printf("%s: cannot copy %s: %s\n", e.picture.c_str(), made.c_str(),
                            ec.message().c_str());
                ++failures;
            }
            continue;
        }
        if (!readable) {
            std::printf("%s: cannot read %s or %s\n", e.picture.c_str(), committed.c_str(),
                        made.c_str());
            ++failures;
            continue;
        }
        if (different == 0) continue;
        ++failures;
        const fs::path saved = out / fs::path(e.picture).stem();
        fs::create_directories(saved);
        fs::copy_file(committed, saved / "committed.png", fs::copy_options::overwrite_existing);
        fs::copy_file(made, saved / "made.png", fs::copy_options::overwrite_existing);
        if (different > 0) {
            engine::writePng(difference, (saved / "difference.png").string());
            std::printf("%s: %ld pixels differ from %s by more than %d; see %s\n",
                        e.picture.c_str(), different, made.c_str(), kTolerance, saved.c_str());
        } else {
            std::printf("%s: %dx%d, but %s is %dx%d; see %s\n", e.picture.c_str(), a.width,
                        a.height, made.c_str(), b.width, b.height, saved.c_str());
        }
    }
    for (const auto& file : fs::directory_iterator(docs)) {
        const std::string name = file.path().filename().string();
        if (file.path().extension() == ".png" &&
            std::find(listed.begin(), listed.end(), name) == listed.end()) {
            std::printf("%s: not in %s; say there which test makes it\n", name.c_str(), argv[1]);
            ++failures;
        }
    }
    if (updating) {
        std::ofstream(versionsFile, std::ios::binary) << versions;
        std::printf("updated the pictures and %s\n", versionsFile.c_str());
    } else if (failures == 0) {
        std::printf("%zu pictures match what the tests draw\n", manifest.entries.size());
    }
    return failures == 0 ? 0 : 1;
}
