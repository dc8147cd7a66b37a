# Cross-builds for 64-bit ARM (arm64: the Raspberry Pi 4 and 5 and other arm64 machines) with Debian's
# aarch64 compiler (g++-aarch64-linux-gnu), against a root of Debian's own arm64 packages
# (TOYTOWN_SYSROOT, which scripts/lib/sysroot.sh fetches) for the GL, GLU, GLUT and X11 headers and
# libraries. CTest runs the cross-built tests under QEMU with that root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOYTOWN_SYSROOT)
set(CMAKE_SYSROOT ${TOYTOWN_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# FindGLUT asks pkg-config, which would otherwise read the build machine's own glut.pc.
set(ENV{PKG_CONFIG_LIBDIR} ${TOYTOWN_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${TOYTOWN_SYSROOT}/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${TOYTOWN_SYSROOT})

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L ${TOYTOWN_SYSROOT})
