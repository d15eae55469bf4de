# The shipped levels played headless under Node.js with the page's own compile and link flags
# (bench/level_node.cpp, web/cmake/WebOptimize.cmake), so that what the flags that make the download
# small cost a frame can be measured: bench/run builds and runs it after the download's sizes. Not
# built by default. The assets and the fonts are the host's, mounted through NODEFS where the build
# expects them.
set(node_bench_files "${CMAKE_BINARY_DIR}/level-node-files.js")
file(WRITE "${node_bench_files}" "Module.preRun = (Module.preRun || []).concat(function () {
  FS.mkdirTree('${PROJECT_SOURCE_DIR}/assets');
  FS.mount(NODEFS, { root: '${PROJECT_SOURCE_DIR}/assets' }, '${PROJECT_SOURCE_DIR}/assets');
  FS.mkdirTree('${ENGINE_FONT_DIR}');
  FS.mount(NODEFS, { root: '/usr/share/fonts/truetype/dejavu' }, '${ENGINE_FONT_DIR}');
});
")
add_executable(level_node_bench EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/level_node.cpp)
target_include_directories(level_node_bench PRIVATE ${PROJECT_SOURCE_DIR}/bench)
target_link_libraries(level_node_bench PRIVATE engine_backends gameplay)
target_link_options(level_node_bench PRIVATE -lnodefs.js -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                    -sINITIAL_MEMORY=64MB "--pre-js=${node_bench_files}" -Oz -flto)
