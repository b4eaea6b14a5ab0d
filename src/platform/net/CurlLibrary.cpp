/*
 * Loads libcurl at run time and fills a table of pointers to its functions. get() and failure()
 * both read one static result, so whichever is called first does the loading, and a failure is
 * kept just as a success is: nothing is tried again.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

namespace sl {
namespace {

// F is deduced from the field passed in, so the untyped address from dlsym gets the signature
// curl's own header declares.
template <class F>
bool bind(void* library, const char* name, F& into) {
    into = reinterpret_cast<F>(dlsym(library, name));
    return into != nullptr;
}

struct Opened {
    CurlLibrary api{};
    bool ok = false;
    std::string why;
};

Opened load() {
    Opened o;
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // Reading dlerror() also clears it, so it is read once and kept; it may be null, hence the
        // fallback text.
        const char* error = dlerror();
        o.why = error ? error : "libcurl.so.4 cannot be opened";
        return o;
    }
    CurlLibrary& c = o.api;
    // The chain stops at the first name not found and leaves the later pointers null. `ok` then
    // stays false, so get() never hands out a half-filled table.
    const bool all = bind(library, "curl_global_init", c.global_init) &&
                     bind(library, "curl_easy_init", c.easy_init) &&
                     bind(library, "curl_easy_setopt", c.easy_setopt) &&
                     bind(library, "curl_easy_getinfo", c.easy_getinfo) &&
                     bind(library, "curl_easy_strerror", c.easy_strerror) &&
                     bind(library, "curl_easy_cleanup", c.easy_cleanup) &&
                     bind(library, "curl_slist_append", c.slist_append) &&
                     bind(library, "curl_slist_free_all", c.slist_free_all) &&
                     bind(library, "curl_multi_init", c.multi_init) &&
                     bind(library, "curl_multi_add_handle", c.multi_add_handle) &&
                     bind(library, "curl_multi_remove_handle", c.multi_remove_handle) &&
                     bind(library, "curl_multi_perform", c.multi_perform) &&
                     bind(library, "curl_multi_poll", c.multi_poll) &&
                     bind(library, "curl_multi_wakeup", c.multi_wakeup) &&
                     bind(library, "curl_multi_info_read", c.multi_info_read) &&
                     bind(library, "curl_multi_cleanup", c.multi_cleanup);
    // The library stays loaded for the rest of the process, like a linked one.
    if (!all)
        o.why = "libcurl.so.4 lacks the functions needed (it is older than 7.68)";
    else if (c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        o.why = "curl could not start";
    else
        o.ok = true;
    return o;
}

const Opened& opened() {
    // Initialising a function's static is thread-safe, so threads arriving together wait for a
    // single load().
    static const Opened once = load();
    return once;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    return opened().ok ? &opened().api : nullptr;
}

const std::string& CurlLibrary::failure() {
    return opened().why;
}

}  // namespace sl
