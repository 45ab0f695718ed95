# Most of a translation unit's time goes to the Qt and standard headers and to the inline code
# from them that each unit compiles again, so the clean build of CI compiles the files of a target
# in batches of one unit each (TANDOR_UNITY_BUILD). The batches are sized at the end of the
# configuration, when the sources added to a target after it was made are there too.
function(tandor_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${TANDOR_UNITY_BUILD})
  if(TANDOR_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES JOB_POOL_COMPILE tandor_unity)
  endif()
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL tandor_unity_batches [[${target}]])")
endfunction()

# The headers of the precompiled header (TANDOR_PCH): those most files of a kind include, so that
# a file pays little for the ones it does not need. Widgets only where the layer may use them.
set(TANDOR_PCH_CORE <optional> <functional> <algorithm> <memory> <utility> <vector>
  <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QSet>
  <QtCore/QUuid> <QtCore/QDateTime> <QtCore/QObject> <QtCore/QPointer>)
set(TANDOR_PCH_WIDGETS <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QVBoxLayout>
  <QtWidgets/QHBoxLayout> <QtWidgets/QPushButton> <QtWidgets/QToolButton> <QtGui/QPainter>)
set(TANDOR_PCH_TESTS <gtest/gtest.h> <QtTest/QTest> <QtTest/QSignalSpy>)

# tandor_precompile(<target> [WIDGETS] [TESTS])
function(tandor_precompile target)
  cmake_parse_arguments(ARG "WIDGETS;TESTS" "" "" ${ARGN})
  if(NOT TANDOR_PCH)
    return()
  endif()
  set(headers ${TANDOR_PCH_CORE})
  if(ARG_WIDGETS)
    list(APPEND headers ${TANDOR_PCH_WIDGETS})
  endif()
  if(ARG_TESTS)
    list(APPEND headers ${TANDOR_PCH_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# tandor_add_batched(<target> STATIC|EXECUTABLE <sources>...)
# Makes the target of the .cpp files that go into batches and of their headers. Each .cpp
# includes the moc code of its own header, so a changed header compiles its own file again, not
# the moc code of every header of the target. Files kept out of the batches, and the resources,
# build beside it in <target>_loose, an object library with the target's flags: a Ninja pool
# holds a target's every compile, and the pool of the batches is for the batches only, so that
# the small files do not queue behind them.
function(tandor_add_batched target kind)
  set(batched "")
  set(loose "")
  foreach(source IN LISTS ARGN)
    get_source_file_property(skipped ${source} SKIP_UNITY_BUILD_INCLUSION)
    if((source MATCHES "\\.cpp$" AND NOT skipped) OR source MATCHES "\\.h$")
      list(APPEND batched ${source})
    else()
      list(APPEND loose ${source})
    endif()
  endforeach()
  if(kind STREQUAL "EXECUTABLE")
    add_executable(${target} ${batched})
  else()
    add_library(${target} ${kind} ${batched})
  endif()
  set_target_properties(${target} PROPERTIES AUTORCC OFF)
  tandor_unity(${target})
  if(NOT loose)
    return()
  endif()
  add_library(${target}_loose OBJECT ${loose})
  target_link_libraries(${target}_loose PRIVATE $<TARGET_PROPERTY:${target},LINK_LIBRARIES>)
  target_include_directories(${target}_loose PRIVATE
    $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${target}_loose PRIVATE
    $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_compile_options(${target}_loose PRIVATE $<TARGET_PROPERTY:${target},COMPILE_OPTIONS>)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:${target}_loose>)
endfunction()

# As few batches as TANDOR_UNITY_BATCH files each allow, filled evenly: a batch of a few files
# left over would pay for the headers and their inline code once more for little.
function(tandor_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  set(count 0)
  foreach(source IN LISTS sources)
    get_source_file_property(skipped ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(source MATCHES "\\.cpp$" AND NOT skipped)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  math(EXPR batches "(${count} + ${TANDOR_UNITY_BATCH} - 1) / ${TANDOR_UNITY_BATCH}")
  if(batches GREATER 0)
    math(EXPR size "(${count} + ${batches} - 1) / ${batches}")
    set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${size})
  endif()
endfunction()

# The target and the files built beside it go without the costliest sanitizer checks
# (TANDOR_LEAN_CHECKS in CommonConfig.cmake).
function(tandor_lean_checks target)
  foreach(code IN ITEMS ${target} ${target}_loose)
    if(TARGET ${code})
      set_target_properties(${code} PROPERTIES TANDOR_LEAN_CHECKS ON)
    endif()
  endforeach()
endfunction()

# tandor_add_layer(<target> DIR <folder> [DEPS <targets>...] [EXCLUDE <files>...] [EXCLUDE_DIRS <folders>...])
# Builds one layer from the sources of a folder and its sub-folders; a sub-folder that is a
# layer of its own is named in EXCLUDE_DIRS. A layer without sources yet is an interface
# library, so the ones above it link the same way either way.
function(tandor_add_layer target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${ARG_DIR}/${excluded})
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${excluded}/")
  endforeach()
  set(impl ${sources})
  list(FILTER impl INCLUDE REGEX "\\.cpp$")
  if(impl)
    set(kind STATIC)
    if(TANDOR_SHARED_LAYERS)
      set(kind SHARED)
    endif()
    tandor_add_batched(${target} ${kind} ${sources})
    target_link_libraries(${target} PUBLIC tandor_common ${ARG_DEPS})
    if(kind STREQUAL "SHARED")
      # Each layer resolves its symbols in itself and the layers below, never above.
      target_link_options(${target} PRIVATE LINKER:-z,defs)
    endif()
    if("Qt6::Widgets" IN_LIST ARG_DEPS)
      tandor_precompile(${target} WIDGETS)
      tandor_lean_checks(${target})
    else()
      tandor_precompile(${target})
    endif()
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE tandor_common ${ARG_DEPS})
  endif()
endfunction()

# tandor_add_test(<target> DIR <folder> [WIDGETS] DEPS <targets>... [ENV <VAR=value>...]
#                 [EXCLUDE_DIRS <folders>...] [SHARDS <n>])
# One test program per test folder; CTest runs it as one test, or as n tests of a share of its
# cases each where one run would take minutes. A sub-folder with a test program of its own is
# named in EXCLUDE_DIRS.
function(tandor_add_test target)
  cmake_parse_arguments(ARG "WIDGETS" "DIR;SHARDS" "DEPS;ENV;EXCLUDE_DIRS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  foreach(excluded IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${excluded}/")
  endforeach()
  set(impl ${sources})
  list(FILTER impl INCLUDE REGEX "\\.cpp$")
  if(NOT impl)
    return()
  endif()
  tandor_add_batched(${target} EXECUTABLE ${sources})
  if(ARG_WIDGETS)
    target_link_libraries(${target} PRIVATE tandor_widget_test_main)
    tandor_precompile(${target} WIDGETS TESTS)
  else()
    target_link_libraries(${target} PRIVATE tandor_test_main)
    tandor_precompile(${target} TESTS)
  endif()
  target_link_libraries(${target} PRIVATE tandor_test_support ${ARG_DEPS})
  tandor_lean_checks(${target})
  # Generous: a sanitizer build on a machine busy with other work is slow, not broken.
  set(timeout 1500)
  if(NOT ARG_SHARDS)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}" TIMEOUT ${timeout})
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}_${shard} COMMAND ${target})
    set_tests_properties(${target}_${shard} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};${ARG_ENV}"
      TIMEOUT ${timeout})
  endforeach()
endfunction()
