# The desktop backend of this machine: GTK 3 with WebKitGTK 4.1 (Debian's
# libwebkit2gtk-4.1-dev) when pkg-config finds it. Without it the executable falls back
# to the headless shell.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND AND NOT WIN32)
  pkg_check_modules(QUORIX_WEBKITGTK QUIET IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0)
endif()
if(QUORIX_WEBKITGTK_FOUND)
  set(QUORIX_DEFAULT_SHELL gtk)
else()
  set(QUORIX_DEFAULT_SHELL headless)
endif()
