# Writes the build's identity into OUT (BuildIdentity.cpp) for the replay library, touching the file
# only when the identity changed. Run at every build: SOURCE is the source tree, COMPILER and TARGET
# say what built it for what.
set(revision "unknown revision")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE head RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed)
    set(revision ${head})
    # Changes not yet committed make another build of the same revision.
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE} diff HEAD --no-color --no-ext-diff
                    OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND NOT changes STREQUAL "")
      string(SHA1 digest "${changes}")
      string(SUBSTRING ${digest} 0 12 digest)
      set(revision "${revision}+${digest}")
    endif()
  endif()
endif()
set(identity "${revision} ${COMPILER} ${TARGET}")
string(REPLACE "\\" "\\\\" identity "${identity}")
string(REPLACE "\"" "\\\"" identity "${identity}")
file(WRITE ${OUT}.new "// Written by game/replay/BuildIdentity.cmake at build time.\n#include \"game/replay/BuildIdentity.h\"\n\nconst char* BuildIdentity() { return \"${identity}\"; }\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.new ${OUT})
file(REMOVE ${OUT}.new)
