#include "engine/backend/sdl/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <mutex>

namespace engine::fontmatch {

namespace {

// One configuration for the process: loading it scans the font folders, which is slow.
FcConfig* config() {
    static FcConfig* const loaded = FcInitLoadConfigAndFonts();
    return loaded;
}

std::mutex& configMutex() {
    static std::mutex m;
    return m;
}

// The best match for `pattern` (taken over); `accept` vets the match before its file is kept.
template <typename Accept>
std::string matchFile(FcPattern* pattern, Accept accept) {
    std::string path;
    if (!pattern) return path;
    std::lock_guard<std::mutex> lock(configMutex());
    FcConfig* cfg = config();
    if (cfg) {
        FcConfigSubstitute(cfg, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(cfg, pattern, &result)) {
            FcChar8* file = nullptr;
            if (accept(match) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                file)
                path = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
    }
    FcPatternDestroy(pattern);
    return path;
}

FcPattern* familyPattern(const char* family) {
    return FcNameParse(reinterpret_cast<const FcChar8*>(family));
}

}  // namespace

std::string nearestFile(const char* family) {
    return matchFile(familyPattern(family), [](FcPattern*) { return true; });
}

std::string installedFile(const char* family) {
    // A pattern may carry a style after the family ("Liberation Serif:bold").
    const std::string name(family, std::strcspn(family, ":"));
    return matchFile(familyPattern(family), [&name](FcPattern* match) {
        FcChar8* found = nullptr;
        return FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch && found &&
               FcStrCmpIgnoreCase(found, reinterpret_cast<const FcChar8*>(name.c_str())) == 0;
    });
}

std::string fileCovering(std::uint32_t codepoint) {
    FcPattern* pattern = familyPattern("sans-serif");
    if (!pattern) return {};
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, codepoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    // The match is only the nearest font: it must really have the character.
    return matchFile(pattern, [codepoint](FcPattern* match) {
        FcCharSet* has = nullptr;
        return FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && has &&
               FcCharSetHasChar(has, codepoint);
    });
}

}  // namespace engine::fontmatch
