/*
 * Defines the GL, GLU and GLUT functions the program calls so that each appends a Call, holding
 * its name, its arguments widened to doubles, an optional text and whether the arguments were
 * floats, to one log kept in this file instead of drawing anything. Callback registrations are
 * kept so a test can run the display, idle and keyboard handlers itself, and glutMainLoop hands
 * control to mainLoopHook rather than looping. setRecording switches logging, calls and clear read
 * and empty the log, and format and parse turn a Call into a tab-separated line with exact
 * hexadecimal numbers and back.
 */
#include "gl_recorder.h"

#include <GL/glut.h>
#ifdef TOYTOWN_X11
#include <GL/glx.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>

namespace glrec {

namespace {
// The one log every recording function appends to; it only grows until clear empties it.
std::vector<Call> log;
// Filled by the glut*Func functions whether or not recording is on.
Callbacks registered;
// Starts on, so calls made before any setRecording are logged.
bool recording = true;

// Arguments arrive as a range of doubles, copied only while recording.
void record(const char* name, const double* first, const double* last, bool single, std::string text = {}) {
    // With recording off, nothing is copied and the GL call simply returns.
    if (!recording) {
        return;
    }
    // single tells operator== and the printers to treat the arguments at float precision.
    log.push_back(Call {name, std::vector<double>(first, last), std::move(text), single});
}

// Float arguments widen to double exactly, so the double keeps the float's value.
void recordFloat(const char* name, std::initializer_list<double> args) {
    record(name, args.begin(), args.end(), true);
}
void recordDouble(const char* name, std::initializer_list<double> args) {
    record(name, args.begin(), args.end(), false);
}
}  // namespace

// Left null, glutMainLoop records itself and returns at once.
void (*mainLoopHook)() = nullptr;

void setRecording(bool on) {
    recording = on;
}
const std::vector<Call>& calls() {
    return log;
}
void clear() {
    log.clear();
}
const Callbacks& callbacks() {
    return registered;
}

bool operator==(const Call& a, const Call& b) {
    if (a.name != b.name || a.text != b.text || a.args.size() != b.args.size()) {
        return false;
    }
    // If either side came from floats, both are rounded to float: 0.1f widened and the double 0.1
    // differ as doubles but match once both are floats.
    const bool single = a.single || b.single;
    for (std::size_t i = 0; i < a.args.size(); ++i) {
        const bool same =
            single ? static_cast<float>(a.args[i]) == static_cast<float>(b.args[i]) : a.args[i] == b.args[i];
        if (!same) {
            return false;
        }
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const Call& call) {
    out << call.name << '(';
    char number[32];
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        // Nine significant digits are enough to read a float back unchanged, seventeen for a
        // double.
        std::snprintf(number, sizeof number, call.single ? "%.9g" : "%.17g", call.args[i]);
        out << (i > 0 ? ", " : "") << number;
    }
    if (!call.text.empty()) {
        // The text follows the numbers in quotes, so glutInit with argc 2 prints glutInit(2,
        // "toytown -x") and glutCreateWindow prints only its quoted title.
        out << (call.args.empty() ? "" : ", ") << '"' << call.text << '"';
    }
    return out << ')';
}

std::string format(const Call& call) {
    std::ostringstream out;
    // Four tab-separated fields, so a name or text that holds a tab or a newline would not read
    // back through parse.
    out << call.name << '\t' << (call.single ? 'f' : 'd') << '\t' << call.text << '\t';
    char number[32];
    for (const double arg : call.args) {
        // %a prints 1.0 as 0x1p+0; each number ends in a space so parse can split them on
        // whitespace.
        std::snprintf(number, sizeof number, "%a ", arg);  // hexadecimal: exact
        out << number;
    }
    return out.str();
}

// Reads what format writes; a missing field stays empty and a word strtod cannot read becomes 0.
Call parse(const std::string& line) {
    std::istringstream in(line);
    Call call;
    std::string precision;
    std::string numbers;
    std::getline(in, call.name, '\t');
    std::getline(in, precision, '\t');
    std::getline(in, call.text, '\t');
    std::getline(in, numbers);
    // Any precision other than "f", including an empty one, means double.
    call.single = precision == "f";
    std::istringstream args(numbers);
    std::string word;
    while (args >> word) {
        call.args.push_back(std::strtod(word.c_str(), nullptr));
    }
    return call;
}

}  // namespace glrec

using glrec::recordDouble;
using glrec::recordFloat;

// GL
void APIENTRY glClear(GLbitfield mask) {
    // Enum and bitfield values widen to double exactly, as they fit in a double's 53-bit mantissa.
    recordDouble("glClear", {double(mask)});
}
void APIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    recordFloat("glClearColor", {r, g, b, a});
}
void APIENTRY glClearDepth(GLclampd depth) {
    recordDouble("glClearDepth", {depth});
}
void APIENTRY glEnable(GLenum cap) {
    recordDouble("glEnable", {double(cap)});
}
void APIENTRY glDepthFunc(GLenum func) {
    recordDouble("glDepthFunc", {double(func)});
}
void APIENTRY glCullFace(GLenum mode) {
    recordDouble("glCullFace", {double(mode)});
}
void APIENTRY glMatrixMode(GLenum mode) {
    recordDouble("glMatrixMode", {double(mode)});
}
void APIENTRY glLoadIdentity() {
    recordDouble("glLoadIdentity", {});
}
void APIENTRY glPushMatrix() {
    recordDouble("glPushMatrix", {});
}
void APIENTRY glPopMatrix() {
    recordDouble("glPopMatrix", {});
}
void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    recordFloat("glTranslatef", {x, y, z});
}
void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) {
    recordFloat("glScalef", {x, y, z});
}
void APIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    recordFloat("glRotatef", {angle, x, y, z});
}
void APIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    recordFloat("glColor3f", {r, g, b});
}
void APIENTRY glBegin(GLenum mode) {
    recordDouble("glBegin", {double(mode)});
}
void APIENTRY glEnd() {
    recordDouble("glEnd", {});
}
void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    recordFloat("glVertex3f", {x, y, z});
}
void APIENTRY glMaterialf(GLenum face, GLenum pname, GLfloat param) {
    // The enums share the float flag with param, so comparison rounds them to float too, which
    // keeps any value below 2^24 exact.
    recordFloat("glMaterialf", {double(face), double(pname), param});
}
void APIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    // How many floats params holds depends on pname: 3 for a spot direction, 4 for a colour or
    // position, 1 otherwise; args has room for light, pname and at most four.
    const int count = pname == GL_SPOT_DIRECTION ? 3
                      : (pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR || pname == GL_POSITION)
                          ? 4
                          : 1;
    double args[6] = {double(light), double(pname)};
    std::copy(params, params + count, args + 2);
    glrec::record("glLightfv", args, args + 2 + count, true);
}

// GLU
void APIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    recordDouble("gluPerspective", {fovy, aspect, zNear, zFar});
}
void APIENTRY gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
                        GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    recordDouble("gluLookAt", {eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ});
}

// GLUT
// cppcheck-suppress [constParameter, constParameterPointer] ; the signature is freeglut's
void FGAPIENTRY glutInit(int* argcp, char** argv) {
    // Checked here, before argv is read, so no string is built while recording is off.
    if (!glrec::recording) {
        return;
    }
    std::string words;
    for (int i = 0; i < *argcp; ++i) {
        words += (i > 0 ? " " : "") + std::string(argv[i]);
    }
    // argc is the only number; the arguments, joined by spaces, go in as text.
    const double argc = *argcp;
    glrec::record("glutInit", &argc, &argc + 1, false, words);
}
void FGAPIENTRY glutInitDisplayMode(unsigned int mode) {
    recordDouble("glutInitDisplayMode", {double(mode)});
}
void FGAPIENTRY glutInitWindowSize(int width, int height) {
    recordDouble("glutInitWindowSize", {double(width), double(height)});
}
void FGAPIENTRY glutInitWindowPosition(int x, int y) {
    recordDouble("glutInitWindowPosition", {double(x), double(y)});
}
int FGAPIENTRY glutCreateWindow(const char* title) {
    // Only the title is logged, as text; 1 is handed back as the window's number.
    glrec::record("glutCreateWindow", nullptr, nullptr, false, title);
    return 1;
}
void FGAPIENTRY glutDisplayFunc(void (*callback)()) {
    // Stored before the record call, so the handler is kept even while recording is off.
    glrec::registered.display = callback;
    recordDouble("glutDisplayFunc", {});
}
void FGAPIENTRY glutIdleFunc(void (*callback)()) {
    glrec::registered.idle = callback;
    recordDouble("glutIdleFunc", {});
}
void FGAPIENTRY glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    glrec::registered.keyboard = callback;
    recordDouble("glutKeyboardFunc", {});
}
void FGAPIENTRY glutMainLoop() {
    recordDouble("glutMainLoop", {});
    // The hook runs in the program's place inside its main loop, so a test can drive the kept
    // callbacks from there; glutMainLoop returns when the hook does.
    if (glrec::mainLoopHook != nullptr) {
        glrec::mainLoopHook();
    }
}
void FGAPIENTRY glutPostRedisplay() {
    recordDouble("glutPostRedisplay", {});
}
void FGAPIENTRY glutSwapBuffers() {
    recordDouble("glutSwapBuffers", {});
}
void FGAPIENTRY glutSolidCube(double size) {
    recordDouble("glutSolidCube", {size});
}
void FGAPIENTRY glutSolidSphere(double radius, GLint slices, GLint stacks) {
    recordDouble("glutSolidSphere", {radius, double(slices), double(stacks)});
}

#ifdef TOYTOWN_X11
// The window's X11 identity asks GLX for the window; here there is none, so it sets nothing.
Display* glXGetCurrentDisplay() {
    // Logged even though nothing comes back, so a test can see the program asked.
    recordDouble("glXGetCurrentDisplay", {});
    return nullptr;
}
GLXDrawable glXGetCurrentDrawable() {
    recordDouble("glXGetCurrentDrawable", {});
    return 0;
}
#endif

#ifdef _WIN32
// On Windows freeglut's header turns the program's glutInit and glutCreateWindow into these, which
// take the C runtime's exit along (the test build compiles this file without that header trick).
extern "C" void FGAPIENTRY __glutInitWithExit(int* argcp, char** argv, void(__cdecl*)(int)) {
    // Forwards to glutInit so the log shows the same glutInit entry as on other platforms.
    glutInit(argcp, argv);
}
extern "C" int FGAPIENTRY __glutCreateWindowWithExit(const char* title, void(__cdecl*)(int)) {
    return glutCreateWindow(title);
}

// The program's code is compiled against GL headers that declare the GL functions as imports from
// opengl32.dll, so it calls each through a pointer named __imp_<name>, which opengl32's import
// library would hold. These lead to the stand-ins instead.
#define TOYTOWN_IMPORTED(name)           \
    extern "C" {                         \
    decltype(&name) __imp_##name = name; \
    }
// decltype gives each pointer exactly the declared type of its function, so a call through
// __imp_<name> reaches the recording function with the same signature.
TOYTOWN_IMPORTED(glClear)
TOYTOWN_IMPORTED(glClearColor)
TOYTOWN_IMPORTED(glClearDepth)
TOYTOWN_IMPORTED(glEnable)
TOYTOWN_IMPORTED(glDepthFunc)
TOYTOWN_IMPORTED(glCullFace)
TOYTOWN_IMPORTED(glMatrixMode)
TOYTOWN_IMPORTED(glLoadIdentity)
TOYTOWN_IMPORTED(glPushMatrix)
TOYTOWN_IMPORTED(glPopMatrix)
TOYTOWN_IMPORTED(glTranslatef)
TOYTOWN_IMPORTED(glScalef)
TOYTOWN_IMPORTED(glRotatef)
TOYTOWN_IMPORTED(glColor3f)
TOYTOWN_IMPORTED(glBegin)
TOYTOWN_IMPORTED(glEnd)
TOYTOWN_IMPORTED(glVertex3f)
TOYTOWN_IMPORTED(glMaterialf)
TOYTOWN_IMPORTED(glLightfv)
#endif
