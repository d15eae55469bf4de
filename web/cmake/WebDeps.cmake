# What the web build links in place of the system's packages: SDL2, Bullet and Dear ImGui from BR_WEB_PREFIX, SQLite
# from its single file in web/sqlite, stb's image code from web/stb, emscripten's own GLES 3 (WebGL2), and the header-only libraries
# (fmt, nlohmann-json, stb, CLI11) from the system's include folder through links to each alone, so that
# no host C library header comes along. The targets keep the names the native build's packages give.
set(BR_WEB_PREFIX "${CMAKE_BINARY_DIR}/../prefix" CACHE PATH "Prefix holding SDL2 and Bullet built for the web")
get_filename_component(BR_WEB_PREFIX "${BR_WEB_PREFIX}" ABSOLUTE)
foreach(built lib/libSDL2.a lib/libBullet.a)
  if(NOT EXISTS "${BR_WEB_PREFIX}/${built}")
    message(FATAL_ERROR "No ${built} under BR_WEB_PREFIX (${BR_WEB_PREFIX}): scripts/build-web builds it")
  endif()
endforeach()

find_package(SDL2 CONFIG REQUIRED PATHS "${BR_WEB_PREFIX}/lib/cmake/SDL2" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
add_library(br_sdl2_web STATIC "${PROJECT_SOURCE_DIR}/web/sdl2/no-cursor-pictures.c")
target_link_libraries(br_sdl2_web PRIVATE SDL2::SDL2-static)
target_compile_options(br_sdl2_web PRIVATE -Oz)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static br_sdl2_web)
target_link_options(PkgConfig::SDL2 INTERFACE -Wl,--wrap=SDL_ConvertSurfaceFormat)
# SDL's browser audio calls these JavaScript helpers of emscripten's, which are linked only when asked
# for; their names begin with '$', which a response file passes through unharmed.
file(WRITE "${CMAKE_BINARY_DIR}/sdl2-link.rsp" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall\n")
target_link_options(PkgConfig::SDL2 INTERFACE "@${CMAKE_BINARY_DIR}/sdl2-link.rsp")

add_library(PkgConfig::GLES INTERFACE IMPORTED)
target_link_options(PkgConfig::GLES INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(PkgConfig::BULLET STATIC IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES IMPORTED_LOCATION "${BR_WEB_PREFIX}/lib/libBullet.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${BR_WEB_PREFIX}/include/bullet")

if(BR_INSPECTOR)
  if(NOT EXISTS "${BR_WEB_PREFIX}/lib/libimgui.a")
    message(FATAL_ERROR "No lib/libimgui.a under BR_WEB_PREFIX (${BR_WEB_PREFIX}): scripts/build-web builds it")
  endif()
  add_library(PkgConfig::IMGUI STATIC IMPORTED)
  set_target_properties(PkgConfig::IMGUI PROPERTIES IMPORTED_LOCATION "${BR_WEB_PREFIX}/lib/libimgui.a"
                        INTERFACE_INCLUDE_DIRECTORIES "${BR_WEB_PREFIX}/include/imgui")
endif()

# One file, built small: the store needs neither threads nor extensions.
add_library(br_sqlite3 STATIC "${PROJECT_SOURCE_DIR}/web/sqlite/sqlite3.c")
target_include_directories(br_sqlite3 SYSTEM PUBLIC "${PROJECT_SOURCE_DIR}/web/sqlite")
target_compile_definitions(br_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(br_sqlite3 PRIVATE -Os -w)
add_library(PkgConfig::SQLITE3 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SQLITE3 INTERFACE br_sqlite3)

set(BR_HEADER_LINKS "${CMAKE_BINARY_DIR}/header-only")
foreach(folder fmt nlohmann CLI)
  file(MAKE_DIRECTORY "${BR_HEADER_LINKS}/all")
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "No /usr/include/${folder}: scripts/install-deps installs it")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${BR_HEADER_LINKS}/all/${folder}" SYMBOLIC)
endforeach()
include_directories(SYSTEM "${BR_HEADER_LINKS}/all")
file(CREATE_LINK /usr/include/stb "${BR_HEADER_LINKS}/stb" SYMBOLIC)

add_library(fmt::fmt INTERFACE IMPORTED)
# No thousands separator but the C locale's (none), so that formatting pulls in no C++ locale.
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1 FMT_STATIC_THOUSANDS_SEPARATOR=0)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
# stb's image reader and writer are compiled here, as Debian's libstb holds them natively.
add_library(br_stb STATIC "${PROJECT_SOURCE_DIR}/web/stb/stb_image.c")
target_include_directories(br_stb SYSTEM PUBLIC "${BR_HEADER_LINKS}/stb")
target_compile_options(br_stb PRIVATE -w)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_link_libraries(PkgConfig::STB INTERFACE br_stb)

# The page around the game: the canvas, the persistent storage, the packaged files. The link writes
# <target>.js, .wasm and .data; makeicons (run under Node.js) draws the icons and web/publish.mjs
# writes the page, the manifest and the service worker beside them, stamped with the build's identity.
set(ENGINE_FONT_DIR "/fonts" CACHE PATH "Folder holding the DejaVu Sans TrueType files" FORCE)
find_program(BR_NODE NAMES node nodejs REQUIRED)
function(br_web_page target)
  set(fonts "")
  foreach(face DejaVuSans DejaVuSans-Bold DejaVuSans-Oblique DejaVuSans-BoldOblique)
    list(APPEND fonts "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/${face}.ttf@/fonts/${face}.ttf")
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  # Every file under assets/ is packaged, so a change there must link the page again.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
  target_link_options(${target} PRIVATE
    "--pre-js=${PROJECT_SOURCE_DIR}/web/page.js"
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=ccall
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets" ${fonts})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/page.js" ${assets})

  set(folder "${CMAKE_CURRENT_BINARY_DIR}")
  set(icons "")
  foreach(icon icon-32 icon-180 icon-192 icon-512 icon-maskable-512)
    list(APPEND icons "${folder}/icons/${icon}.png")
  endforeach()
  add_custom_command(OUTPUT ${icons}
    # Without fetch, emscripten's start-up reads the program's .wasm as a file, as this Node.js needs.
    COMMAND "${BR_NODE}" --no-experimental-fetch "$<TARGET_FILE:makeicons>" --assets "${PROJECT_SOURCE_DIR}/assets" --out "${folder}/icons"
    DEPENDS makeicons ${assets} COMMENT "Drawing the page's icons" VERBATIM)
  set(published "${folder}/${target}.html" "${folder}/sw.js" "${folder}/${target}.webmanifest")
  set(templates shell.html sw.js runner.webmanifest publish.mjs)
  list(TRANSFORM templates PREPEND "${PROJECT_SOURCE_DIR}/web/")
  add_custom_command(OUTPUT ${published}
    COMMAND "${BR_NODE}" "${PROJECT_SOURCE_DIR}/web/publish.mjs" "${folder}"
    DEPENDS ${target} ${icons} ${templates} COMMENT "Publishing the page" VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS ${published})
endfunction()
