// Preloaded with headless_modes: makes the compositor cancel a client's output
// configuration as it does when its outputs changed between the client's
// reading of them and its test or apply. When a client creates a
// configuration, the compositor publishes its outputs anew, as they are (a new
// serial, nothing moved), so that the configuration's serial is stale when it
// is tested or applied, and the client must read the state again to be heard.
//
// The file named by TEST_WLR_CANCEL_FILE says when, read at each
// configuration: "once" (the next configuration; the word is then replaced by
// "cancelled", which tells the test it was), "always", or nothing (none).
#define _GNU_SOURCE
#include <wlr/types/wlr_output_management_v1.h>

#include <dlfcn.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-server-core.h>

static struct wlr_output_manager_v1* manager;

// POSIX's way of taking a function from dlsym, which ISO C lacks.
static void nextDefinition(const char* name, void* function, size_t size)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (found == NULL) {
        fprintf(stderr, "cancelled_configurations: no %s to wrap\n", name);
        exit(1);
    }
    memcpy(function, &found, size);
}

static bool cancelsThisOne(void)
{
    const char* path = getenv("TEST_WLR_CANCEL_FILE");
    if (path == NULL)
        return false;
    FILE* file = fopen(path, "r");
    if (file == NULL)
        return false;
    char word[16] = "";
    if (fgets(word, sizeof word, file) == NULL)
        word[0] = '\0';
    fclose(file);
    if (strncmp(word, "always", 6) == 0)
        return true;
    if (strncmp(word, "once", 4) != 0)
        return false;
    file = fopen(path, "w");
    if (file == NULL || fputs("cancelled\n", file) < 0 || fclose(file) != 0) {
        fprintf(stderr, "cancelled_configurations: cannot write %s\n", path);
        exit(1);
    }
    return true;
}

// The compositor's outputs published again as the manager holds them.
static void publishAgain(void)
{
    struct wlr_output_configuration_v1* same = wlr_output_configuration_v1_create();
    struct wlr_output_head_v1* head;
    wl_list_for_each(head, &manager->heads, link)
    {
        struct wlr_output_configuration_head_v1* copy =
            wlr_output_configuration_head_v1_create(same, head->state.output);
        if (copy != NULL)
            copy->state = head->state;
    }
    // Outputs published as they were are no news to wlroots, which sends
    // them (and a new serial) only when its configuration is marked changed.
    manager->current_configuration_dirty = true;
    wlr_output_manager_v1_set_configuration(manager, same);
}

struct wlr_output_manager_v1* wlr_output_manager_v1_create(struct wl_display* display)
{
    typedef struct wlr_output_manager_v1* (*Create)(struct wl_display*);
    static Create next;
    if (next == NULL)
        nextDefinition("wlr_output_manager_v1_create", &next, sizeof next);
    manager = next(display);
    return manager;
}

// The protocol server makes each client's configuration object here, after it
// took the client's serial and before any request on it.
struct wl_resource* wl_resource_create(struct wl_client* client, const struct wl_interface* interface, int version,
                                       uint32_t id)
{
    typedef struct wl_resource* (*Create)(struct wl_client*, const struct wl_interface*, int, uint32_t);
    static Create next;
    if (next == NULL)
        nextDefinition("wl_resource_create", &next, sizeof next);
    struct wl_resource* resource = next(client, interface, version, id);
    if (resource != NULL && manager != NULL && strcmp(interface->name, "zwlr_output_configuration_v1") == 0 &&
        cancelsThisOne())
        publishAgain();
    return resource;
}
