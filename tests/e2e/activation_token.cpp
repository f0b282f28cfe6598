// SPDX-FileCopyrightText: 2026 The Nightglow authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the Wayland compositor for an activation token, as a launcher does before it starts a
// program, and prints it: the token a second start gets in XDG_ACTIVATION_TOKEN.
// usage: activation_token [app_id]
#include "xdg-activation-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Connects to the compositor, finds the activation interface among the announced globals, requests
// one token and waits for it. The listener callbacks hand their results to main through these
// three variables, all on one thread, because callbacks run only while main dispatches events. The
// token goes to standard output and messages to standard error, so a script can capture the token
// alone.
xdg_activation_v1* activation = nullptr;
std::string token;
bool done = false;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        activation = static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

void Done(void*, xdg_activation_token_v1*, const char* value)
{
    // The string belongs to the event and is gone after the callback, hence the copy.
    token = value;
    done = true;
}

const wl_registry_listener RegistryListener = {Global, GlobalRemove};
const xdg_activation_token_v1_listener TokenListener = {Done};

} // namespace

int main(int argc, char** argv)
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "activation_token: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, nullptr);
    // Globals arrive as events; without this round trip activation would still be null at the test
    // below.
    wl_display_roundtrip(display);
    if (!activation) {
        std::fprintf(stderr, "activation_token: the compositor offers no xdg_activation_v1\n");
        return 1;
    }
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation);
    xdg_activation_token_v1_add_listener(request, &TokenListener, nullptr);
    if (argc > 1)
        xdg_activation_token_v1_set_app_id(request, argv[1]);
    // The app id must be set before the commit, which ends the request's setup.
    xdg_activation_token_v1_commit(request);
    // Dispatch blocks until events arrive and returns -1 once the connection fails, which ends the
    // wait without a token.
    while (!done && wl_display_dispatch(display) != -1) {
    }
    xdg_activation_token_v1_destroy(request);
    xdg_activation_v1_destroy(activation);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!done)
        return 1;
    std::printf("%s\n", token.c_str());
    return 0;
}
