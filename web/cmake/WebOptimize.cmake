# What the page's download is made of, and what it is compiled for. Our code (the engine, the
# framework, the game and its start) is compiled for size (-Oz) and optimised across its files at
# the link (-flto); so are SQLite, with the features the store never uses left out (those SQLite's
# own guide names as safe to leave out of its single file), and stb's image reader, which only ever
# reads PNG. Bullet's collision and dynamics stay at -O2 (scripts/build-web): with them at -Oz too a
# frame took half as long again. The price of the rest, measured by web/cmake/NodeBench.cmake under
# Node.js: a frame's game code in 79 us against 43 us at -O3, far inside a 60 Hz frame's 16.7 ms,
# for a download of 1.00 MB of gzipped wasm instead of 1.24 MB. bench/web-sizes splits it by part.
# The inspector is our code too: an object left out of the link-time optimisation calls into code
# that it reshaped, which the wasm validator refuses.
foreach(target engine engine_backends quorvel gameplay launch)
  target_compile_options(${target} PRIVATE -Oz -flto)
endforeach()
if(TARGET engine_inspector)
  target_compile_options(engine_inspector PRIVATE -Oz -flto)
endif()
target_compile_definitions(br_sqlite3 PRIVATE SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DECLTYPE SQLITE_OMIT_DEPRECATED
                           SQLITE_OMIT_PROGRESS_CALLBACK SQLITE_OMIT_SHARED_CACHE SQLITE_OMIT_JSON
                           SQLITE_LIKE_DOESNT_MATCH_BLOBS SQLITE_OMIT_UTF16 SQLITE_OMIT_COMPLETE SQLITE_OMIT_GET_TABLE
                           SQLITE_OMIT_TCL_VARIABLE SQLITE_OMIT_COMPILEOPTION_DIAGS SQLITE_UNTESTABLE
                           SQLITE_OMIT_DATETIME_FUNCS SQLITE_OMIT_TRACE SQLITE_OMIT_AUTHORIZATION
                           SQLITE_OMIT_INTROSPECTION_PRAGMAS)
target_compile_definitions(br_stb PRIVATE STBI_ONLY_PNG)
foreach(target br_sqlite3 br_stb)
  target_compile_options(${target} PRIVATE -Oz -flto)
endforeach()
# The link optimises the whole program for size; function names by index go beside the page
# (runner.*.symbols), for a browser's stack trace and for bench/web-sizes.
target_link_options(runner PRIVATE -Oz -flto -sBINARYEN_EXTRA_PASSES=--converge --emit-symbol-map)
