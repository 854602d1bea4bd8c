#ifndef X_KOVALABI_H
#define X_KOVALABI_H
/*------------------------------------------------------------------------------
    The call surface between the game and the content library
    ("libkovalmain.so"): its four entry points, the blocks and records they
    exchange, the requests, sub-commands and notifications. Plain C, shared
    by both sides; docs/content-library.md describes every block.

    The blocks keep their fields in the 32-bit layout's order, but
    every pointer-sized field is as wide as a pointer and sits at its
    natural alignment. The start block's size field holds the widened
    size, so a caller that still lays out 32-bit blocks is refused.
------------------------------------------------------------------------------*/
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Heads every parameter block: "KOV1" read as a little-endian number. */
#define X_KOVAL_TAG 0x31564F4Bu

/* Requests: the second argument of SetKovalServerParameter. */
enum {
    X_KOVAL_REQ_SHOWHOST = 1,   /* argument 1 shows, 0 hides the page */
    X_KOVAL_REQ_SHOWPAGE = 2,   /* argument: page number */
    X_KOVAL_REQ_LOADSTATE = 16, /* argument: address of an xKovalMemBlock */
    X_KOVAL_REQ_SAVESTATE = 17, /* argument: address of an xKovalMemBlock pointer */
    X_KOVAL_REQ_SET = 0x1009,   /* argument: address of an xKovalParamBlock */
    X_KOVAL_REQ_GET = 0x2009,   /* argument: address of an xKovalParamBlock */
};

/* Sub-commands of a parameter block. */
enum {
    X_KOVAL_SUB_VOLUME = 1,     /* value: 0..75 */
    X_KOVAL_SUB_PAGECLOSED = 2, /* value 2 */
    X_KOVAL_SUB_GAMESTART = 3,  /* value 3 */
    X_KOVAL_SUB_SETVAR = 4,     /* value 9, extra: address of an xKovalVariable */
    X_KOVAL_SUB_GETVAR = 5,     /* value 9, extra: address of an xKovalVariable */
    X_KOVAL_SUB_CALLBACK = 6,   /* value 4, extra: the notification callback */
    X_KOVAL_SUB_ANSWER = 7,     /* value: answer 1..4, 0 = closed unanswered */
};

/* Notification types (first argument of the callback). */
enum {
    X_KOVAL_NOTE_PAGECLOSED = 1, /* data: int32_t result code */
    X_KOVAL_NOTE_LOG = 2,        /* data: zero-terminated text */
    X_KOVAL_NOTE_LOCK = 3,
    X_KOVAL_NOTE_UNLOCK = 4,
    X_KOVAL_NOTE_SHOWPAGE = 5,   /* data: xKovalPageTexts */
};

typedef void (*xKovalNotifyFunc)(uint32_t type, void* data, uintptr_t extra);

typedef struct xKovalStartBlock {
    uint32_t size; /* sizeof(xKovalStartBlock) */
    uint32_t reserved;
    uintptr_t window;        /* the game window's id, 0 without one */
    xKovalNotifyFunc notify; /* the notification callback */
    char productName[80];    /* zero-terminated, at most 79 bytes */
} xKovalStartBlock;

typedef struct xKovalParamBlock {
    uint32_t tag; /* X_KOVAL_TAG */
    uint32_t subCommand;
    uint32_t value;
    uint32_t reserved;
    uintptr_t extra; /* a pointer or an extra value, 0 when none */
} xKovalParamBlock;

typedef struct xKovalVariable {
    const char* name;
    int32_t value;
    uint8_t status; /* 0xff from the game, 0 after success */
} xKovalVariable;

typedef struct xKovalMemBlock xKovalMemBlock;
typedef void (*xKovalFreeFunc)(xKovalMemBlock* block);
struct xKovalMemBlock {
    uint32_t dwSize; /* bytes of data */
    uint32_t reserved0;
    void* data;
    uint32_t unused; /* not read by the game; 0 in a block the game builds */
    uint32_t reserved1;
    xKovalFreeFunc pfFreeKovalMem; /* 0 in a block the game builds */
    uint32_t zero0;
    uint32_t zero1;
};

/* What notification 5 hands over: UTF-8 texts, valid until the next call
   into the library. */
typedef struct xKovalPageTexts {
    int32_t page;
    int32_t numAnswers; /* 0..4 */
    const char* title;
    const char* text;
    const char* question;
    const char* answers[4];
    /* What the page says after answer i and before it closes (a right
       answer's reward, a wrong one's explanation); empty: it closes at
       once. */
    const char* feedback[4];
} xKovalPageTexts;

typedef void* (*xKovalInitFunc)(xKovalStartBlock* start);
typedef void (*xKovalCloseFunc)(void* instance);
typedef int32_t (*xKovalSetParamsFunc)(void* instance, uint32_t request, uintptr_t argument);
typedef void (*xKovalTriggerFunc)(void* instance);

#ifdef __cplusplus
}

static_assert(sizeof(void*) == 8, "the blocks are laid out for 64-bit pointers");
static_assert(offsetof(xKovalStartBlock, window) == 8, "start block");
static_assert(offsetof(xKovalStartBlock, notify) == 16, "start block");
static_assert(offsetof(xKovalStartBlock, productName) == 24, "start block");
static_assert(sizeof(xKovalStartBlock) == 104, "start block");
static_assert(offsetof(xKovalParamBlock, subCommand) == 4, "parameter block");
static_assert(offsetof(xKovalParamBlock, value) == 8, "parameter block");
static_assert(offsetof(xKovalParamBlock, extra) == 16, "parameter block");
static_assert(sizeof(xKovalParamBlock) == 24, "parameter block");
static_assert(offsetof(xKovalVariable, value) == 8, "variable record");
static_assert(offsetof(xKovalVariable, status) == 12, "variable record");
static_assert(sizeof(xKovalVariable) == 16, "variable record");
static_assert(offsetof(xKovalMemBlock, data) == 8, "memory block");
static_assert(offsetof(xKovalMemBlock, unused) == 16, "memory block");
static_assert(offsetof(xKovalMemBlock, pfFreeKovalMem) == 24, "memory block");
static_assert(offsetof(xKovalMemBlock, zero0) == 32, "memory block");
static_assert(sizeof(xKovalMemBlock) == 40, "memory block");
static_assert(offsetof(xKovalPageTexts, title) == 8, "page texts");
static_assert(offsetof(xKovalPageTexts, answers) == 32, "page texts");
static_assert(offsetof(xKovalPageTexts, feedback) == 64, "page texts");
static_assert(sizeof(xKovalPageTexts) == 96, "page texts");
#endif

#endif
