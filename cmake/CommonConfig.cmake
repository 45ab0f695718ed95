# One set of compile flags for every target of ours.
add_library(tandor_common INTERFACE)
target_compile_features(tandor_common INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(tandor_common INTERFACE
  -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wnon-virtual-dtor -Wformat=2 -Winvalid-pch)
target_compile_definitions(tandor_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_USE_QSTRINGBUILDER
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS
  QT_NO_FOREACH
  QT_STRICT_ITERATORS)
target_include_directories(tandor_common INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(TANDOR_SANITIZE)
  target_compile_options(tandor_common INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tandor_common INTERFACE -fsanitize=address,undefined)
endif()
