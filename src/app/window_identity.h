// The window's identity for the desktop: its class, its launcher and its icon.
#pragma once

// Names the current GLUT window's class ("toytown", "Toytown") and launcher (toytown.desktop), by
// which desktops tie it to its launcher, and gives it the launcher's icon. Only X11 needs telling,
// and GLUT offers no way to: elsewhere (TOYTOWN_X11 undefined) it does nothing; on Windows the
// executable carries the icon. A failure changes nothing.
void identifyWindow();
