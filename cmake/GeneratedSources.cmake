# Sources generated at build time. Custom commands must sit in the directory of the
# target that compiles their output, so every one is declared here. Their folder is made
# up front: Ninja makes an output's folder itself, Make does not.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/generated/embedded)

# The default window icon's pixels come from the executable's 16 x 16 icon image.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icon_png ${PROJECT_SOURCE_DIR}/resources/icons/16x16.png)
set(icon_source ${PROJECT_BINARY_DIR}/generated/embedded/default_window_icon.cpp)
add_custom_command(
  OUTPUT ${icon_source}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/png_to_rgba.py ${icon_png} default_window_icon ${icon_source}
  DEPENDS ${icon_png} ${PROJECT_SOURCE_DIR}/cmake/png_to_rgba.py
  COMMENT "Decoding the default window icon")
target_sources(quorix_context PRIVATE ${icon_source})

# The page scripts the host injects, kept as JavaScript files and compiled in as text.
foreach(script base invoke payload_encoder metadata bundle freeze_prototype pattern routing core
               event_initialization path event event_unregister_listener window ipc_shim
               relayed_post message_relay own_view_guard)
  quorix_embed_text(quorix_bridge bridge_script_${script} ${PROJECT_SOURCE_DIR}/bridge/scripts/${script}.js)
endforeach()
quorix_embed_text(quorix_opener opener_script_link_click ${PROJECT_SOURCE_DIR}/opener/scripts/link_click.js)

# The icon artwork, inlined into the client's page for an unreachable front end.
quorix_embed_text(quorix_shell offline_icon_svg ${PROJECT_SOURCE_DIR}/resources/icon.svg)
