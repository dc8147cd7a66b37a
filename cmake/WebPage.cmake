# toytown as a web page: build-web/ holds index.html, the icons it shows as its favicon, and
# toytown.js, the program with its WebAssembly inside, so that the page works from any static server
# and opened straight from its file (browsers fetch no separate .wasm from a file).
set_target_properties(toytown PROPERTIES SUFFIX .js)
# Only the stand-in's JavaScript, none of emscripten's own GL, GLUT or file system; nothing printed.
target_link_options(toytown PRIVATE -sSINGLE_FILE=1 -sENVIRONMENT=web -sAUTO_JS_LIBRARIES=0 -sFILESYSTEM=0
                    -sMALLOC=emmalloc -sSUPPORT_ERRNO=0 -sASSERTIONS=0)

set(TOYTOWN_WEB_FILES index.html toytown-32.png toytown-256.png)
set(page)
foreach(file ${TOYTOWN_WEB_FILES})
  if(file MATCHES "^toytown-")
    set(from ${PROJECT_SOURCE_DIR}/packaging/icons/${file})
  else()
    set(from ${PROJECT_SOURCE_DIR}/web/${file})
  endif()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${file} COMMAND ${CMAKE_COMMAND} -E copy ${from} ${file}
                     DEPENDS ${from} VERBATIM)
  list(APPEND page ${PROJECT_BINARY_DIR}/${file})
endforeach()
add_custom_target(web_page ALL DEPENDS ${page})
