// The launcher's and the Windows program's icon, drawn by the town's own drawing code: a close view
// of a house under the sky, which reads at a taskbar's 16 pixels as well as at 512.
#pragma once

#include "real_gl.h"

// The sizes of the freedesktop icon theme's folders the package fills; Windows takes 16 to 64
// and 256 of them.
constexpr int iconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};

// The icon at size pixels a side. Each is drawn at about 512 pixels, a whole multiple of its size,
// and reduced to it by taking the mean of each block: every pixel of a small icon is the average
// of many samples, so edges stay smooth and thin parts keep their colour. Needs a current window,
// which it resizes.
Image drawIcon(int size);

// The web page's icons as an app: the launcher's at 192 pixels too, and a maskable one, which home
// screens crop to a circle or a rounded square. That one is the launcher's view drawn wider, so the
// launcher's whole picture sits in its middle 56%, the square inside the circle of 80% that every
// such crop keeps.
constexpr int appIconSize = 192;
constexpr int maskableIconSize = 512;
Image drawMaskableIcon(int size);
