# Adds every sub-folder of the calling folder that has a CMakeLists.txt, except those named
# in PORTAL_SKIP (a list of folder names), which helps while a folder is being rewritten.
function(portal_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND NOT child IN_LIST PORTAL_SKIP)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
