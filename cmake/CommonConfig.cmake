# One set of compile flags for every target of ours.
add_library(tandor_common INTERFACE)
target_compile_features(tandor_common INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(tandor_common INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wformat=2)
target_compile_definitions(tandor_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_USE_QSTRINGBUILDER
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS
  QT_NO_FOREACH
  QT_STRICT_ITERATORS)
target_include_directories(tandor_common INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(TANDOR_SANITIZE OR TANDOR_FUZZ)
  target_compile_options(tandor_common INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Test and widget code (TANDOR_LEAN_CHECKS) without these three checks: AddressSanitizer puts
  # a red zone around the static data of every check, so together they more than double an
  # object, and they cost a widget file about a quarter of its compile time and the test
  # programs' links half their size. A null access there still stops with AddressSanitizer's
  # report; the model layers below the screens keep every check. After -fsanitize, which would
  # turn them on again.
  target_compile_options(tandor_common INTERFACE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<BOOL:$<TARGET_PROPERTY:TANDOR_LEAN_CHECKS>>>:-fno-sanitize=null,alignment,pointer-overflow>)
  target_link_options(tandor_common INTERFACE -fsanitize=address,undefined)
endif()
if(TANDOR_FUZZ)
  # Coverage for libFuzzer in every library a fuzz target links, not only in the readers.
  target_compile_options(tandor_common INTERFACE -fsanitize=fuzzer-no-link)
endif()

# A developer's build compiles file by file, so that an edit costs its own file and the links;
# ccache, where installed, keeps the objects across branches and clean builds. The clean build of
# CI (make test with CI set) compiles each target's files in batches of one unit instead: each
# batch compiles the Qt and std templates its files share once.
option(TANDOR_UNITY_BUILD "Compile each target's files in batches of one unit" OFF)
option(TANDOR_CCACHE "Compile through ccache where it is installed" ON)
find_program(TANDOR_CCACHE_PROGRAM ccache)
if(TANDOR_CCACHE AND TANDOR_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${TANDOR_CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TANDOR_CCACHE_PROGRAM})
endif()
# Larger batches cost less time and more memory. With 100 files a unit of the sanitizer build
# takes up to about 4.5 GB, and the build about 5 % less processor time than with 40.
set(TANDOR_UNITY_BATCH 100 CACHE STRING "Most files per unity batch")
# So that a build with as many jobs as cores still fits in memory, only so many batches compile at
# once as there are 6 GB of memory for; the other files build beside them.
cmake_host_system_information(RESULT tandor_memory_mib QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR tandor_unity_jobs "${tandor_memory_mib} / 6144")
if(tandor_unity_jobs LESS 1)
  set(tandor_unity_jobs 1)
endif()
set_property(GLOBAL APPEND PROPERTY JOB_POOLS tandor_unity=${tandor_unity_jobs})
if(TANDOR_UNITY_BUILD)
  # In a batch every file but the first counts as a header, and GCC then warns about each
  # test fixture that lives in an anonymous namespace.
  target_compile_options(tandor_common INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
# Each target compiles the Qt, standard and test headers most of its files include once, into a
# precompiled header; its files then read that instead of parsing them again.
option(TANDOR_PCH "Precompile the headers most files include, once per target" ON)
if(CMAKE_CXX_COMPILER_LAUNCHER STREQUAL TANDOR_CCACHE_PROGRAM)
  # On a miss ccache takes the headers from the compiler's dependency file instead of running the
  # preprocessor first, and hashes a file again only when it changed: the precompiled header of
  # the tests is 220 MB. Together that was 1.5 s of each changed file's 3.5 to 10 s.
  set(tandor_ccache_env CCACHE_DEPEND=true CCACHE_INODECACHE=true)
  if(TANDOR_PCH)
    # ccache caches files built with a precompiled header only with these two sloppinesses (it
    # then hashes the precompiled header itself). The variable takes the place of the configured
    # sloppiness, so it keeps what that allows.
    execute_process(COMMAND ${TANDOR_CCACHE_PROGRAM} --get-config sloppiness
      OUTPUT_VARIABLE tandor_sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REGEX REPLACE "[ ,]+" ";" tandor_sloppiness "${tandor_sloppiness}")
    list(APPEND tandor_sloppiness pch_defines time_macros)
    list(REMOVE_DUPLICATES tandor_sloppiness)
    list(JOIN tandor_sloppiness "," tandor_sloppiness)
    list(APPEND tandor_ccache_env CCACHE_SLOPPINESS=${tandor_sloppiness})
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${tandor_ccache_env} ${TANDOR_CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
option(TANDOR_WERROR "Treat warnings as errors" OFF)
if(TANDOR_WERROR)
  target_compile_options(tandor_common INTERFACE -Werror)
endif()

# A developer's debug build links each layer as a shared library: a changed file then relinks its
# layer and the programs whose own files changed, not every program above the layer. The
# programs do not wait for the libraries' files, only for their targets (LINK_DEPENDS_NO_SHARED),
# as the dynamic loader binds them at each start. CI links statically, as the release does.
option(TANDOR_SHARED_LAYERS "Link the layers as shared libraries" OFF)
if(TANDOR_SHARED_LAYERS)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
endif()

# mold links the large sanitizer test programs several times faster than ld.bfd.
find_program(TANDOR_MOLD mold)
set(tandor_archive_index "")
if(TANDOR_MOLD)
  target_link_options(tandor_common INTERFACE -fuse-ld=mold)
  # mold reads the symbols of an archive's members itself and links the same program without
  # the archive's index. ar and then ranlib each read every object of a layer to write one, a
  # few seconds on each change of a layer before any of its links could start.
  set(tandor_archive_index S)
  set(CMAKE_CXX_ARCHIVE_FINISH "")
  set(CMAKE_C_ARCHIVE_FINISH "")
endif()

# Thin archives: a layer's archive names its objects instead of copying them, so that a changed
# file does not write the whole layer's objects once more before the links.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT${tandor_archive_index} <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT${tandor_archive_index} <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_C_ARCHIVE_CREATE "<CMAKE_AR> qcT${tandor_archive_index} <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_C_ARCHIVE_APPEND "<CMAKE_AR> qT${tandor_archive_index} <TARGET> <LINK_FLAGS> <OBJECTS>")
