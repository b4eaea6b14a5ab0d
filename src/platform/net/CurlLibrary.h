#pragma once
// libcurl, opened when the first HTTP client is made rather than linked: with its two dozen
// libraries of TLS, Kerberos and LDAP it would add several milliseconds of dynamic linking to
// every start, also to plays and checks that never go online.
#define CURL_DISABLE_TYPECHECK  // the calls go through the pointers below, not the macros
#include <curl/curl.h>

#include <string>

namespace sl {

struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_cleanup) multi_cleanup;

    // Opened and initialised on first use (once for the process); null when it cannot be.
    static const CurlLibrary* get();
    // Why get() gives null.
    static const std::string& failure();
};

}  // namespace sl
