//------------------------------------------------------------------------------
//  curl_easy_setopt in front of libcurl's: notes the time-outs, passes on.
//------------------------------------------------------------------------------
// The function is defined here under its own name: the header's checking
// macro of the same name must not stand in the way.
#define CURL_DISABLE_TYPECHECK
#include "util/curlrecorder.h"
#include <curl/curl.h>
#include <dlfcn.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex lock;
xtest::CurlTimeouts last;

typedef CURLcode (*SetOpt)(CURL*, CURLoption, ...);

SetOpt Real()
{
    static SetOpt real = reinterpret_cast<SetOpt>(dlsym(RTLD_NEXT, "curl_easy_setopt"));
    if (!real) {
        fprintf(stderr, "curlrecorder: libcurl's curl_easy_setopt was not found\n");
        abort();
    }
    return real;
}

} // namespace

namespace xtest {

CurlTimeouts LastCurlTimeouts()
{
    std::lock_guard<std::mutex> hold(lock);
    return last;
}

void ForgetCurlTimeouts()
{
    std::lock_guard<std::mutex> hold(lock);
    last = CurlTimeouts();
}

} // namespace xtest

// The option's number says the type of its one argument.
extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        const long value = va_arg(args, long);
        if (CURLOPT_CONNECTTIMEOUT_MS == option || CURLOPT_TIMEOUT_MS == option) {
            std::lock_guard<std::mutex> hold(lock);
            (CURLOPT_CONNECTTIMEOUT_MS == option ? last.connectMs : last.totalMs) = value;
        }
        result = Real()(curl, option, value);
    } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
        result = Real()(curl, option, va_arg(args, curl_off_t));
    } else {
        // Data, text, list and function pointers alike.
        result = Real()(curl, option, va_arg(args, void*));
    }
    va_end(args);
    return result;
}
