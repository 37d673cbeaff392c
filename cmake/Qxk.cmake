# Shared build helpers.

# Precompiled Qt headers (QtCore, QtGui, QtWidgets) for a library whose sources count on them.
# With GCC the libraries share one precompiled header per visibility setting, built once instead
# of once per library: qxk_finish_targets() at the end of the top-level file hands it out. Other
# compilers are stricter about the flags and macros a reused header was built with: there each
# library gets its own. (Programs and tests compile without: loading the header costs them more
# than it saves.) The WIDGETS argument of earlier versions is accepted and not needed.
set(QXK_PCH_HEADERS <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)

# qxk_pch(target): call it after linking the target: a library that takes compile flags from an outside package
# (log4cxx's -D_REENTRANT) cannot use a header built without them and gets its own.
function(qxk_pch target)
  get_target_property(_deps ${target} LINK_LIBRARIES)
  foreach(d ${_deps})
    if(TARGET ${d} AND NOT d MATCHES "^Qt5::")
      get_target_property(_opts ${d} INTERFACE_COMPILE_OPTIONS)
      if(_opts)
        set_target_properties(${target} PROPERTIES QXK_OWN_PCH ON)
      endif()
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QXK_PCH_TARGETS ${target})
endfunction()

# The shared precompiled header for <visibility> (default, hidden), built from an empty source of
# its own. Its only macros are the ones of every Qt user (GCC refuses a header built with a macro
# the user lacks): the include folders of QtGui and QtWidgets without their *_LIB macros.
function(_qxk_pch_host visibility out)
  set(_host qxk_pch_${visibility})
  set(${out} ${_host} PARENT_SCOPE)
  if(TARGET ${_host})
    return()
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/qxk_pch/${_host}.cpp
       CONTENT "// Empty: the target only builds the precompiled Qt headers.\n")
  add_library(${_host} OBJECT ${CMAKE_BINARY_DIR}/qxk_pch/${_host}.cpp)
  target_link_libraries(${_host} PRIVATE Qt5::Core)
  target_include_directories(${_host} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt5::Gui,INTERFACE_INCLUDE_DIRECTORIES>
                             $<TARGET_PROPERTY:Qt5::Widgets,INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties(${_host} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF POSITION_INDEPENDENT_CODE ON)
  if(visibility STREQUAL "hidden")
    set_target_properties(${_host} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  target_precompile_headers(${_host} PRIVATE ${QXK_PCH_HEADERS})
endfunction()

# qxk_unity_apart(sources...): sources of this folder compiled on their own, outside the units of a
# unity build, because they define a file-local helper under the same name as another source of
# the target (a redefinition, or worse an overload that calls silently pick across files).
function(qxk_unity_apart)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The targets of <dir> and of every folder below it.
function(_qxk_targets_below dir out)
  get_property(_t DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s ${_subs})
    _qxk_targets_below(${s} _below)
    list(APPEND _t ${_below})
  endforeach()
  set(${out} ${_t} PARENT_SCOPE)
endfunction()

# Build settings given once every target exists (called at the end of the top-level file):
# - libraries and plug-ins are unity builds, QXK_UNITY_BATCH sources a unit: the Qt headers, the
#   bulk of every compile, are read once per unit instead of once per source;
# - the libraries marked by qxk_pch() get the shared precompiled Qt headers.
option(QXK_UNITY "Build libraries and plug-ins as unity builds" ON)
set(QXK_UNITY_BATCH 16 CACHE STRING "Sources per unit of a unity build")
function(qxk_finish_targets)
  if(QXK_UNITY)
    _qxk_targets_below(${CMAKE_SOURCE_DIR} _all)
    foreach(t ${_all})
      get_target_property(_type ${t} TYPE)
      if(_type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY)$")
        set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QXK_UNITY_BATCH})
      endif()
    endforeach()
  endif()
  get_property(_pch GLOBAL PROPERTY QXK_PCH_TARGETS)
  foreach(t ${_pch})
    get_target_property(_own ${t} QXK_OWN_PCH)
    if(_own OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_precompile_headers(${t} PRIVATE ${QXK_PCH_HEADERS})
      continue()
    endif()
    get_target_property(_vis ${t} CXX_VISIBILITY_PRESET)
    if(_vis STREQUAL "hidden")
      _qxk_pch_host(hidden _host)
    else()
      _qxk_pch_host(default _host)
    endif()
    target_precompile_headers(${t} REUSE_FROM ${_host})
  endforeach()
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
  # A sanitizer build runs everything several times slower: also QtTest's own watchdog, which
  # aborts a test function (one data row) after 300 s.
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
    list(APPEND T_ENV "QTEST_FUNCTION_TIMEOUT=900000")
  endif()
  if(NOT TARGET qxk_test_environment)
    add_library(qxk_test_environment OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
    target_link_libraries(qxk_test_environment PRIVATE Qt5::Core)
    # and the helpers every test may use (TestWait.h)
    target_include_directories(qxk_test_environment PUBLIC ${CMAKE_SOURCE_DIR}/tests/support)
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

# A static library of fixtures and helpers that several test programs share, compiled once instead
# of into each of them. Callable from every folder that needs it: the first call defines it.
# qxk_test_support(name SOURCES ... LIBS ...): the folders of the sources are on the include path
# of whoever links it.
function(qxk_test_support name)
  cmake_parse_arguments(S "" "" "SOURCES;LIBS" ${ARGN})
  if(TARGET ${name})
    return()
  endif()
  add_library(${name} STATIC ${S_SOURCES})
  target_link_libraries(${name} PUBLIC Qt5::Test ${S_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  set(_dirs)
  foreach(f ${S_SOURCES})
    get_filename_component(_d ${f} DIRECTORY)
    if(NOT _d)
      set(_d ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    list(APPEND _dirs ${_d})
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  target_include_directories(${name} PUBLIC ${_dirs})
endfunction()

# Every tst_*.cpp of the folder becomes one test named <PREFIX>_<file>; other sources of the
# folder (fixtures, helpers) go into the static library <PREFIX>_support that each of them links
# (header-only helpers are compiled into each test).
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
  set(_own ${_common})
  if(_common MATCHES "\\.cpp(;|$)")
    qxk_test_support(${G_PREFIX}_support SOURCES ${_common} LIBS ${_libs})
    list(APPEND _libs ${G_PREFIX}_support)
    set(_own)
  endif()
  foreach(t ${_tests})
    get_filename_component(n ${t} NAME_WE)
    if(G_TIMEOUT)
      qxk_test(${G_PREFIX}_${n} SOURCES ${t} ${_own} LIBS ${_libs} TIMEOUT ${G_TIMEOUT})
    else()
      qxk_test(${G_PREFIX}_${n} SOURCES ${t} ${_own} LIBS ${_libs})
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
