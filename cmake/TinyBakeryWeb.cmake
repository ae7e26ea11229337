# The web page, built by Emscripten (emcmake): the runtime, the game and the web host
# only; no tools, tests or benchmarks. The content comes cooked from a native build
# (TB_COOKED_DIR), split into the page's own part and packs fetched later.
# docs/web.md says how to build, serve and test it.
set(TB_COOKED_DIR "" CACHE PATH "The cooked assets of a native build (build/<preset>/assets)")
if(NOT EXISTS "${TB_COOKED_DIR}/sprites/manifest.json")
  message(FATAL_ERROR "TB_COOKED_DIR must name a native build's cooked assets "
                      "(\"make web\" cooks them first); got \"${TB_COOKED_DIR}\"")
endif()
set(TB_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is written")

# Header-only libraries from the system, copied one by one: the system include folder
# as a whole would bring the host's C library in.
set(web_include ${CMAKE_BINARY_DIR}/include)
file(COPY /usr/include/nlohmann DESTINATION ${web_include})
file(COPY /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h /usr/include/stb/stb_vorbis.h
     DESTINATION ${web_include}/stb)
add_library(tb_web_json INTERFACE)
target_include_directories(tb_web_json SYSTEM INTERFACE ${web_include})
add_library(nlohmann_json::nlohmann_json ALIAS tb_web_json)
include_directories(SYSTEM ${web_include})

# An older libc++ keeps coroutines in std::experimental.
include(CheckIncludeFileCXX)
set(CMAKE_REQUIRED_FLAGS -std=c++20)
check_include_file_cxx(coroutine TB_HAVE_COROUTINE)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT TB_HAVE_COROUTINE)
  include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/backends/web/compat)
  add_compile_options(-Wno-deprecated-experimental-coroutine)
endif()

# EM_ASM's JavaScript names its arguments $0, $1, ...
target_compile_options(tb_warnings INTERFACE -Wno-dollar-in-identifier-extension)

# The fault barrier catches exceptions, so they must be real ones.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(TB_BUILD_TESTS OFF)
set(TB_BUILD_BENCH OFF)
set(TB_BUILD_DESKTOP OFF)
include(cmake/TinyBakery.cmake)
add_subdirectory(src)

# The content: the page's part is preloaded with the page, the packs come later.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(web_stage ${CMAKE_BINARY_DIR}/content)
file(GLOB_RECURSE web_content_inputs CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/assets/scenes/* ${PROJECT_SOURCE_DIR}/assets/animations/*
     ${PROJECT_SOURCE_DIR}/assets/web/* ${TB_COOKED_DIR}/sprites/* ${TB_COOKED_DIR}/sounds/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/content.stamp
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web_packs/make_packs.py
          ${PROJECT_SOURCE_DIR}/assets/web/packs.jsonc ${PROJECT_SOURCE_DIR}/assets
          ${TB_COOKED_DIR} ${web_stage} ${TB_WEB_PAGE_DIR}/packs
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/content.stamp
  DEPENDS ${web_content_inputs} ${PROJECT_SOURCE_DIR}/tools/web_packs/make_packs.py
          ${PROJECT_SOURCE_DIR}/tools/jsonc.py
  COMMENT "Splitting the content into the page's part and later packs")
add_custom_target(web_content DEPENDS ${CMAKE_BINARY_DIR}/content.stamp)

set(web_page_sources ${PROJECT_SOURCE_DIR}/src/platform/backends/web/page)
add_dependencies(tinybakery_web web_content)
set_target_properties(tinybakery_web PROPERTIES
  OUTPUT_NAME index SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${TB_WEB_PAGE_DIR}
  LINK_DEPENDS "${CMAKE_BINARY_DIR}/content.stamp;${web_page_sources}/page.js")
# The page's own loader fetches index.wasm and index.data (with tries) and hands them to
# the module, which then starts main() itself once it has the address's options.
target_link_options(tinybakery_web PRIVATE
  "SHELL:--preload-file ${web_stage}@/assets"
  "SHELL:--pre-js ${web_page_sources}/page.js"
  -lopenal -lidbfs.js
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=ccall,callMain)

# The icons: the desktop's, drawn by the same recipe from the same art, at the sizes an
# installed web page asks for.
find_program(TB_RSVG_CONVERT rsvg-convert REQUIRED)
set(web_icons ${CMAKE_BINARY_DIR}/icons)
set(web_icon_art ${PROJECT_SOURCE_DIR}/assets/sprites/loading/cupcake.svg)
add_custom_command(
  OUTPUT ${web_icons}/icon.svg
  COMMAND ${CMAKE_COMMAND} -E make_directory ${web_icons}
  COMMAND ${CMAKE_COMMAND} -DART=${web_icon_art} -DOUT=${web_icons}/icon.svg
          -P ${PROJECT_SOURCE_DIR}/packaging/icon.cmake
  DEPENDS ${web_icon_art} ${PROJECT_SOURCE_DIR}/packaging/icon.cmake
  COMMENT "Drawing the page's icon")
set(web_icon_files ${web_icons}/icon.svg)
foreach(size 192 512)
  add_custom_command(
    OUTPUT ${web_icons}/icon-${size}.png
    COMMAND ${TB_RSVG_CONVERT} -w ${size} -h ${size} -o ${web_icons}/icon-${size}.png
            ${web_icons}/icon.svg
    DEPENDS ${web_icons}/icon.svg)
  list(APPEND web_icon_files ${web_icons}/icon-${size}.png)
endforeach()

# The page around the engine: index.html with its loader, the manifest, the icons, and
# the service worker with the list and version of everything it keeps.
set(web_page_files index.html boot.js sw.js manifest.webmanifest)
list(TRANSFORM web_page_files PREPEND ${web_page_sources}/)
add_custom_command(
  OUTPUT ${TB_WEB_PAGE_DIR}/sw.js ${TB_WEB_PAGE_DIR}/index.html
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/web_packs/finish_page.py
          ${web_page_sources} ${web_icons} ${TB_WEB_PAGE_DIR}
  DEPENDS tinybakery_web $<TARGET_FILE:tinybakery_web> ${CMAKE_BINARY_DIR}/content.stamp
          ${web_page_files} ${web_icon_files} ${PROJECT_SOURCE_DIR}/tools/web_packs/finish_page.py
  COMMENT "The page around the engine: loader, manifest, icons, service worker")
add_custom_target(web_page_finished ALL DEPENDS ${TB_WEB_PAGE_DIR}/sw.js)
