//------------------------------------------------------------------------------
//  xe2ecrashme: stands in for the game in the test of the end-to-end runs'
//  crash report. It reads one word from the file that X_E2E_SCENARIO names
//  and dies as that word says: "segv" (a write through a null pointer),
//  "abort", "heap" (a block freed twice: glibc's own abort on a damaged
//  heap, as on "corrupted double-linked list"), "again" (an abort whose
//  report meets a second signal of another kind: the test's stand-in
//  debugger sends it; should the report then never end, the alarm ends the
//  program with a signal the test does not expect).
//
//  Started as the tracer starts the debugger (its first argument "-nx"),
//  it stands in for a debugger that cannot attach: it writes the signals
//  it started with blocked ("e2e-debugger blocks: none" or their numbers)
//  and fails. A shell script could not tell: the shell unblocks all
//  signals as it starts.
//------------------------------------------------------------------------------
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int* volatile nowhere = nullptr;
void* volatile block = nullptr;

__attribute__((noinline)) void CrashBySegv()
{
    *nowhere = 1;
}

__attribute__((noinline)) void CrashByAbort()
{
    abort();
}

__attribute__((noinline)) void CrashByHeap()
{
    block = malloc(48);
    free(block);
    free(block);
}

int main(int argc, char** argv)
{
    if (argc > 1 && 0 == strcmp(argv[1], "-nx")) {
        sigset_t blocked;
        sigprocmask(SIG_BLOCK, nullptr, &blocked);
        fprintf(stderr, "e2e-debugger blocks:");
        bool any = false;
        for (int sig = 1; sig < NSIG; sig++) {
            if (1 == sigismember(&blocked, sig)) {
                fprintf(stderr, " %d", sig);
                any = true;
            }
        }
        fprintf(stderr, "%s\n", any ? "" : " none");
        return 1;
    }
    const char* scenario = getenv("X_E2E_SCENARIO");
    FILE* f = scenario ? fopen(scenario, "r") : nullptr;
    char word[16] = "";
    if (!f || 1 != fscanf(f, "%15s", word)) {
        fprintf(stderr, "xe2ecrashme: no word in X_E2E_SCENARIO\n");
        return 2;
    }
    fclose(f);
    if (0 == strcmp(word, "segv")) CrashBySegv();
    if (0 == strcmp(word, "abort")) CrashByAbort();
    if (0 == strcmp(word, "heap")) CrashByHeap();
    if (0 == strcmp(word, "again")) {
        alarm(60);
        CrashByAbort();
    }
    fprintf(stderr, "xe2ecrashme: still alive after '%s'\n", word);
    return 3;
}
