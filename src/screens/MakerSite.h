#pragma once

#include <string>

namespace quill {

/// Settings key of the maker's web site, which the about screen's logo opens. Unset, the
/// default below is used; a player or a build can point it elsewhere.
inline constexpr const char* kMakerSiteKey = "MAKER_SITE";
/// The maker's web site unless the settings say otherwise.
inline constexpr const char* kDefaultMakerSite = "https://quillmoor.example.com/";

/// The address to open: the stored one when it is a plain web address (http or https, no
/// spaces or control characters), else the default, with one log line saying why. The
/// stored text goes to the system's URL handler, so nothing else is let through.
std::string makerSite();

}  // namespace quill
