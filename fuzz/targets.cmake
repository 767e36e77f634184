# The fuzz targets, in one table read by two builds: fuzz/CMakeLists.txt links each with
# libFuzzer's main (clang), tests/fuzz_replay/ links each with a plain main that replays its
# seed corpus fuzz/corpus/<name>/ (any compiler, in every build).
#
# gravity_each_fuzz_target(<function>) calls <function>(<name> <source> <definitions>
# <libraries...>) once a target; <definitions> is a compile definition or "".
function(gravity_each_fuzz_target fn)
  cmake_language(CALL ${fn} fuzz_load_image fuzz_load_image.cpp "" gravity_platform)
  cmake_language(CALL ${fn} fuzz_dnull_strcpy fuzz_dnull_strcpy.cpp "" gravity_framework)
  cmake_language(CALL ${fn} fuzz_field_screens fuzz_field_screens.cpp "" gravity_window)
  cmake_language(CALL ${fn} fuzz_consts_dialog fuzz_consts_dialog.cpp "" gravity_window)
  # The same source driven through the dialog's OK instead of action by action.
  cmake_language(CALL ${fn} fuzz_consts_ok fuzz_consts_dialog.cpp CONSTS_OK_PATH=1 gravity_window)
  cmake_language(CALL ${fn} fuzz_masser_dialog fuzz_masser_dialog.cpp "" gravity_window)
  cmake_language(CALL ${fn} fuzz_system_file fuzz_system_file.cpp "" gravity_model)
  cmake_language(CALL ${fn} fuzz_settings_reader fuzz_settings_reader.cpp "" gravity_window)
endfunction()
