# The header-only libraries of the Windows cross-build come from Debian's packages, but
# /usr/include itself must stay out of the search path: its C library and kernel headers
# are Linux ones. A folder of symlinks to just those libraries' header trees stands in
# for it, so nothing else of /usr/include can be reached.
set(host_headers ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(tree nlohmann boost)
  if(NOT IS_DIRECTORY /usr/include/${tree})
    message(FATAL_ERROR "/usr/include/${tree} is missing: run scripts/install-deps build")
  endif()
  file(CREATE_LINK /usr/include/${tree} ${host_headers}/${tree} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(Boost::headers INTERFACE IMPORTED)
# Imported targets' include folders are system folders: their warnings stay out of ours.
set_target_properties(nlohmann_json::nlohmann_json Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
