# The program is built in layers, each a static library of one folder. A layer sees its
# own folder and the layers it declares, nothing else: its headers are reached through a
# folder of its own in the build tree that holds links to the entries of its source
# folder, so including a header of a layer that is not a declared dependency (an upward
# include, or one across) fails to compile.

# Keeps the sources of this build's platform in `list_var`: a file named *_win32.cpp or
# win32_*.cpp, or in a win32/ folder, builds only for Windows; *_posix.cpp everywhere else.
function(quorix_platform_sources list_var)
  set(kept ${${list_var}})
  if(WIN32)
    list(FILTER kept EXCLUDE REGEX "_posix(_test)?\\.cpp$")
  else()
    list(FILTER kept EXCLUDE REGEX "(_win32(_test)?\\.cpp|/win32_[^/]*\\.cpp|/win32/[^/]*\\.cpp)$")
  endif()
  set(${list_var} ${kept} PARENT_SCOPE)
endfunction()

# quorix_layer(<target> <folder> [DEPENDS <target>...] [EXCLUDE <entry-glob>...] [GENERATED])
# The layer <target>: every .cpp under <folder> (in subfolders too) of this build's
# platform, less the entries of <folder> that match EXCLUDE, which belong to other
# targets. DEPENDS are the layers (and libraries) it builds on, passed on to its users.
# GENERATED: the layer compiles or includes files generated at build time (embedded/).
function(quorix_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "GENERATED" "" "DEPENDS;EXCLUDE")
  set(source_dir ${PROJECT_SOURCE_DIR}/${folder})
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${source_dir} ${source_dir}/*)
  list(REMOVE_ITEM entries CMakeLists.txt)
  foreach(pattern IN LISTS arg_EXCLUDE)
    file(GLOB excluded LIST_DIRECTORIES true RELATIVE ${source_dir} ${source_dir}/${pattern})
    if(excluded)
      list(REMOVE_ITEM entries ${excluded})
    endif()
  endforeach()

  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  set(sources)
  foreach(entry IN LISTS entries)
    file(CREATE_LINK ${source_dir}/${entry} ${root}/${folder}/${entry} SYMBOLIC)
    if(IS_DIRECTORY ${source_dir}/${entry})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${source_dir}/${entry}/*.cpp)
      list(APPEND sources ${found})
    elseif(entry MATCHES "\\.cpp$")
      list(APPEND sources ${source_dir}/${entry})
    endif()
  endforeach()
  quorix_platform_sources(sources)

  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${arg_DEPENDS} quorix::warnings)
  if(arg_GENERATED)
    target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated)
  endif()
endfunction()
