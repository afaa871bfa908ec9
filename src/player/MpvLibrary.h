#pragma once

#include <string>

#include <mpv/client.h>
#include <mpv/render.h>

namespace player {

// The part of libmpv the player calls, loaded when a film first plays rather than with the
// program: libmpv brings a hundred-odd libraries (decoders, filters, sound and picture
// outputs) whose loading every start-up waited for and whose relocated tables took a few
// megabytes of every run's memory, though most runs of a box play nothing for a while.
struct MpvLibrary {
#define PORTAL_MPV_CALLS(X)                                                                                    \
    X(create) X(set_option_string) X(error_string) X(initialize) X(request_log_messages) X(render_context_create) \
    X(set_wakeup_callback) X(render_context_set_update_callback) X(observe_property) X(command_async)           \
    X(set_property_async) X(render_context_update) X(render_context_render) X(wait_event) X(get_property_async) \
    X(render_context_free) X(terminate_destroy)
#define PORTAL_MPV_FIELD(name) decltype(&::mpv_##name) name = nullptr;
    PORTAL_MPV_CALLS(PORTAL_MPV_FIELD)
#undef PORTAL_MPV_FIELD
};

// libmpv, loaded the first time this is called and kept; null, with `error` saying why,
// when it cannot be loaded or lacks a call the player makes.
const MpvLibrary* loadMpv(std::string* error);

} // namespace player
