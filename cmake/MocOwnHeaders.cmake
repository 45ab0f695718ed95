# moc reads every header a header includes, Qt's among them, only to learn macros it knows by
# itself: about 0.7 s of a core per header, five minutes for a build. Given only our own include
# paths it writes the same code in 30 ms. Included last, when every target exists.
get_target_property(real_moc Qt6::moc IMPORTED_LOCATION)
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-own-headers.in ${PROJECT_BINARY_DIR}/moc-own-headers
  @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

function(tandor_moc_own_headers directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_property(TARGET ${target} PROPERTY AUTOMOC_EXECUTABLE ${PROJECT_BINARY_DIR}/moc-own-headers)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    tandor_moc_own_headers(${subdirectory})
  endforeach()
endfunction()
tandor_moc_own_headers(${PROJECT_SOURCE_DIR})
