# A checkout moved together with its configured build folder: scripts/build.sh configures the
# folder again for the new place, says so in one line, and builds. A tiny project stands in for
# the repository. cmake -DSOURCE_DIR=<repository> -DWORK=<empty folder> -P CheckBuildFolderMoved.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/first/scripts")
file(COPY "${SOURCE_DIR}/scripts/build.sh" DESTINATION "${WORK}/first/scripts")
file(WRITE "${WORK}/first/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.16)\nproject(moved NONE)\n"
     "add_custom_target(made ALL COMMAND \${CMAKE_COMMAND} -E touch \${CMAKE_BINARY_DIR}/made)\n")
find_program(_bash bash REQUIRED)
function(build where expectMoved)
  execute_process(COMMAND ${_bash} scripts/build.sh WORKING_DIRECTORY "${WORK}/${where}"
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0 OR NOT EXISTS "${WORK}/${where}/build/made")
    file(REMOVE_RECURSE "${WORK}")
    message(FATAL_ERROR "scripts/build.sh in ${where} failed (${_rc}):\n${_out}${_err}")
  endif()
  string(FIND "${_out}" "configuring it again for ${WORK}/${where}" _at)
  if(expectMoved AND _at EQUAL -1)
    file(REMOVE_RECURSE "${WORK}")
    message(FATAL_ERROR "scripts/build.sh does not say that it configures build/ again:\n${_out}")
  elseif(NOT expectMoved AND NOT _at EQUAL -1)
    file(REMOVE_RECURSE "${WORK}")
    message(FATAL_ERROR "scripts/build.sh configures build/ again where it was not moved:\n${_out}")
  endif()
endfunction()
build(first FALSE)
build(first FALSE)
file(RENAME "${WORK}/first" "${WORK}/second")
file(REMOVE "${WORK}/second/build/made")
build(second TRUE)
build(second FALSE)
file(REMOVE_RECURSE "${WORK}")
