#include "engine/sdl/WaylandSeat.h"

#include <wayland-client.h>

#include <cstring>

namespace engine::sdl {

namespace {

void announced(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

void withdrawn(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {announced, withdrawn};

} // namespace

bool waylandOffersSeat() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return true;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &seat);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return seat || !answered;
}

} // namespace engine::sdl
