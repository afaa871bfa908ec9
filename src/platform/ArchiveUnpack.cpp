#include "platform/ArchiveUnpack.h"

#include "platform/ArchiveLibrary.h"
#include "platform/AtomicFile.h"


#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Only once the library is loaded: an archive of it is open.
const ArchiveLibrary& lib() { return *loadArchive(nullptr); }

struct ArchiveCloser {
    void operator()(archive* a) const { lib().read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveCloser>;

std::string reasonOf(archive* a) {
    const char* text = lib().error_string(a);
    return text ? text : "damaged archive";
}

ArchivePtr openArchive(const std::string& path, std::string& error) {
    if (!loadArchive(&error)) return nullptr;
    ArchivePtr a(lib().read_new());
    if (!a) {
        error = "cannot read archives";
        return nullptr;
    }
    // Only the formats a patch comes in: fewer readers, less to attack.
    lib().read_support_filter_gzip(a.get());
    lib().read_support_format_zip(a.get());
    lib().read_support_format_tar(a.get());
    // The reader can fail without a reason (a gzip stream cut inside its trailer does).
    if (lib().read_open_filename(a.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
        error = "not an archive: " + reasonOf(a.get());
        return nullptr;
    }
    return a;
}

// The entry's name as folder components below the target folder, or a reason to refuse
// it. "./" and empty components are dropped; nothing may climb out or start at the root.
bool relativeComponents(const char* name, std::vector<std::string>& parts, std::string& error) {
    parts.clear();
    if (!name || !*name) return error = "an entry without a name", false;
    const std::string text = name;
    if (text.front() == '/') return error = "an absolute name: " + text, false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        if (part == "..") return error = "a name that climbs out of the folder: " + text, false;
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return true;
}

enum class EntryKind { File, Folder, Root };

// What the entry is and where it goes, or a reason to refuse the whole archive.
bool checkEntry(archive_entry* entry, std::vector<std::string>& parts, EntryKind& kind, std::string& error) {
    const char* name = lib().entry_pathname(entry);
    const std::string shown = name ? name : "";
    if (lib().entry_hardlink(entry) || lib().entry_symlink(entry))
        return error = "a link: " + shown, false;
    const auto type = lib().entry_filetype(entry);
    if (type == AE_IFREG)
        kind = EntryKind::File;
    else if (type == AE_IFDIR)
        kind = EntryKind::Folder;
    else
        return error = "not a plain file or folder: " + shown, false;
    if (!relativeComponents(name, parts, error)) return false;
    if (parts.empty()) {
        if (kind == EntryKind::File) return error = "a file without a name: " + shown, false;
        kind = EntryKind::Root;
    }
    return true;
}

// The first pass: every entry is looked at and its data skipped, so that a hostile or
// damaged archive is refused before a single file is written.
bool checkArchive(const std::string& path, const UnpackLimits& limits, std::string& error) {
    ArchivePtr a = openArchive(path, error);
    if (!a) return false;
    std::size_t entries = 0;
    std::uint64_t declared = 0;
    std::vector<std::string> parts;
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = lib().read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) return error = reasonOf(a.get()), false;
        if (++entries > limits.maxEntries)
            return error = "more than " + std::to_string(limits.maxEntries) + " entries", false;
        EntryKind kind;
        if (!checkEntry(entry, parts, kind, error)) return false;
        if (lib().entry_size_is_set(entry) && lib().entry_size(entry) > 0) {
            declared += static_cast<std::uint64_t>(lib().entry_size(entry));
            if (declared > limits.maxBytes)
                return error = "more than " + std::to_string(limits.maxBytes) + " bytes unpacked", false;
        }
        if (lib().read_data_skip(a.get()) < ARCHIVE_WARN) return error = reasonOf(a.get()), false;
    }
    if (entries == 0) return error = "an empty archive", false;
    return true;
}

// Makes each folder along `parts` (all of them, or all but the last) below `folder`;
// anything other than a real folder in the way (a file, a link) is refused.
bool makeFolders(const std::string& folder, const std::vector<std::string>& parts, std::size_t count,
                 std::string& path, std::string& error) {
    path = folder;
    for (std::size_t i = 0; i < count; ++i) {
        path += "/" + parts[i];
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return error = "something other than a folder at " + path, false;
            continue;
        }
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
            return error = "cannot make " + path + ": " + std::strerror(errno), false;
    }
    return true;
}

bool writeFile(archive* a, const std::string& path, std::uint64_t& written, const UnpackLimits& limits,
               std::string& error) {
    // O_NOFOLLOW: a link planted where the file goes is refused, never written through.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return error = "cannot write " + path + ": " + std::strerror(errno), false;
    std::vector<char> buffer(64 * 1024);
    bool ok = true;
    for (;;) {
        const la_ssize_t n = lib().read_data(a, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            error = reasonOf(a);
            ok = false;
            break;
        }
        written += static_cast<std::uint64_t>(n);
        // Counted again here: an entry may hold more than its header announced.
        if (written > limits.maxBytes) {
            error = "more than " + std::to_string(limits.maxBytes) + " bytes unpacked";
            ok = false;
            break;
        }
        if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n))) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            ok = false;
            break;
        }
    }
    if (::close(fd) != 0 && ok) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ok = false;
    }
    return ok;
}

} // namespace

bool unpackArchive(const std::string& archivePath, const std::string& folder, const UnpackLimits& limits,
                   std::string* errorOut) {
    std::string error;
    auto failed = [&] {
        if (errorOut) *errorOut = error;
        return false;
    };
    if (!checkArchive(archivePath, limits, error)) return failed();

    ArchivePtr a = openArchive(archivePath, error);
    if (!a) return failed();
    std::uint64_t written = 0;
    std::vector<std::string> parts;
    std::string path;
    for (;;) {
        archive_entry* entry = nullptr;
        const int r = lib().read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) {
            error = reasonOf(a.get());
            return failed();
        }
        EntryKind kind;
        if (!checkEntry(entry, parts, kind, error)) return failed();
        if (kind == EntryKind::Root) continue;
        const std::size_t folders = kind == EntryKind::Folder ? parts.size() : parts.size() - 1;
        if (!makeFolders(folder, parts, folders, path, error)) return failed();
        if (kind == EntryKind::File && !writeFile(a.get(), path + "/" + parts.back(), written, limits, error))
            return failed();
    }
    return true;
}

} // namespace platform
