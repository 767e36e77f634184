# A wrong dependency does not compile: a probe that includes one header is compiled with the
# very command the build uses for a source of a layer (from compile_commands.json); a header
# of that layer or of one it links is found, any other is not.
#   cmake -DSOURCE_DIR=... -DCOMMANDS=.../compile_commands.json -DWORK=... -P this file
cmake_minimum_required(VERSION 3.25)

# source of the layer | header the probe includes | found or missing
set(cases
    "core/mass.cpp|core/mass_list.h|found"
    "core/mass.cpp|view/geometry.h|found"
    "core/mass.cpp|build/presets.h|found"
    "core/mass.cpp|platform/api.h|missing"
    "core/mass.cpp|framework/jex_memdc.h|missing"
    "core/mass.cpp|view/pens.h|missing"
    "core/mass.cpp|<QString>|missing"
    "view/geometry.cpp|view/scene.h|missing"
    "build/presets.cpp|app/gravity_window.h|missing"
    "build/gravity_window_setup.cpp|app/gravity_window.h|found"
    "platform/user/loop.cpp|platform/internal.h|found"
    "platform/user/loop.cpp|platform/api_text.h|found"
    "platform/user/loop.cpp|platform/user/user_internal.h|found"
    "platform/user/loop.cpp|platform/modal_hooks.h|found"
    "platform/user/loop.cpp|platform/gdi/gdi_internal.h|missing"
    "platform/user/loop.cpp|platform/gdi/gdi_raster.h|missing"
    "platform/user/loop.cpp|core/units.h|missing"
    "platform/user/loop.cpp|platform/testing.h|missing"
    "platform/gdi/gdi_dc.cpp|platform/internal.h|found"
    "platform/gdi/gdi_dc.cpp|platform/gdi/gdi_internal.h|found"
    "platform/gdi/gdi_dc.cpp|platform/user/user_internal.h|missing"
    "platform/gdi/gdi_dc.cpp|platform/user/window_widgets.h|missing"
    "platform/gdi/gdi_dc.cpp|platform/modal_hooks.h|missing"
    "platform/gdi/gdi_dc.cpp|platform/testing.h|missing"
    "platform/handles.cpp|platform/internal.h|found"
    "platform/handles.cpp|platform/user/user_internal.h|missing"
    "platform/handles.cpp|platform/gdi/gdi_internal.h|missing"
    "platform/testing.cpp|platform/user/user_internal.h|found"
    "platform/testing.cpp|platform/gdi/gdi_internal.h|found"
    "resources/menus.cpp|platform/resources.h|found"
    "resources/menus.cpp|framework/jex_winobject.h|missing"
    "framework/jex_memdc.cpp|view/colours.h|found"
    "framework/jex_memdc.cpp|view/glyphs.h|missing"
    "framework/jex_memdc.cpp|app/gravity_window.h|missing"
    "framework/jex_memdc.cpp|platform/internal.h|missing"
    "view/scene.cpp|framework/jex_memdc.h|found"
    "view/scene.cpp|app/gravity_window.h|missing"
    "view/scene.cpp|<QString>|missing"
    "app/gravity_window.cpp|view/scene.h|found"
    "app/gravity_window.cpp|platform/user/window_widgets.h|missing"
    "app/gravity_window.cpp|platform/gdi/gdi_internal.h|missing"
    "app/gravity_window.cpp|platform/testing.h|missing"
    "app/gravity_window.cpp|framework/jex_heap_testing.h|missing"
    "app/main.cpp|platform/testing.h|missing"
    "batch/batch_run.cpp|core/system_file.h|found"
    "batch/batch_run.cpp|build/presets.h|found"
    "batch/batch_run.cpp|platform/api.h|missing"
    "batch/batch_run.cpp|app/gravity_window.h|missing"
    "batch/batch_run.cpp|<QString>|missing")

file(READ ${COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
# The compile command (as a list) and directory of one source, from the build's database.
function(command_of source out_args out_dir)
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(file STREQUAL "${SOURCE_DIR}/${source}")
      string(JSON command GET "${commands}" ${i} command)
      string(JSON dir GET "${commands}" ${i} directory)
      separate_arguments(args UNIX_COMMAND "${command}")
      set(${out_args} "${args}" PARENT_SCOPE)
      set(${out_dir} "${dir}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no compile command for ${source} in ${COMMANDS}")
endfunction()

set(failures 0)
file(MAKE_DIRECTORY ${WORK})
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 source)
  list(GET fields 1 header)
  list(GET fields 2 expected)
  if(header MATCHES "^<")
    set(line "#include ${header}")
  else()
    # A missing verdict means something only while the header exists.
    if(NOT EXISTS ${SOURCE_DIR}/${header})
      message(FATAL_ERROR "${header} does not exist: the case ${case} checks nothing")
    endif()
    set(line "#include \"${header}\"")
  endif()
  string(MAKE_C_IDENTIFIER "${source}_${header}" probe_name)
  set(probe ${WORK}/${probe_name}.cpp)
  file(WRITE ${probe} "${line}\n")

  # The build's command with the probe for the source, checking syntax only and writing
  # neither the object nor its dependency file.
  command_of(${source} args dir)
  set(probe_args)
  set(skip_next FALSE)
  foreach(arg IN LISTS args)
    if(skip_next)
      set(skip_next FALSE)
    elseif(arg MATCHES "^-(o|MT|MF|MQ)$")
      set(skip_next TRUE)
    elseif(NOT arg MATCHES "^-(c|MD|MMD)$" AND NOT arg STREQUAL "${SOURCE_DIR}/${source}")
      list(APPEND probe_args ${arg})
    endif()
  endforeach()
  execute_process(COMMAND ${probe_args} -fsyntax-only ${probe} WORKING_DIRECTORY ${dir}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)

  string(REGEX REPLACE "^<(.*)>$" "\\1" bare "${header}")
  string(REGEX REPLACE "([.+])" "\\\\\\1" bare_pattern "${bare}")
  set(not_found "(${bare_pattern}: No such file or directory|'${bare_pattern}' file not found)")
  if(expected STREQUAL "found" AND NOT status EQUAL 0)
    message("FAIL ${source} should see ${header}:\n${output}")
    math(EXPR failures "${failures} + 1")
  elseif(expected STREQUAL "missing" AND (status EQUAL 0 OR NOT output MATCHES "${not_found}"))
    message("FAIL ${source} should not see ${header} (status ${status}):\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# A relative include ("../platform/api.h") would reach past the include trees.
file(GLOB_RECURSE layered_files ${SOURCE_DIR}/core/* ${SOURCE_DIR}/build/* ${SOURCE_DIR}/view/*
     ${SOURCE_DIR}/platform/* ${SOURCE_DIR}/resources/* ${SOURCE_DIR}/framework/*
     ${SOURCE_DIR}/app/*)
list(FILTER layered_files INCLUDE REGEX "\\.(cpp|h|inc)$")
foreach(file IN LISTS layered_files)
  file(STRINGS ${file} relative REGEX "^[ \t]*#[ \t]*include[ \t]*\"\\.\\.?/")
  if(relative)
    message("FAIL ${file} includes by a relative path: ${relative}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

list(LENGTH cases case_count)
message("${case_count} probes compiled, ${failures} failures")
if(failures GREATER 0)
  message(FATAL_ERROR "a layer sees a header it must not, or misses one it needs")
endif()
