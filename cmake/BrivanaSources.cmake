# Source selection by file-name suffix, so the platform split is visible in the tree:
#   *_win32.cpp   only in the Windows build
#   *_posix.cpp   only in the Linux build
# Everything else is portable.
function(brivana_collect out_var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  if(WIN32)
    list(FILTER result EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER result EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()
