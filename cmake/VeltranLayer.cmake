# veltran_layer(target PATHS dir...): gives target the include root that exposes only its own
# folders, as "dir/Header.h" from the repository root. Each layer's root is a folder of the build
# tree holding links to the layer's source folders; a target sees another layer's headers only
# through target_link_libraries, so an include that crosses the arrows of the layers fails to
# compile.
function(veltran_layer target)
  cmake_parse_arguments(LAYER "" "" "PATHS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(path ${LAYER_PATHS})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${path})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
