// The window's class, launcher and icon on X11, set through Xlib on the window GLUT made: the
// current GLX drawable, on the current GLX display. GNOME, Plasma and Xfce find a window's launcher
// by its class, KWin by the launcher's name, and title bars and task lists draw the icon the window
// carries.
#include "window_identity.h"

#ifdef TOYTOWN_X11

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <iterator>

namespace {

// WM_CLASS: the instance name, then the class name, each ending in a null. The instance is the
// launcher's name (toytown.desktop), which desktops match a class against; the class is the same,
// capitalised, as X11 programs name theirs.
constexpr char windowClass[] = "toytown\0Toytown";

// _KDE_NET_WM_DESKTOP_FILE: the launcher's name, by which KWin knows the window's launcher (it does
// not match classes to launchers itself).
constexpr char desktopFile[] = "toytown";

// _NET_WM_ICON: the launcher's icons, each as its width, its height and its pixels (0xAARRGGBB, rows
// top to bottom). Xlib takes a property's 32-bit items as longs, whatever a long's size.
constexpr unsigned long windowIcon[] = {
#include "window_icon.inc"
};

}  // namespace

void identifyWindow() {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable window = glXGetCurrentDrawable();
    if (display == nullptr || window == 0) {
        return;
    }
    XChangeProperty(display, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(windowClass), sizeof windowClass);
    XChangeProperty(display, window, XInternAtom(display, "_KDE_NET_WM_DESKTOP_FILE", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(desktopFile), sizeof desktopFile - 1);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(windowIcon), static_cast<int>(std::size(windowIcon)));
    XFlush(display);
}

#else

void identifyWindow() {}

#endif
