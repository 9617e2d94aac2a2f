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

# One static library per folder of the layer picture in the README:
#   lakeside_library(NAME DIRS folder... [EXCLUDE regex...] [PUBLIC dep...] [PRIVATE dep...])
# PUBLIC lists what the folder's headers include, PRIVATE what only its sources do. A
# third-party library goes PRIVATE to the one folder that wraps it.
function(lakeside_library name)
  cmake_parse_arguments(A "" "" "DIRS;EXCLUDE;PUBLIC;PRIVATE" ${ARGN})
  lakeside_glob(sources ${A_DIRS})
  foreach(pattern ${A_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    # Headers only (or left out by LAKESIDE_SKIP_DIRS).
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_PUBLIC} ${A_PRIVATE})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_PUBLIC} PRIVATE ${A_PRIVATE})
endfunction()
