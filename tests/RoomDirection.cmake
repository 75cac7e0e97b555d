# Fails when a source file includes a header from a room it must not depend on. The rooms lean
# one way, each on those before it in this list only:
#   base  files  seal  core  notify  publish  annotate  chart  ui  app
# so that base and files can be read, built and tested without the rest. A capability of its
# own (a new room) leans on core and below, and nothing below it leans on it. The chart leans
# on core and below and knows no window: ui draws it.
#
#   cmake -DSOURCE_DIR=<the source tree> -P tests/RoomDirection.cmake
set(order base files seal core notify publish annotate chart ui app)
set(violations "")
foreach(room IN LISTS order)
  list(FIND order ${room} rank)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${room}/*.h" "${SOURCE_DIR}/${room}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" other "${line}")
      list(FIND order ${other} otherRank)
      if(otherRank GREATER rank)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        list(APPEND violations "${shown}: ${line} (${room}/ must not depend on ${other}/)")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n" text)
  message(FATAL_ERROR "Includes against the direction of the rooms:\n${text}")
endif()
