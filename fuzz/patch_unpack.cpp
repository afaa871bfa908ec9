// Patch archives, as the update unpacks them: straight into a folder, and into the
// versioned patch folder as one step that keeps the folder as it was when it fails.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "platform/ArchiveUnpack.h"
#include "update/PatchFolder.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "patch_unpack: %s\n", why.c_str());
    std::abort();
}

// Small limits, so that each input stays quick; the checks are the same at any size.
platform::UnpackLimits limits() {
    platform::UnpackLimits l;
    l.maxEntries = 256;
    l.maxBytes = 4u << 20;
    return l;
}

const fs::path& workFolder() {
    static const fs::path folder = [] {
        std::string f = (fs::temp_directory_path() / "portal-fuzz-unpack-XXXXXX").string();
        if (!mkdtemp(f.data())) fail("cannot make a work folder");
        std::atexit([] { fs::remove_all(workFolder()); });
        return fs::path(f);
    }();
    return folder;
}

// Every entry below `folder` by relative name: a file's bytes, "<dir>" for a folder, and
// anything else (a link, a device) named as such.
std::map<std::string, std::string> contents(const fs::path& folder) {
    std::map<std::string, std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = fs::relative(it->path(), folder).string();
        const auto status = it->symlink_status();
        if (fs::is_symlink(status)) found[name] = "<link>";
        else if (fs::is_directory(status)) found[name] = "<dir>";
        else if (fs::is_regular_file(status)) {
            std::ifstream in(it->path(), std::ios::binary);
            found[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        } else found[name] = "<special>";
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& work = workFolder();
    for (const auto& entry : fs::directory_iterator(work)) fs::remove_all(entry.path());
    const fs::path archive = work / "patch.archive";
    std::ofstream(archive, std::ios::binary) << std::string(reinterpret_cast<const char*>(data), size);

    // Straight into a folder: only plain files and folders, within the limits, inside it.
    const fs::path folder = work / "into" / "folder";
    fs::create_directories(folder);
    std::string error;
    const bool unpacked = platform::unpackArchive(archive.string(), folder.string(), limits(), &error);
    if (!unpacked && error.empty()) fail("refused without a reason");
    const auto beside = contents(work / "into");
    std::uint64_t bytes = 0;
    for (const auto& [name, what] : beside) {
        if (name != "folder" && name.rfind("folder/", 0) != 0) fail("wrote " + name + " outside its folder");
        if (what == "<link>" || what == "<special>") fail("made " + what + " " + name);
        if (what != "<dir>") bytes += what.size();
    }
    if (beside.size() > limits().maxEntries + 1 || bytes > limits().maxBytes)
        fail("unpacked " + std::to_string(beside.size()) + " entries of " + std::to_string(bytes) + " bytes");

    // Into the patch folder: a patch that fails leaves what was there exactly as it was.
    const fs::path patch = work / "1.0";
    fs::create_directories(patch / "Common");
    std::ofstream(patch / "Common" / "kept.png", std::ios::binary) << "from an earlier patch";
    std::ofstream(patch / "version", std::ios::binary) << "1.0.0\n";
    const auto before = contents(patch);
    if (!applyPatch(archive.string(), patch.string(), limits(), &error)) {
        if (contents(patch) != before) fail("a patch that failed (" + error + ") changed the patch folder");
    } else {
        const auto after = contents(patch);
        for (const auto& [name, what] : after)
            if (what == "<link>" || what == "<special>") fail("the patch made " + what + " " + name);
        if (!after.count("Common/kept.png")) fail("a patch lost an earlier patch's file");
    }
    for (const auto& entry : fs::directory_iterator(work))
        if (entry.path() != archive && entry.path() != work / "into" && entry.path() != patch)
            fail("left " + entry.path().filename().string() + " beside the patch folder");
    return 0;
}
