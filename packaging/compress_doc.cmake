# Writes OUTPUT, a gzip file without name or time stamp (so the same source gives the same
# bytes), from SOURCE; with SCDOC set, SOURCE is an scdoc manual page turned into roff first.
# Usage: cmake [-DSCDOC=scdoc] -DSOURCE=in -DOUTPUT=out.gz -P compress_doc.cmake
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
set(plain ${OUTPUT}.plain)
if(SCDOC)
  execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE} OUTPUT_FILE ${plain}
                  ERROR_VARIABLE why RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE ${plain})
    message(FATAL_ERROR "scdoc refused ${SOURCE}: ${why}")
  endif()
else()
  configure_file(${SOURCE} ${plain} COPYONLY)
endif()
execute_process(COMMAND gzip -9 -n -c INPUT_FILE ${plain} OUTPUT_FILE ${OUTPUT}
                RESULT_VARIABLE failed)
file(REMOVE ${plain})
if(failed)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip could not write ${OUTPUT}")
endif()
