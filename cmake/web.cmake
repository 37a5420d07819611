# The editor as a web page, built with Debian's emscripten. Included from the
# top-level CMakeLists.txt when the toolchain is emscripten's.
#
# -fexceptions, not -fwasm-exceptions: the latter cannot be combined with
# Asyncify, which lets an empty poll sleep until the next DOM event. The output
# is .js with our own page: emscripten's .html output fails at -O1 and above.
option(KV_WEB_SINGLE_FILE "Everything in kelvane.js, to open from file:// without a server" OFF)

set(KV_WEB_DIR ${CMAKE_SOURCE_DIR}/platform/web)
set(KV_SITE ${CMAKE_BINARY_DIR}/site)
file(GLOB KV_WEB_SOURCES CONFIGURE_DEPENDS ${KV_WEB_DIR}/*.cpp)
add_executable(kelvane-web ${KV_WEB_SOURCES})
target_link_libraries(kelvane-web PRIVATE kvcore)
set_target_properties(kelvane-web PROPERTIES OUTPUT_NAME kelvane SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${KV_SITE})

if(KV_WEB_SINGLE_FILE)
  # Data and program inside kelvane.js: a browser reads nothing else from file://.
  set(KV_WEB_DATA_FLAGS -sSINGLE_FILE=1 "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data@/data")
else()
  set(KV_WEB_DATA_FLAGS "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data")
endif()
target_link_options(kelvane-web PRIVATE
  -fexceptions
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=['kv_wait_input']"
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -lidbfs.js
  ${KV_WEB_DATA_FLAGS}
  "SHELL:--js-library ${KV_WEB_DIR}/kelvane_library.js"
  "SHELL:--pre-js ${KV_WEB_DIR}/kelvane_pre.js")
set_property(TARGET kelvane-web APPEND PROPERTY LINK_DEPENDS
  ${KV_WEB_DIR}/kelvane_library.js ${KV_WEB_DIR}/kelvane_pre.js)
file(GLOB KV_DATA_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set_property(TARGET kelvane-web APPEND PROPERTY LINK_DEPENDS ${KV_DATA_FILES})

# The page itself, copied beside the program.
file(GLOB KV_PAGE_FILES CONFIGURE_DEPENDS ${KV_WEB_DIR}/page/*)
foreach(page_file ${KV_PAGE_FILES})
  get_filename_component(page_name ${page_file} NAME)
  configure_file(${page_file} ${KV_SITE}/${page_name} COPYONLY)
endforeach()
