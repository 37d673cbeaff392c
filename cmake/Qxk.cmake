# Shared build helpers.

# Precompiled Qt headers for a target; pass WIDGETS for GUI targets.
function(qxk_pch target)
  if(ARGN MATCHES "WIDGETS")
    target_precompile_headers(${target} PRIVATE <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)
  else()
    target_precompile_headers(${target} PRIVATE <QtCore/QtCore>)
  endif()
endfunction()

# A Qt plug-in module, built into the application folder (or a sub folder of it).
# qxk_plugin(name SOURCES ... LIBS ... [SUBDIR dir])
function(qxk_plugin name)
  cmake_parse_arguments(P "" "SUBDIR" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(P_SUBDIR)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QXK_BIN_DIR}/${P_SUBDIR})
  endif()
  qxk_client_runtime(${name})
endfunction()

# Targets the client loads at run time without linking them (plug-ins, data files): the target
# `client` builds them with the program and nothing else (./run.sh).
function(qxk_client_runtime)
  set_property(GLOBAL APPEND PROPERTY QXK_CLIENT_RUNTIME ${ARGN})
endfunction()

# A test executable registered with CTest, run headless. Every test program links the test
# environment (tests/support/TestEnvironment.cpp): its own temporary HOME, XDG folders and data
# root, and simulated cameras without the caller's saved data, however it is started.
# qxk_test(name SOURCES ... LIBS ... [TIMEOUT s] [ENV k=v ...])
function(qxk_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # A sanitizer build runs everything several times slower.
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()
  if(NOT TARGET qxk_test_environment)
    add_library(qxk_test_environment OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
    target_link_libraries(qxk_test_environment PRIVATE Qt5::Core)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test qxk_test_environment ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QXK_TEST=1;${T_ENV}")
endfunction()

# A client folder as a shared library of every source in the folder (main.cpp excepted), so
# several developers can add classes without touching the build file.
# qxk_client_lib(name DEPS ...): DEPS are linked when they exist in this configuration.
function(qxk_client_lib name)
  cmake_parse_arguments(C "" "" "DEPS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                   ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER _src INCLUDE REGEX "\\.cpp$|\\.h$|\\.qrc$")
  set(_has_cpp FALSE)
  foreach(f ${_src})
    if(f MATCHES "\\.cpp$")
      set(_has_cpp TRUE)
    endif()
  endforeach()
  if(NOT _has_cpp)
    return()
  endif()
  add_library(${name} SHARED ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Concurrent Qt5::Network
                        Threads::Threads)
  foreach(dep ${C_DEPS})
    if(TARGET ${dep})
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  qxk_pch(${name} WIDGETS)
endfunction()

# Every tst_*.cpp of the folder becomes one test named <PREFIX>_<file>; other sources of the
# folder (fixtures, helpers) are compiled into each of them.
# qxk_glob_tests(PREFIX p LIBS ...): LIBS are linked when they exist in this configuration.
function(qxk_glob_tests)
  cmake_parse_arguments(G "" "PREFIX;TIMEOUT" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB _common CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _common EXCLUDE REGEX "/tst_[^/]*\\.cpp$")
  set(_libs)
  foreach(l ${G_LIBS})
    if(TARGET ${l})
      list(APPEND _libs ${l})
    endif()
  endforeach()
  foreach(t ${_tests})
    get_filename_component(n ${t} NAME_WE)
    if(G_TIMEOUT)
      qxk_test(${G_PREFIX}_${n} SOURCES ${t} ${_common} LIBS ${_libs} TIMEOUT ${G_TIMEOUT})
    else()
      qxk_test(${G_PREFIX}_${n} SOURCES ${t} ${_common} LIBS ${_libs})
    endif()
    target_include_directories(${G_PREFIX}_${n} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endforeach()
endfunction()

# qxk_plugin_translation(base): translations/<base>_zh.ts compiled into bin/translation, where the
# client loads it when it runs in Chinese.
function(qxk_plugin_translation base)
  set(_ts ${CMAKE_SOURCE_DIR}/translations/${base}_zh.ts)
  set_source_files_properties(${_ts} PROPERTIES OUTPUT_LOCATION ${QXK_BIN_DIR}/translation)
  qt5_add_translation(_qm ${_ts})
  add_custom_target(${base}_zhTranslation ALL DEPENDS ${_qm})
  # the client switches to it at run time
  qxk_client_runtime(${base}_zhTranslation)
endfunction()
