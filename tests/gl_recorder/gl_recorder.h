// A recording stand-in for the GL, GLU and GLUT functions toytown calls. Linked in place of the real
// libraries, it keeps every call with its arguments, so tests can compare them with the calls expected.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace glrec {

struct Call {
    std::string name;
    std::vector<double> args;  // numbers and enums; glLightfv's array follows light and pname
    std::string text = {};     // glutCreateWindow's title, glutInit's argv joined by spaces
    bool single = false;       // the function takes single precision: compare arguments as floats
};

// Same function and same arguments, compared at the precision the function takes.
bool operator==(const Call& a, const Call& b);
inline bool operator!=(const Call& a, const Call& b) {
    return !(a == b);
}
std::ostream& operator<<(std::ostream& out, const Call& call);

// Off, the stand-ins return at once and keep nothing (and allocate nothing).
void setRecording(bool on);

// Every call since the last clear(), in order.
const std::vector<Call>& calls();
void clear();

// What the program registered with GLUT.
struct Callbacks {
    void (*display)() = nullptr;
    void (*idle)() = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
};
const Callbacks& callbacks();

// Run by glutMainLoop after it is recorded; the stand-in returns from glutMainLoop when it is null.
extern void (*mainLoopHook)();

// One line per call that round-trips through parse(): name, precision, text, arguments.
std::string format(const Call& call);
Call parse(const std::string& line);

}  // namespace glrec
