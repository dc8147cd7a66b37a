# Where `cmake --install` puts toytown, and the packages CPack makes of it: a Debian package on
# Linux, a zip on Windows.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME toytown)
set(CPACK_PACKAGE_VENDOR "The toytown developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small animated 3D toy town with a vehicle to drive")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The zip holds the program, what it is and its keys, and the licences of toytown and of the
  # freeglut linked into it.
  find_file(TOYTOWN_GLUT_LICENSE COPYING PATHS ${GLUT_INCLUDE_DIR}/../share/doc/freeglut NO_DEFAULT_PATH
            DOC "freeglut's licence, shipped beside the program it is linked into")
  if(NOT TOYTOWN_GLUT_LICENSE)
    message(FATAL_ERROR "freeglut's licence (share/doc/freeglut/COPYING beside its headers) was not found; "
                        "scripts/windows.sh builds freeglut with it")
  endif()
  install(TARGETS toytown RUNTIME DESTINATION .)
  configure_file(packaging/README-windows.txt.in README.txt @ONLY)  # the version from the project
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${TOYTOWN_GLUT_LICENSE} DESTINATION . RENAME LICENSE-freeglut.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME toytown-${PROJECT_VERSION}-windows-x86_64)
else()
  install(TARGETS toytown RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES packaging/toytown.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # Each icon in its size's folder of the icon theme every desktop falls back on.
  file(GLOB icons RELATIVE ${PROJECT_SOURCE_DIR}/packaging/icons ${PROJECT_SOURCE_DIR}/packaging/icons/toytown-*.png)
  foreach(icon ${icons})
    string(REGEX REPLACE "^toytown-([0-9]+)\\.png$" "\\1" size ${icon})
    install(FILES packaging/icons/${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME toytown.png)
  endforeach()
  include(Releases)
  toytown_releases(${PROJECT_SOURCE_DIR}/packaging/changelog TOYTOWN_RELEASES)
  configure_file(packaging/toytown.metainfo.xml toytown.metainfo.xml @ONLY)  # the releases from the changelog
  install(FILES ${PROJECT_BINARY_DIR}/toytown.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  configure_file(packaging/toytown.6.in toytown.6 @ONLY)  # the version from the project
  install(FILES ${PROJECT_BINARY_DIR}/toytown.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # toytown_<version>_<architecture>.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The toytown developers <toytown@example.org>")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "toytown draws a small town in one window with OpenGL: a ground slab, three
tower blocks, three gabled houses and sixteen trees. A camera circles the
town and a sun swings across the sky, lighting the town while it is up.
The keypad digits drive a small vehicle about; other keys bring the camera
nearer or farther, stop and restart its orbit, and reset the controls.")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends worked out by dpkg-shlibdeps
  if(CMAKE_CROSSCOMPILING AND CMAKE_SYSROOT)
    # The libraries it links are in the root of Debian's packages it was built against, whose dpkg
    # database (DPKG_ADMINDIR, which package.sh sets) names their packages.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
        ${CMAKE_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} ${CMAKE_SYSROOT}/lib/${CMAKE_LIBRARY_ARCHITECTURE})
  endif()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Debian's own form of the documentation: a compressed man page and changelog, and the licence
  # as the package's copyright file.
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianDocs.cmake)
  set(CPACK_TOYTOWN_SOURCE_DIR ${PROJECT_SOURCE_DIR})
  # lintian reports no error and no warning. Two notes at its info level stay: the program keeps
  # the compiler's .comment section (stripping it too gains a few hundred bytes), and it is linked
  # without -z now (hardening-no-bindnow): Debian's default linker flags, which package.sh uses,
  # leave that to packages that ask for every hardening feature.
endif()

include(CPack)
