/* A weston plug-in for the tests: gives the headless back end the seat with a keyboard
 * that a box's compositor has (weston's headless back end has no input at all). SDL before
 * 2.30 cannot start on a compositor without a seat. Loaded with --modules=PATH. */
#include <libweston/libweston.h>
#include <stdlib.h>

/* Exported by libweston, declared in a header it does not install. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor, const char *name);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]);

int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]) {
    (void)argc;
    (void)argv;
    struct weston_seat *seat = calloc(1, sizeof *seat);
    if (!seat) return -1;
    weston_seat_init(seat, compositor, "seat0");
    /* No keymap: the compositor's default one. */
    return weston_seat_init_keyboard(seat, NULL);
}
