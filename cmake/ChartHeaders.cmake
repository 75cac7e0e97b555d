# The chart library's header pulls in the whole of Qt's widgets and printing: about ten seconds
# of parsing in every file that includes it, directly or through our own headers. Those files
# share one precompiled header, and are compiled six to a unit, since even loading that header
# takes four seconds. The others go alone and without it: loading it costs more than parsing
# the few headers such a file needs.

# Whether `file` includes the chart library or a whole Qt widget module, directly or through
# our headers. Answers are kept for the whole configure run.
function(templogger_includes_chart file out)
  get_property(known GLOBAL PROPERTY "templogger_chart:${file}" SET)
  if(known)
    get_property(answer GLOBAL PROPERTY "templogger_chart:${file}")
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  # No for now, so that headers including each other end.
  set_property(GLOBAL PROPERTY "templogger_chart:${file}" FALSE)
  set(answer FALSE)
  if(EXISTS "${file}")
    get_filename_component(dir "${file}" DIRECTORY)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      if(line MATCHES "<(qcustomplot\\.h|QtWidgets|QtPrintSupport)>")
        set(answer TRUE)
      elseif(line MATCHES "\"([^\"]+)\"")
        set(name "${CMAKE_MATCH_1}")
        set(found "")
        foreach(candidate "${dir}/${name}" "${PROJECT_SOURCE_DIR}/${name}")
          if(NOT found AND EXISTS "${candidate}")
            get_filename_component(found "${candidate}" ABSOLUTE)
          endif()
        endforeach()
        if(found)
          templogger_includes_chart("${found}" answer)
        endif()
      endif()
      if(answer)
        break()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY "templogger_chart:${file}" ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# Gives `target`'s sources that include the chart library the precompiled header of
# `pch_target` (itself when it is the target) and compiles them in batches; the others alone.
function(templogger_chart_pch target pch_target)
  if(target STREQUAL pch_target)
    target_precompile_headers(${target} PRIVATE <QtWidgets> <qcustomplot.h>)
  else()
    target_precompile_headers(${target} REUSE_FROM ${pch_target})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    templogger_includes_chart("${path}" heavy)
    if(NOT heavy)
      set_source_files_properties(${source} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
