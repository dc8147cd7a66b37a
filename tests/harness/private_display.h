// An Xvfb server of a test's own, with a 24-bit screen for Mesa's software renderer, so that tests
// running side by side never share a display and none opens a window on the user's desktop. The
// server picks a free display number itself and names it once it takes connections (-displayfd);
// it does not reset when its last client leaves (-noreset), so a test may connect and disconnect
// as often as it likes. GL programs started by the test draw there without writing a shader cache.
#pragma once

#include <sys/types.h>

#include <string>

// Notes a display the tests started, as its number and the process its lock file names, in the file
// TOYTOWN_DISPLAY_LOG names (when it is set): the suite's last check fails on such a lock left in
// /tmp, and on no other, so that an X server someone else starts meanwhile is no finding.
void noteDisplay(const std::string& number, pid_t server);

class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& name() const { return displayName; }

private:
    pid_t server = -1;
    std::string displayName;
};
