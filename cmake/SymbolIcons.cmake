# tandor_add_symbol_icons(<target> TABLE <file> OWN_DIR <folder>)
# Bundles the icons of the symbol table as the Qt resource "symbols": each symbol name becomes
# ":/symbols/<name>.svg", taken from Debian's bootstrap-icons or, for "own:<file>", from OWN_DIR;
# OWN_DIR/fallback.svg becomes ":/symbols/_fallback.svg". The target calls Q_INIT_RESOURCE(symbols).
function(tandor_add_symbol_icons target)
  cmake_parse_arguments(ARG "" "TABLE;OWN_DIR" "" ${ARGN})

  find_path(BOOTSTRAP_ICONS_DIR NAMES bootstrap.svg
    PATHS /usr/share/bootstrap-icons/svg /usr/share/bootstrap-icons
    NO_DEFAULT_PATH)
  if(NOT BOOTSTRAP_ICONS_DIR)
    message(FATAL_ERROR "bootstrap-icons not found (run scripts/install-deps.sh)")
  endif()

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_TABLE})
  file(STRINGS ${ARG_TABLE} rows)
  set(entries "")
  foreach(row IN LISTS rows)
    string(STRIP "${row}" row)
    if(row STREQUAL "" OR row MATCHES "^#")
      continue()
    endif()
    if(NOT row MATCHES "^([^ \t]+)[ \t]+([^ \t]+)$")
      message(FATAL_ERROR "${ARG_TABLE}: cannot read the row '${row}'")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(icon ${CMAKE_MATCH_2})
    if(icon MATCHES "^own:(.+)$")
      set(file ${ARG_OWN_DIR}/${CMAKE_MATCH_1}.svg)
    else()
      set(file ${BOOTSTRAP_ICONS_DIR}/${icon}.svg)
    endif()
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${ARG_TABLE}: no icon file ${file} for '${name}'")
    endif()
    string(APPEND entries "    <file alias=\"${name}.svg\">${file}</file>\n")
  endforeach()
  string(APPEND entries "    <file alias=\"_fallback.svg\">${ARG_OWN_DIR}/fallback.svg</file>\n")

  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/symbols.qrc)
  file(CONFIGURE OUTPUT ${qrc} @ONLY CONTENT
"<!DOCTYPE RCC><RCC version=\"1.0\">
  <qresource prefix=\"/symbols\">
${entries}  </qresource>
</RCC>
")
  qt_add_resources(generated ${qrc})
  # Beside the unity batches of the target, where it has them (tandor_add_batched).
  if(TARGET ${target}_loose)
    set(target ${target}_loose)
  endif()
  target_sources(${target} PRIVATE ${generated})
endfunction()
