# toytown.exe's resources on Windows: an icon made from the launcher's picture at the sizes Windows
# asks for (16, 32 and 48 pixels, and 256 for large views), and a version resource whose numbers
# come from the project's version and whose copyright is the licence's own line.
enable_language(RC)

find_program(TOYTOWN_IMAGEMAGICK NAMES magick convert-im6.q16 convert
             DOC "ImageMagick, which makes the Windows icon (Debian package imagemagick)")
if(NOT TOYTOWN_IMAGEMAGICK)
  message(FATAL_ERROR "ImageMagick makes toytown.exe's icon: install the Debian package imagemagick")
endif()
set(TOYTOWN_ICO ${PROJECT_BINARY_DIR}/toytown.ico)
add_custom_command(OUTPUT ${TOYTOWN_ICO}
  COMMAND ${TOYTOWN_IMAGEMAGICK} ${PROJECT_SOURCE_DIR}/packaging/toytown.png
          -define icon:auto-resize=256,48,32,16 ${TOYTOWN_ICO}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/toytown.png
  COMMENT "Making toytown.ico from packaging/toytown.png")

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
