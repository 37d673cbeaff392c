# scripts/install-deps.sh run by a user without root and without sudo, on a machine lacking
# packages: it says how to run it as root, with its arguments quoted whole for su, and installs
# nothing; a word it does not know (one among known ones too) is refused with its usage.
# cmake -DSOURCE_DIR=<repository> -DWORK=<empty folder> -P CheckInstallDepsWithoutRoot.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin")
# The tools the script calls, less sudo; id answers a user's id and dpkg-query finds nothing.
foreach(_tool grep dirname)
  find_program(_path_${_tool} ${_tool} REQUIRED)
  file(CREATE_LINK "${_path_${_tool}}" "${WORK}/bin/${_tool}" SYMBOLIC)
endforeach()
file(WRITE "${WORK}/bin/id" "#!/bin/sh\necho 1000\n")
file(WRITE "${WORK}/bin/dpkg-query" "#!/bin/sh\nexit 1\n")
file(CHMOD "${WORK}/bin/id" "${WORK}/bin/dpkg-query" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
find_program(_bash bash REQUIRED)

# One run: its words (a ;-list), the status it ends with, what it says and what it must not say.
function(check_run _words _rc_wanted _needed _wrong)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK}/bin" ${_bash} "${SOURCE_DIR}/scripts/install-deps.sh" ${_words}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(_said "${_out}${_err}")
  string(REPLACE ";" " " _shown "${_words}")
  if(NOT _rc EQUAL _rc_wanted)
    message(FATAL_ERROR "install-deps.sh ${_shown} without root and sudo ended with ${_rc}, not ${_rc_wanted}:\n${_said}")
  endif()
  foreach(_text IN LISTS _needed)
    string(FIND "${_said}" "${_text}" _at)
    if(_at EQUAL -1)
      message(FATAL_ERROR "install-deps.sh ${_shown} without root and sudo does not say \"${_text}\":\n${_said}")
    endif()
  endforeach()
  foreach(_text IN LISTS _wrong)
    string(FIND "${_said}" "${_text}" _at)
    if(NOT _at EQUAL -1)
      message(FATAL_ERROR "install-deps.sh ${_shown} without root and sudo says \"${_text}\":\n${_said}")
    endif()
  endforeach()
endfunction()

check_run("desktop" 1 "su -c ';install-deps.sh desktop';imagemagick" "not found;Installing:;clang")
check_run("desktop;fuzz" 1 "install-deps.sh desktop fuzz';imagemagick;clang" "not found;Installing:")
foreach(_words "desktop;fuz" "fuzz;desktop;--yes" "install")
  list(GET _words -1 _unknown)
  check_run("${_words}" 2 "usage:;unknown word: ${_unknown}" "not found;Installing:;Missing:;su -c")
endforeach()
file(REMOVE_RECURSE "${WORK}")
