# Run by CPack on the staged files before it builds the Debian package: puts the documentation in
# Debian's form, and adds the package's lintian overrides. The man page and the changelog are
# compressed (gzip -9n: the same bytes on every build), and the licence becomes the package's
# machine-readable copyright file.
file(GLOB_RECURSE staged_docs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/toytown/LICENSE")
if(NOT staged_docs)
  message(FATAL_ERROR "no staged share/doc/toytown/LICENSE under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
get_filename_component(docs "${staged_docs}" DIRECTORY)
get_filename_component(share "${docs}/../.." ABSOLUTE)

file(READ "${docs}/LICENSE" license)
string(REGEX REPLACE "^MIT License\n\n" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license "${license}")
file(WRITE "${docs}/copyright"
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: toytown\n\n"
     "Files: *\n"
     "Copyright: 2026 The toytown developers\n"
     "License: Expat\n ${license}")
file(REMOVE "${docs}/LICENSE")  # its text is in copyright now

# The changelog's newest entry is the version being packaged, or the package would tell two stories.
file(STRINGS "${CPACK_TOYTOWN_SOURCE_DIR}/packaging/changelog" newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^toytown \\(${CPACK_PACKAGE_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog's newest entry (${newest}) is not for version ${CPACK_PACKAGE_VERSION}, "
                      "the project's: add an entry for it")
endif()
configure_file("${CPACK_TOYTOWN_SOURCE_DIR}/packaging/changelog" "${docs}/changelog" COPYONLY)
foreach(file "${docs}/changelog" "${share}/man/man6/toytown.6")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endforeach()

# The package's lintian overrides, with their reason: in the package alone, not in a plain install.
# Debian 12's lintian has no such check and calls an override of it an error (alien-tag), so a
# package built there carries none.
file(STRINGS /etc/os-release codename REGEX "^VERSION_CODENAME=")
if(NOT codename STREQUAL "VERSION_CODENAME=bookworm")
  configure_file("${CPACK_TOYTOWN_SOURCE_DIR}/packaging/toytown.lintian-overrides"
                 "${share}/lintian/overrides/toytown" COPYONLY)
endif()
