# The Windows executable: GUI subsystem (no console) and its resources: icon group,
# version block and manifest (resources/windows/).
enable_language(RC)
set_target_properties(quorix PROPERTIES WIN32_EXECUTABLE ON)
# The main thread reserves 1 MiB of stack, the size Windows programs are built with; the
# mingw-w64 linker's default is 2 MiB. The context is built on its own 8 MiB thread.
target_link_options(quorix PRIVATE -Wl,--stack,0x100000)

set(resources_out ${PROJECT_BINARY_DIR}/generated/windows)
set(icon_pngs)
foreach(size 16 32 48 64 128 256)
  list(APPEND icon_pngs ${PROJECT_SOURCE_DIR}/resources/icons/${size}x${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${resources_out}/icon_group.rc ${resources_out}/icon_group.bin
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/make_icon_group.py 32512 ${resources_out}/icon_group.rc
          ${resources_out}/icon_group.bin ${icon_pngs}
  DEPENDS ${icon_pngs} ${PROJECT_SOURCE_DIR}/cmake/make_icon_group.py
  COMMENT "Writing the icon group")

configure_file(${PROJECT_SOURCE_DIR}/resources/windows/quorix.rc.in ${resources_out}/quorix.rc @ONLY)
set_source_files_properties(${resources_out}/quorix.rc PROPERTIES
  OBJECT_DEPENDS "${resources_out}/icon_group.rc;${resources_out}/icon_group.bin;${icon_pngs};${PROJECT_SOURCE_DIR}/resources/windows/quorix.manifest")
target_sources(quorix PRIVATE ${resources_out}/quorix.rc)
target_include_directories(quorix PRIVATE ${resources_out})
