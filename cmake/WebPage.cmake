# toytown as a web page: build-web/ holds index.html, toytown.js (the program with its WebAssembly
# inside, so that the page works from any static server and opened straight from its file, as
# browsers fetch no separate .wasm from a file), the icons, and what makes the served page an app: its
# manifest and the service worker that keeps its files for use without a network.
set_target_properties(toytown PROPERTIES SUFFIX .js)
# Only the stand-in's JavaScript, none of emscripten's own GL, GLUT or file system; nothing printed.
target_link_options(toytown PRIVATE -sSINGLE_FILE=1 -sENVIRONMENT=web -sAUTO_JS_LIBRARIES=0 -sFILESYSTEM=0
                    -sMALLOC=emmalloc -sSUPPORT_ERRNO=0 -sASSERTIONS=0)

# The page's files beside toytown.js, each from where it is kept: the launcher's icons in packaging/,
# the app's own icons and the page in web/.
set(toytown_web_sources
    web/index.html web/manifest.webmanifest packaging/icons/toytown-32.png packaging/icons/toytown-256.png
    packaging/icons/toytown-512.png web/icons/toytown-192.png web/icons/toytown-maskable-512.png)
set(TOYTOWN_WEB_FILES service-worker.js)
set(page ${PROJECT_BINARY_DIR}/service-worker.js)
foreach(source ${toytown_web_sources})
  get_filename_component(file ${source} NAME)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${file}
                     COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${file}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
  list(APPEND TOYTOWN_WEB_FILES ${file})
  list(APPEND page ${PROJECT_BINARY_DIR}/${file})
endforeach()
add_custom_target(web_page ALL DEPENDS ${page})

# The service worker keeps every file the page fetches, under this release's name.
set(kept ${TOYTOWN_WEB_FILES} toytown.js)
list(REMOVE_ITEM kept service-worker.js)
list(TRANSFORM kept REPLACE "(.+)" "'\\1'")
list(JOIN kept ", " TOYTOWN_WEB_KEPT)
configure_file(web/service-worker.js.in service-worker.js @ONLY)
