#ifndef TEST_CURLRECORDER_H
#define TEST_CURLRECORDER_H
//------------------------------------------------------------------------------
//  The time-outs that the transfers of a test program hand to libcurl, as
//  libcurl receives them: a program that links this library calls its
//  curl_easy_setopt, which notes the time-out options and passes every
//  option on to libcurl's own, unchanged. Time-outs so read do not lean on
//  the clock: a test sees the limit in force, not how long a call took.
//------------------------------------------------------------------------------

namespace xtest {

// Milliseconds, as the last option of each kind set them on any transfer
// handle (0: no limit); -1 where none was set since the last Forget.
struct CurlTimeouts {
    long connectMs = -1;
    long totalMs = -1;
};
CurlTimeouts LastCurlTimeouts();
void ForgetCurlTimeouts();

} // namespace xtest

#endif
