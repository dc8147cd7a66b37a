# Builds toytown for web browsers with Debian's emscripten (package emscripten): WebAssembly and
# JavaScript, drawn through WebGL by the stand-in in web/.
set(TOYTOWN_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where emscripten is installed")
include(${TOYTOWN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# emscripten runs parts of its linker under node with the acorn parser, which Debian keeps in
# /usr/share/nodejs. Debian's node looks there by itself; a node from elsewhere needs telling.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
