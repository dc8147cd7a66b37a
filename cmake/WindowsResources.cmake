# toytown.exe's resources on Windows: an icon made of the launcher's icons at the sizes Windows asks
# for (16 to 64 pixels for the title bar, the taskbar and Explorer's views, and 256 for large ones),
# and a version resource whose numbers come from the project's version and whose copyright is the
# licence's own line.
enable_language(RC)

find_program(TOYTOWN_IMAGEMAGICK NAMES magick convert-im6.q16 convert
             DOC "ImageMagick, which makes the Windows icon (Debian package imagemagick)")
if(NOT TOYTOWN_IMAGEMAGICK)
  message(FATAL_ERROR "ImageMagick makes toytown.exe's icon: install the Debian package imagemagick")
endif()
set(TOYTOWN_ICO ${PROJECT_BINARY_DIR}/toytown.ico)
set(icons)
foreach(size 16 24 32 48 64 256)
  list(APPEND icons ${PROJECT_SOURCE_DIR}/packaging/icons/toytown-${size}.png)
endforeach()
add_custom_command(OUTPUT ${TOYTOWN_ICO}
  COMMAND ${TOYTOWN_IMAGEMAGICK} ${icons} ${TOYTOWN_ICO}
  DEPENDS ${icons}
  COMMENT "Making toytown.ico from packaging/icons")

# FILEVERSION takes four numbers: the version's, and zeros for those it lacks.
set(version_numbers)
foreach(part MAJOR MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    list(APPEND version_numbers 0)
  else()
    list(APPEND version_numbers ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN version_numbers "," TOYTOWN_VERSION_COMMAS)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE TOYTOWN_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
configure_file(${PROJECT_SOURCE_DIR}/packaging/toytown.rc.in toytown.rc @ONLY)

target_sources(toytown PRIVATE ${PROJECT_BINARY_DIR}/toytown.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/toytown.rc PROPERTIES OBJECT_DEPENDS ${TOYTOWN_ICO})
