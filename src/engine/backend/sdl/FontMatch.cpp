#include "engine/backend/sdl/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace engine::fontmatch {

namespace {

// The best match for `pattern` (taken over); `accept` vets the match before its file is kept.
template <typename Accept>
std::string matchFile(FcPattern* pattern, Accept accept) {
    std::string path;
    if (!pattern) return path;
    // A configuration of its own each time: one kept for the process is never freed whole,
    // which LeakSanitizer reports, and the lookups are few (each font once, each character
    // no fallback has once per rasterizer).
    FcConfig* cfg = FcInitLoadConfigAndFonts();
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
        FcConfigDestroy(cfg);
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
