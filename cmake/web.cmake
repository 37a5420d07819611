# The editor as a web page, built with Debian's emscripten. Included from the
# top-level CMakeLists.txt when the toolchain is emscripten's.
#
# -fexceptions, not -fwasm-exceptions: the latter cannot be combined with
# Asyncify, which lets an empty poll sleep until the next DOM event. The output
# is .js with our own page: emscripten's .html output fails at -O1 and above.
#
# Two sites from the same program:
#   site/         kelvane.js, .wasm and the data preloaded from kelvane.data: for a web server;
#   site-single/  everything inside kelvane.js: opens from file:// without a server.
# Both get the page (index.html) and its script, kelvane-page.js: the page's
# modules and fflate in one classic script, put together by esbuild from the
# npm packages that scripts/build-web.sh installs in npm/ (backends/web/package-lock.json).
set(KV_WEB_DIR ${CMAKE_SOURCE_DIR}/backends/web)
file(GLOB KV_WEB_SOURCES CONFIGURE_DEPENDS ${KV_WEB_DIR}/*.cpp)
file(GLOB KV_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
file(GLOB KV_PAGE_FILES CONFIGURE_DEPENDS ${KV_WEB_DIR}/page/*.html)
file(GLOB KV_PAGE_SCRIPTS CONFIGURE_DEPENDS ${KV_WEB_DIR}/page/*.js)

set(KV_NODE_MODULES ${CMAKE_BINARY_DIR}/npm/node_modules)
if(NOT EXISTS ${KV_NODE_MODULES}/fflate/package.json OR NOT EXISTS ${KV_NODE_MODULES}/esbuild/package.json)
  message(FATAL_ERROR "the page's npm packages are not in ${KV_NODE_MODULES}: build with scripts/build-web.sh")
endif()
find_program(KV_NODE node REQUIRED)
set(KV_PAGE_SCRIPT_OUTPUTS ${CMAKE_BINARY_DIR}/site/kelvane-page.js ${CMAKE_BINARY_DIR}/site-single/kelvane-page.js)
add_custom_command(
  OUTPUT ${KV_PAGE_SCRIPT_OUTPUTS}
  COMMAND ${KV_NODE} ${KV_WEB_DIR}/bundle_page.mjs ${KV_NODE_MODULES} ${KV_WEB_DIR}/page/kelvane-page.js
          ${CMAKE_BINARY_DIR}/site/kelvane-page.js
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/site/kelvane-page.js ${CMAKE_BINARY_DIR}/site-single/kelvane-page.js
  DEPENDS ${KV_PAGE_SCRIPTS} ${KV_WEB_DIR}/bundle_page.mjs ${KV_WEB_DIR}/package-lock.json
          ${KV_NODE_MODULES}/fflate/package.json ${KV_NODE_MODULES}/esbuild/package.json
  COMMENT "Putting the page's script together (esbuild, fflate)"
  VERBATIM)
add_custom_target(kelvane-page ALL DEPENDS ${KV_PAGE_SCRIPT_OUTPUTS})

function(kv_web_site target site)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/programs/web_main.cpp ${KV_WEB_SOURCES})
  target_link_libraries(${target} PRIVATE kvcore)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME kelvane SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${site})
  target_link_options(${target} PRIVATE
    -fexceptions
    -sASYNCIFY=1
    -sASYNCIFY_STACK_SIZE=65536
    "-sASYNCIFY_IMPORTS=['kv_wait_input','kv_lock_folder']"
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    "SHELL:--js-library ${KV_WEB_DIR}/kelvane_library.js"
    "SHELL:--pre-js ${KV_WEB_DIR}/kelvane_pre.js"
    ${ARGN})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    ${KV_WEB_DIR}/kelvane_library.js ${KV_WEB_DIR}/kelvane_pre.js ${KV_DATA_FILES})
  # the page itself, beside the program (its script: kelvane-page above)
  foreach(page_file ${KV_PAGE_FILES})
    get_filename_component(page_name ${page_file} NAME)
    configure_file(${page_file} ${site}/${page_name} COPYONLY)
  endforeach()
endfunction()

kv_web_site(kelvane-web ${CMAKE_BINARY_DIR}/site "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data")
# A browser reads nothing else from file://: program and data inside kelvane.js.
kv_web_site(kelvane-web-single ${CMAKE_BINARY_DIR}/site-single
  -sSINGLE_FILE=1 "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data@/data")
