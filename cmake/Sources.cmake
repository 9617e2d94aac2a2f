# Every .cpp under the given folders belongs to the target: adding a file needs no build edit.
# LAKESIDE_SKIP_DIRS leaves folders out of a developer build while they are being written.
set(LAKESIDE_SKIP_DIRS "" CACHE STRING "Source folders to leave out of this build (developer use)")
function(lakeside_glob out)
  set(result)
  foreach(dir ${ARGN})
    if(dir IN_LIST LAKESIDE_SKIP_DIRS)
      continue()
    endif()
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
