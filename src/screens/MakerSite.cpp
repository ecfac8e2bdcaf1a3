/*
 * Reads the site address from the settings and lets a check of its prefix and bytes decide between
 * it and the built-in default.
 */
#include "screens/MakerSite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/service/SettingsStore.h"

namespace quill {

namespace {

bool isWebAddress(const std::string& url) {
    std::size_t rest = 0;
    if (url.starts_with("https://"))
        rest = 8;
    else if (url.starts_with("http://"))
        rest = 7;
    else
        return false;
    return url.size() > rest && std::none_of(url.begin(), url.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte <= 0x20 || byte == 0x7f;
           });
}

}  // namespace

std::string makerSite() {
    const std::string stored =
        engine::SettingsStore::getInstance()->getStringForKey(kMakerSiteKey, kDefaultMakerSite);
    if (isWebAddress(stored)) return stored;
    engine::log("KXAboutUs: the stored maker's site \"%s\" is not a web address; opening %s",
                stored.c_str(), kDefaultMakerSite);
    return kDefaultMakerSite;
}

}  // namespace quill
