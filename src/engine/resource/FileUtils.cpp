#include "engine/resource/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string withTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string defaultWritableDir() {
    if (const std::string xdg = FileUtils::xdgHome("XDG_DATA_HOME"); !xdg.empty())
        return withTrailingSlash(xdg) + "quillmoor/";
    const char* home = std::getenv("HOME");
    // Without a home the working directory is the only place we can count on.
    if (!home || !*home) return "./quillmoor/";
    return withTrailingSlash(home) + ".local/share/quillmoor/";
}

}  // namespace

std::string FileUtils::xdgHome(const char* variable) {
    // A relative one would move with the working folder, and progress with it.
    const char* value = std::getenv(variable);
    return value && value[0] == '/' ? value : "";
}

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = [] {
        auto* f = new FileUtils();
        // The asset pack may live anywhere; the launcher or test runner says where.
        if (const char* root = std::getenv("QUILL_ASSET_ROOT"); root && *root)
            f->setResourceRoot(root);
        return f;
    }();
    return instance;
}

void FileUtils::setResourceRoot(const std::string& root) {
    // Kept absolute: a path found here is handed back to these lookups (to read it), and a
    // relative one would be taken as relative to the root a second time.
    std::error_code ec;
    const fs::path absolute = fs::absolute(root.empty() ? fs::path(".") : fs::path(root), ec);
    resourceRoot_ = ec ? (root.empty() ? "." : root) : absolute.lexically_normal().string();
}

void FileUtils::restoreSettings(const Settings& settings) {
    // Taken as held, not through the setters: the root was made absolute when it was first set.
    resourceRoot_ = settings.resourceRoot;
    searchPaths_ = settings.searchPaths;
    writablePath_ = settings.writablePath;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    const fs::path asGiven(name);
    // Normal form like every path found below, so one file is one texture cache key.
    if (asGiven.is_absolute())
        return isRegularFile(asGiven) ? asGiven.lexically_normal().string() : "";

    const fs::path root(resourceRoot_);
    for (const auto& dir : searchPaths_) {
        const fs::path base = fs::path(dir).is_absolute() ? fs::path(dir) : root / dir;
        const fs::path candidate = base / asGiven;
        if (isRegularFile(candidate)) return candidate.lexically_normal().string();
    }
    const fs::path atRoot = root / asGiven;
    if (isRegularFile(atRoot)) return atRoot.lexically_normal().string();
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    // Read in one go into a buffer of the file's size: no growing copies of a large atlas.
    const std::streamoff size = in.tellg();
    if (size < 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    bytes.resize(static_cast<std::size_t>(in.gcount()));  // a file cut short meanwhile
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const auto bytes = getDataFromFile(name);
    return std::string(bytes.begin(), bytes.end());
}

std::string FileUtils::getWritablePath() const {
    const std::string dir = writablePath_.empty() ? defaultWritableDir() : writablePath_;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
        log("FileUtils: cannot create writable directory '%s': %s", dir.c_str(),
            ec.message().c_str());
    return dir;
}

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = path.empty() ? "" : withTrailingSlash(path);
}

}  // namespace engine
