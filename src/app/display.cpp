/*
 * Tries a real connection to the X server, unless the environment picks a platform other than xcb.
 */
#include "app/display.h"

#include <xcb/xcb.h>

bool canOpenDisplay(const std::optional<QString>& name) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "xcb") {
        return true; // that platform says for itself
    }
    const QByteArray display = name ? name->toLocal8Bit() : qgetenv("DISPLAY");
    if (display.isEmpty()) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    // Needed after a failure too: xcb_connect() returns an object even then.
    xcb_disconnect(connection);
    return opened;
}
