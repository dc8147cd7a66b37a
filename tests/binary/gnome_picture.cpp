// gnome_picture FILE: GNOME Shell's overview, as a PNG, with toytown started from its launcher: the
// dash shows Toytown's icon as a running app and the window's preview carries it too. For the
// README (scripts/pictures.sh).
#include <cstdio>

#include "desktop.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gnome_picture FILE\n");
        return 2;
    }
    const Desktop gnome({"gnome-shell", true, true, false, false});
    if (gnome.display().empty()) {
        std::fprintf(stderr, "GNOME Shell did not start: %s\n", gnome.why().c_str());
        return 1;
    }
    gnome.startFromLauncher();
    if (!eventually([&] { return gnome.programsStarted("toytown").size() == 1; }, 30.0)) {
        std::fprintf(stderr, "toytown did not start from its launcher\n");
        return 1;
    }
    // Drawn a while, then seen in a fresh overview, as a user opens it: without the notices a
    // session shows at its start (a root session's warning among them).
    pause(3.0);
    gnome.eval(
        "Main.messageTray.getSources().forEach(source => source.destroy()); "
        "Main.overview.show(); 'shown'");
    pause(3.0);
    const bool made = gnome.screenshot(argv[1]);
    gnome.eval("global.display.list_all_windows().forEach(w => w.delete(global.get_current_time())); 'closed'");
    return made ? 0 : 1;
}
