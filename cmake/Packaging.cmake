# Where `cmake --install` puts toytown; on Windows and for the web, the zip CPack makes of it. The
# Debian package is made from debian/ by Debian's own tools.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(EMSCRIPTEN)
  # The zip is the page: unpacked, its folder is what a static host serves, and its index.html opens
  # straight from the file.
  install(TARGETS toytown RUNTIME DESTINATION .)
  list(TRANSFORM TOYTOWN_WEB_FILES PREPEND ${PROJECT_BINARY_DIR}/ OUTPUT_VARIABLE page)
  install(FILES ${page} DESTINATION .)
  set(toytown_zip web)
elseif(WIN32)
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
  install(FILES ${TOYTOWN_GLUT_LICENSE} DESTINATION . RENAME LICENSE-freeglut.txt)
  set(CPACK_STRIP_FILES ON)
  set(toytown_zip windows-x86_64)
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
  # The AppStream metainfo with the release history, written once in NEWS, added by appstreamcli.
  # NEWS's newest release is the project's version, or the metainfo would tell another story.
  file(STRINGS NEWS newest REGEX "^Version " LIMIT_COUNT 1)
  if(NOT newest STREQUAL "Version ${PROJECT_VERSION}")
    message(FATAL_ERROR "NEWS's newest release is \"${newest}\", not version ${PROJECT_VERSION}, the project's: "
                        "add a release for it")
  endif()
  find_program(TOYTOWN_APPSTREAMCLI appstreamcli DOC "AppStream's tool, which writes NEWS into the metainfo")
  set(metainfo ${PROJECT_BINARY_DIR}/toytown.metainfo.xml)
  if(TOYTOWN_APPSTREAMCLI)
    add_custom_command(OUTPUT ${metainfo}
                       COMMAND ${TOYTOWN_APPSTREAMCLI} news-to-metainfo --format=text ${PROJECT_SOURCE_DIR}/NEWS
                               ${PROJECT_SOURCE_DIR}/packaging/toytown.metainfo.xml ${metainfo}
                       DEPENDS NEWS packaging/toytown.metainfo.xml VERBATIM)
    add_custom_target(metainfo ALL DEPENDS ${metainfo})
  else()
    message(STATUS "appstreamcli not found (Debian package appstream): the AppStream metainfo is installed "
                   "without its release history")
    configure_file(packaging/toytown.metainfo.xml ${metainfo} COPYONLY)
  endif()
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  configure_file(packaging/toytown.6.in toytown.6 @ONLY)  # the version from the project
  install(FILES ${PROJECT_BINARY_DIR}/toytown.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# The zips, for Windows and the web, each with toytown's licence.
if(toytown_zip)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  set(CPACK_PACKAGE_NAME toytown)
  set(CPACK_PACKAGE_VENDOR "The toytown developers")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME toytown-${PROJECT_VERSION}-${toytown_zip})
  include(CPack)
endif()
