// A libcurl too old for the HTTP client: it has every function the application resolves and
// reports version 7.81.0. Nothing but its version is ever meant to be called; its set-up only counts
// the calls, and the other functions fail, so that a request through it cannot go anywhere.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace {
int globalInits = 0;
} // namespace

extern "C" {

CURLcode curl_global_init(long)
{
    ++globalInits;
    return CURLE_OK;
}

// How often the library was set up: being refused for its version, it never should be.
int plixmode_old_curl_global_inits()
{
    return globalInits;
}

curl_version_info_data* curl_version_info(CURLversion)
{
    static curl_version_info_data info = [] {
        curl_version_info_data data{};
        data.age = CURLVERSION_NINTH;
        data.version = "7.81.0";
        data.version_num = 0x075100;
        data.host = "x86_64-pc-linux-gnu";
        return data;
    }();
    return &info;
}

CURL* curl_easy_init()
{
    return nullptr;
}

CURLcode(curl_easy_setopt)(CURL*, CURLoption, ...)
{
    return CURLE_UNKNOWN_OPTION;
}

void curl_easy_cleanup(CURL*)
{}

const char* curl_easy_strerror(CURLcode)
{
    return "unavailable";
}

CURLM* curl_multi_init()
{
    return nullptr;
}

CURLMcode curl_multi_add_handle(CURLM*, CURL*)
{
    return CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_remove_handle(CURLM*, CURL*)
{
    return CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_perform(CURLM*, int*)
{
    return CURLM_BAD_HANDLE;
}

CURLMcode curl_multi_poll(CURLM*, curl_waitfd[], unsigned, int, int*)
{
    return CURLM_BAD_HANDLE;
}

CURLMsg* curl_multi_info_read(CURLM*, int*)
{
    return nullptr;
}

CURLMcode curl_multi_cleanup(CURLM*)
{
    return CURLM_OK;
}

} // extern "C"
