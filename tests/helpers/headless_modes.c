// Preloaded into a wlroots compositor run on the headless backend: gives each
// headless output the modes of TEST_WLR_MODES ("WIDTHxHEIGHT@MILLIHZ" joined by
// ":", the first preferred) and lets its commit take a listed mode as the
// equivalent custom mode, the only kind the headless backend sets. A listed
// mode in TEST_WLR_REFUSED is refused by test and commit alike; one in
// TEST_WLR_REFUSED_AT_COMMIT passes the test and is refused by the commit, as a
// mode a monitor fails to take when it is really set. The protocol
// server, the state and the commit logic stay the compositor's own.
//
// It reaches into struct wlr_output and rewrites the headless backend's own
// table of output functions (the backend tells its outputs by that table, so
// it cannot be swapped for another), whose layout is that of one wlroots
// version: it is built against 0.15.1 (Debian 12) or 0.18.2 (Debian 13)
// alone, and ends the compositor at its first output when another libwlroots
// is loaded.
#define _GNU_SOURCE
#include <wlr/backend/headless.h>
#include <wlr/interfaces/wlr_output.h>
#include <wlr/types/wlr_output.h>
#include <wlr/version.h>

#include <dlfcn.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#if WLR_VERSION_NUM == ((0 << 16) | (15 << 8) | 1)
#define TEST_WLR_LIBRARY "libwlroots.so.10"
// Before 0.16, test and commit take the output's pending state.
#define TEST_WLR_PENDING_STATE 1
#elif WLR_VERSION_NUM == ((0 << 16) | (18 << 8) | 2)
#define TEST_WLR_LIBRARY "libwlroots-0.18.so"
#define TEST_WLR_PENDING_STATE 0
#else
#error "headless_modes mirrors wlroots 0.15.1 or 0.18.2"
#endif

// The headless backend's own test and commit, which its table held before
// they were replaced there: the backend tells its outputs by that table.
#if TEST_WLR_PENDING_STATE
static bool (*originalTest)(struct wlr_output*);
static bool (*originalCommit)(struct wlr_output*);
#else
static bool (*originalTest)(struct wlr_output*, const struct wlr_output_state*);
static bool (*originalCommit)(struct wlr_output*, const struct wlr_output_state*);
#endif

// Checked at the first output, not as the library loads: the compositor's
// helpers (sway's swaybg) inherit the preload and load no libwlroots at all.
static void checkVersion(void)
{
    void* library = dlopen(TEST_WLR_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (library == NULL) {
        fprintf(stderr,
                "headless_modes: this compositor does not run %s; the preloaded modes are built for wlroots "
                "%s only\n",
                TEST_WLR_LIBRARY, WLR_VERSION_STR);
        exit(1);
    }
    dlclose(library);
}

static bool listedIn(const char* variable, int width, int height, int milliHz)
{
    const char* refused = getenv(variable);
    if (refused == NULL)
        return false;
    char own[64];
    snprintf(own, sizeof own, "%dx%d@%d", width, height, milliHz);
    const size_t length = strlen(own);
    for (const char* at = strstr(refused, own); at != NULL; at = strstr(at + 1, own))
        if ((at == refused || at[-1] == ':') && (at[length] == '\0' || at[length] == ':'))
            return true;
    return false;
}

static bool listedAsRefused(const struct wlr_output_mode* mode, bool committing)
{
    return listedIn("TEST_WLR_REFUSED", mode->width, mode->height, mode->refresh) ||
           (committing && listedIn("TEST_WLR_REFUSED_AT_COMMIT", mode->width, mode->height, mode->refresh));
}

#if TEST_WLR_PENDING_STATE
// Turns a pending listed mode into the custom mode the headless backend sets;
// false for a mode it refuses.
static bool asCustomMode(struct wlr_output* output, bool committing, struct wlr_output_mode** fixed)
{
    *fixed = NULL;
    if ((output->pending.committed & WLR_OUTPUT_STATE_MODE) == 0)
        return true;
    // A test before the commit has already turned the pending mode into the
    // custom one.
    if (output->pending.mode_type == WLR_OUTPUT_STATE_MODE_CUSTOM)
        return !committing || !listedIn("TEST_WLR_REFUSED_AT_COMMIT", output->pending.custom_mode.width,
                                        output->pending.custom_mode.height, output->pending.custom_mode.refresh);
    if (output->pending.mode_type != WLR_OUTPUT_STATE_MODE_FIXED)
        return true;
    struct wlr_output_mode* mode = output->pending.mode;
    if (mode == NULL || listedAsRefused(mode, committing))
        return false;
    output->pending.mode_type = WLR_OUTPUT_STATE_MODE_CUSTOM;
    output->pending.custom_mode.width = mode->width;
    output->pending.custom_mode.height = mode->height;
    output->pending.custom_mode.refresh = mode->refresh;
    *fixed = mode;
    return true;
}

static bool testWithModes(struct wlr_output* output)
{
    struct wlr_output_mode* fixed;
    if (!asCustomMode(output, false, &fixed))
        return false;
    return originalTest == NULL || originalTest(output);
}

static bool commitWithModes(struct wlr_output* output)
{
    struct wlr_output_mode* fixed;
    if (!asCustomMode(output, true, &fixed))
        return false;
    if (!originalCommit(output))
        return false;
    if (fixed != NULL)
        wlr_output_update_mode(output, fixed);
    return true;
}
#else
// The state with a listed mode turned into the custom mode the headless
// backend sets; false for a mode it refuses. The output takes the listed mode
// from the caller's own state once the commit succeeds.
static bool asCustomMode(const struct wlr_output_state* state, bool committing, struct wlr_output_state* custom)
{
    *custom = *state;
    if ((state->committed & WLR_OUTPUT_STATE_MODE) == 0 || state->mode_type != WLR_OUTPUT_STATE_MODE_FIXED)
        return true;
    if (state->mode == NULL || listedAsRefused(state->mode, committing))
        return false;
    custom->mode_type = WLR_OUTPUT_STATE_MODE_CUSTOM;
    custom->custom_mode.width = state->mode->width;
    custom->custom_mode.height = state->mode->height;
    custom->custom_mode.refresh = state->mode->refresh;
    return true;
}

static bool testWithModes(struct wlr_output* output, const struct wlr_output_state* state)
{
    struct wlr_output_state custom;
    if (!asCustomMode(state, false, &custom))
        return false;
    return originalTest == NULL || originalTest(output, &custom);
}

static bool commitWithModes(struct wlr_output* output, const struct wlr_output_state* state)
{
    struct wlr_output_state custom;
    if (!asCustomMode(state, true, &custom))
        return false;
    return originalCommit(output, &custom);
}
#endif

static void addModes(struct wlr_output* output, const char* list)
{
    bool first = true;
    for (const char* at = list; at != NULL && *at != '\0';) {
        int width = 0;
        int height = 0;
        int milliHz = 0;
        if (sscanf(at, "%dx%d@%d", &width, &height, &milliHz) != 3 || width <= 0 || height <= 0 || milliHz < 0) {
            fprintf(stderr, "headless_modes: TEST_WLR_MODES holds a mode that is not WIDTHxHEIGHT@MILLIHZ: %s\n", at);
            exit(1);
        }
        struct wlr_output_mode* mode = calloc(1, sizeof *mode);
        mode->width = width;
        mode->height = height;
        mode->refresh = milliHz;
        mode->preferred = first;
        first = false;
        wl_list_insert(output->modes.prev, &mode->link);
        at = strchr(at, ':');
        if (at != NULL)
            ++at;
    }
}

static void replaceTestAndCommit(struct wlr_output_impl* impl)
{
    const long pageSize = sysconf(_SC_PAGESIZE);
    uintptr_t first = (uintptr_t)impl & ~(uintptr_t)(pageSize - 1);
    uintptr_t last = ((uintptr_t)(impl + 1) - 1) & ~(uintptr_t)(pageSize - 1);
    if (mprotect((void*)first, last - first + (uintptr_t)pageSize, PROT_READ | PROT_WRITE) != 0) {
        perror("headless_modes: mprotect");
        exit(1);
    }
    originalTest = impl->test;
    originalCommit = impl->commit;
    impl->test = testWithModes;
    impl->commit = commitWithModes;
}

struct wlr_output* wlr_headless_add_output(struct wlr_backend* backend, unsigned int width, unsigned int height)
{
    typedef struct wlr_output* (*AddOutput)(struct wlr_backend*, unsigned int, unsigned int);
    static AddOutput next;
    if (next == NULL) {
        checkVersion();
        // POSIX's way of taking a function from dlsym, which ISO C lacks.
        void* found = dlsym(RTLD_NEXT, "wlr_headless_add_output");
        memcpy(&next, &found, sizeof next);
    }
    struct wlr_output* output = next(backend, width, height);
    const char* list = getenv("TEST_WLR_MODES");
    if (output == NULL || list == NULL)
        return output;
    if (originalCommit == NULL)
        replaceTestAndCommit((struct wlr_output_impl*)output->impl);
    addModes(output, list);
    return output;
}
