#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Finds assets through an ordered list of search paths under a resource root, and owns the
/// writable directory where the settings store and the database live.
class FileUtils {
public:
    static FileUtils* getInstance();

    /// Folder that relative search paths are resolved against (the asset pack's root).
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    /// Replaces the search paths; relative entries are taken under the resource root.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path);  // appends at the end
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// First existing match of `name` across the search paths (then the resource root itself);
    /// an absolute path is returned as given when it exists. "" when nothing matches.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    /// The XDG base folder `variable` (XDG_DATA_HOME, XDG_STATE_HOME...) names; empty when it
    /// is unset, empty or relative, which the XDG Base Directory rules say to ignore.
    static std::string xdgHome(const char* variable);

    /// Whole file by name or path; empty when it cannot be read.
    std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    /// $XDG_DATA_HOME/quillmoor/, else ~/.local/share/quillmoor/, created on demand; ends in '/'.
    /// A relative $XDG_DATA_HOME counts as unset (xdgHome).
    std::string getWritablePath() const;
    /// Tests and the replay tool point the writable directory elsewhere ("" restores the default).
    void setWritablePath(const std::string& path);

    /// Everything the setters above have set, as they hold it, so it can be put back exactly
    /// (engine::testing::ScopedFileUtils).
    struct Settings {
        std::string resourceRoot;
        std::vector<std::string> searchPaths;
        std::string writablePath;  // "" = the default
    };
    Settings getSettings() const { return {resourceRoot_, searchPaths_, writablePath_}; }
    void restoreSettings(const Settings& settings);

private:
    std::string resourceRoot_ = ".";
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace engine
