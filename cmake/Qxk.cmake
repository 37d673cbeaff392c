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
endfunction()

# A test executable registered with CTest, run headless with its own data root.
# qxk_test(name SOURCES ... LIBS ... [TIMEOUT s] [ENV k=v ...])
function(qxk_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QXK_DATA_DIR=${CMAKE_BINARY_DIR}/testdata/${name};QXK_TEST=1;${T_ENV}")
endfunction()
