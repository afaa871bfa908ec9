#pragma once

#include <string>
#include <vector>

namespace engine {

// The writable folder, folder and file helpers, and the search path along which resource
// names ("Common/Box.png") are resolved. Folders inserted at the front win over the
// packaged resources, which is how a downloaded patch overrides a shipped file.
class FileUtils {
public:
    const std::string& writablePath() const { return writablePath_; }
    void setWritablePath(std::string path) { writablePath_ = std::move(path); }

    static bool createDirectory(const std::string& path); // recursive; true if it exists afterwards
    static bool isFileExist(const std::string& path);
    static bool removeFile(const std::string& path);

    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void addSearchPath(const std::string& path, bool front = false);
    // Counts the changes of the search paths, so that whoever remembers where a name was
    // found knows when to look again.
    unsigned searchPathsChanges() const { return searchPathsChanges_; }

    // An absolute path is taken as it is; a relative name is looked for along the search
    // paths in order. Empty when the file is nowhere.
    std::string fullPathForFilename(const std::string& name) const;

private:
    static std::string withSlash(const std::string& path);

    std::string writablePath_;
    std::vector<std::string> searchPaths_;
    unsigned searchPathsChanges_ = 0;
};

// The package's version text ("1.0.0").
const char* packageVersionText();

} // namespace engine
