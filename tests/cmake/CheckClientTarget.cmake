# The `client` target (./run.sh) builds the program and what it loads, and no test or benchmark.
# cmake -DNINJA=<ninja> -DBUILD_DIR=<dir> -P CheckClientTarget.cmake
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands client
                OUTPUT_VARIABLE _commands RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "ninja cannot list the commands of the client target")
endif()
foreach(_needed "bin/QX-Kavrin " "bin/QX-Kavrin-relay" "libYdControl.so" "libWKTPlugin.so" "Client.rcc" "Client_zh_CN.qm"
                "ydparseuixml_zh.qm" "ydtoolbox_zh.qm" "ydcamsetting_zh.qm" "ydbaseimagesetting_zh.qm" "ydiosetting_zh.qm")
  string(FIND "${_commands}" "${_needed}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "the client target does not build ${_needed}")
  endif()
endforeach()
string(REGEX MATCHALL "-o bin/(tst_|[a-z]+_tst_|bench_)[A-Za-z0-9_]+" _extra "${_commands}")
if(_extra)
  list(REMOVE_DUPLICATES _extra)
  message(FATAL_ERROR "the client target also builds: ${_extra}")
endif()
