# An optimised build gives the same bytes wherever and whenever it is made, so that a
# package can be built again from its commit and compared with the one shipped
# (tests/package/reproducible_test.py).
set(release $<CONFIG:Release>)

# Paths the compiler writes into objects (__FILE__, std::source_location, debug
# information) are made relative to the source folder. Ninja names each source by its
# absolute path; the compiler cache, with CCACHE_BASEDIR, hands the compiler paths
# relative to the build folder instead: both forms are mapped. The last matching map
# wins, and the build folder may lie inside the source folder: its map comes last.
set(prefix_maps ${PROJECT_SOURCE_DIR}/=)
file(RELATIVE_PATH source_from_build ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
if(source_from_build)
  string(REGEX REPLACE "/$" "" source_from_build ${source_from_build})
  list(APPEND prefix_maps ${source_from_build}/=)
endif()
list(APPEND prefix_maps ${PROJECT_BINARY_DIR}/=)
list(TRANSFORM prefix_maps PREPEND -ffile-prefix-map=)
add_compile_options("$<${release}:${prefix_maps}>")

# The PE header's link time: zero, not the clock. (Debian's mingw-w64 linker writes
# SOURCE_DATE_EPOCH there when it is set, but a build is not bound to set it.)
if(WIN32)
  add_link_options($<${release}:LINKER:--no-insert-timestamp>)
endif()
