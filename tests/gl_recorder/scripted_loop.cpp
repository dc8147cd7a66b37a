// Turns glutMainLoop into a scripted one for the toytown_traced executable: the words after the
// program name on the command line say which registered callback runs next ("display", "idle",
// or "key=N" for the key with code N). At the end every recorded call is printed, one a line.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "gl_recorder.h"

namespace {

void runScript() {
    std::istringstream words;
    for (const glrec::Call& call : glrec::calls()) {
        if (call.name == "glutInit") {
            words.str(call.text);  // the command line
            break;
        }
    }
    std::string word;
    words >> word;  // the program's name
    const glrec::Callbacks& registered = glrec::callbacks();
    while (words >> word) {
        if (word == "display") {
            registered.display();
        } else if (word == "idle") {
            registered.idle();
        } else if (word.rfind("key=", 0) == 0) {
            registered.keyboard(static_cast<unsigned char>(std::atoi(word.c_str() + 4)), 0, 0);
        } else {
            std::fprintf(stderr, "unknown step: %s\n", word.c_str());
            std::exit(2);
        }
    }
    for (const glrec::Call& call : glrec::calls()) {
        std::printf("%s\n", glrec::format(call).c_str());
    }
}

const bool installed = (glrec::mainLoopHook = runScript, true);

}  // namespace
