#pragma once

#include <string>

#include <archive.h>
#include <archive_entry.h>

namespace platform {

// The part of libarchive that unpacking a patch calls, loaded with the first patch rather
// than with the program: it and the libraries it brings (XML, ICU, the compressors) took
// about 1.5 ms of every start-up before the first frame, and most runs unpack nothing.
struct ArchiveLibrary {
#define PORTAL_ARCHIVE_CALLS(X)                                                                                  \
    X(read_new) X(read_free) X(error_string) X(read_support_filter_gzip) X(read_support_format_zip)             \
    X(read_support_format_tar) X(read_open_filename) X(read_next_header) X(read_data) X(read_data_skip)         \
    X(entry_pathname) X(entry_hardlink) X(entry_symlink) X(entry_filetype) X(entry_size_is_set) X(entry_size)
#define PORTAL_ARCHIVE_FIELD(name) decltype(&::archive_##name) name = nullptr;
    PORTAL_ARCHIVE_CALLS(PORTAL_ARCHIVE_FIELD)
#undef PORTAL_ARCHIVE_FIELD
};

// libarchive, loaded the first time this is called and kept; null, with `error` saying
// why, when it cannot be loaded or lacks a call the unpacking makes.
const ArchiveLibrary* loadArchive(std::string* error);

} // namespace platform
