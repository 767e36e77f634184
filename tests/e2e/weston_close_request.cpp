// A module for Weston (`weston --modules=.../weston_close_request.so`) that gives the Wayland
// e2e test the close request a desktop user sends with a window's close button: on SIGUSR1
// the compositor asks every desktop window to close, as xdg_toplevel.close does, and writes
// "close request: <title>" for each one to its log, so the test knows which windows were
// mapped. Nothing is closed by force.
#include <csignal>

#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <wayland-server.h>

namespace {

int CloseEveryDesktopWindow(int, void* data) {
    auto* compositor = static_cast<weston_compositor*>(data);
    weston_view* view = nullptr;
    wl_list_for_each(view, &compositor->view_list, link) {
        if (!weston_surface_is_desktop_surface(view->surface))
            continue;
        weston_desktop_surface* window = weston_surface_get_desktop_surface(view->surface);
        const char* title = weston_desktop_surface_get_title(window);
        weston_log("close request: %s\n", title ? title : "");
        weston_desktop_surface_close(window);
    }
    return 0;
}

} // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int*, char**) {
    wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
    return wl_event_loop_add_signal(loop, SIGUSR1, CloseEveryDesktopWindow, compositor) ? 0 : -1;
}
