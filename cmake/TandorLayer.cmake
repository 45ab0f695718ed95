# tandor_add_layer(<target> DIR <folder> [DEPS <targets>...])
# Builds one layer from the sources of one folder (with RECURSE also its sub-folders;
# without, sub-folders are layers of their own). A layer without sources yet is an interface library, so the ones above
# it link the same way either way.
function(tandor_add_layer target)
  cmake_parse_arguments(ARG "RECURSE" "DIR" "DEPS;PCH;EXCLUDE" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
      ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  else()
    file(GLOB sources CONFIGURE_DEPENDS
      ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  endif()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${ARG_DIR}/${excluded})
  endforeach()
  set(impl ${sources})
  list(FILTER impl INCLUDE REGEX "\\.cpp$")
  if(impl)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC tandor_common ${ARG_DEPS})
    target_precompile_headers(${target} PRIVATE
      <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QDateTime>
      <QtCore/QByteArray> <optional> <vector> <variant> <functional> ${ARG_PCH})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE tandor_common ${ARG_DEPS})
  endif()
endfunction()

# tandor_add_test(<target> DIR <folder> [WIDGETS] DEPS <targets>... [ENV <VAR=value>...])
# One test program per test folder; CTest runs it as one test.
function(tandor_add_test target)
  cmake_parse_arguments(ARG "WIDGETS" "DIR" "DEPS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  set(impl ${sources})
  list(FILTER impl INCLUDE REGEX "\\.cpp$")
  if(NOT impl)
    return()
  endif()
  add_executable(${target} ${sources})
  if(ARG_WIDGETS)
    target_link_libraries(${target} PRIVATE tandor_widget_test_main)
  else()
    target_link_libraries(${target} PRIVATE tandor_test_main)
  endif()
  target_link_libraries(${target} PRIVATE tandor_test_support ${ARG_DEPS})
  target_precompile_headers(${target} PRIVATE
    <gtest/gtest.h> <QtCore/QString> <QtCore/QList> <QtCore/QDateTime> <optional> <vector>)
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}" TIMEOUT 600)
endfunction()
