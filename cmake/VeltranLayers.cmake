# veltran_layer_includes(TARGET FOLDER...): gives TARGET an include root of its own that holds only
# the given folders of the source tree (as links into it), so that `#include "folder/File.h"` finds
# exactly those. A layer lists its own folder; the roots of the layers it links come with them
# (PUBLIC), so a layer sees itself and what it links, and an include of anything else fails to
# compile. A FOLDER may also name a single header, for a layer that offers one interface alone. The
# root lives in the build tree: build/layers/TARGET/.
function(veltran_layer_includes target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(folder ${ARGN})
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${link})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
