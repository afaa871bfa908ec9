#pragma once

#include <string>

#include <curl/curl.h>

namespace platform {

// The part of libcurl the HTTP client calls, loaded with the first request rather than with
// the program: libcurl and the libraries it brings (TLS, Kerberos, LDAP, SSH, IDN) took
// about 4 ms of every start-up before the first frame, which needs none of them.
struct CurlLibrary {
#define PORTAL_CURL_CALLS(X)                                                                                     \
    X(global_init) X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform)     \
    X(multi_poll) X(multi_info_read) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror) \
    X(url) X(url_set) X(url_get) X(url_cleanup) X(free)
#define PORTAL_CURL_FIELD(name) decltype(&::curl_##name) name = nullptr;
    PORTAL_CURL_CALLS(PORTAL_CURL_FIELD)
#undef PORTAL_CURL_FIELD
};

// libcurl, loaded and initialised the first time this is called and kept; null, with
// `error` saying why, when it cannot be loaded or lacks a call the client makes.
const CurlLibrary* loadCurl(std::string* error);

} // namespace platform
