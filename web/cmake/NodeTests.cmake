# The preferences store's tests, built for Node.js: prefs_node_tests.js runs them on emscripten's file
# system in memory, or, with BR_NODEFS_ROOT naming a host folder, on that folder through NODEFS. Node
# has no IndexedDB, so the browser test checks the store across a page's reloads instead.
# googletest is compiled from the sources Debian's libgtest-dev ships (/usr/src/googletest), without
# threads, since this build has none.
set(BR_GOOGLETEST /usr/src/googletest CACHE PATH "googletest's sources")
if(NOT EXISTS "${BR_GOOGLETEST}/googletest/src/gtest-all.cc")
  message(FATAL_ERROR "No googletest sources in BR_GOOGLETEST (${BR_GOOGLETEST}): scripts/install-deps installs them")
endif()
add_library(web_gtest STATIC ${BR_GOOGLETEST}/googletest/src/gtest-all.cc ${BR_GOOGLETEST}/googlemock/src/gmock-all.cc
                             ${BR_GOOGLETEST}/googlemock/src/gmock_main.cc)
target_include_directories(web_gtest SYSTEM PUBLIC ${BR_GOOGLETEST}/googletest/include ${BR_GOOGLETEST}/googlemock/include)
target_include_directories(web_gtest PRIVATE ${BR_GOOGLETEST}/googletest ${BR_GOOGLETEST}/googlemock)
target_compile_definitions(web_gtest PUBLIC GTEST_HAS_PTHREAD=0)
target_compile_options(web_gtest PRIVATE -w)

add_executable(prefs_node_tests ${PROJECT_SOURCE_DIR}/tests/engine/prefs/PrefsStoreTest.cpp
                                ${PROJECT_SOURCE_DIR}/tests/engine/prefs/PrefsSyncTest.cpp)
target_include_directories(prefs_node_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/engine)
target_link_libraries(prefs_node_tests PRIVATE engine PkgConfig::SQLITE3 web_gtest)
target_link_options(prefs_node_tests PRIVATE -lnodefs.js -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                    "--pre-js=${PROJECT_SOURCE_DIR}/web/test/node-file-system.js")
set_property(TARGET prefs_node_tests APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/test/node-file-system.js")
