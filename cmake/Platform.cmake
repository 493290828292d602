# The desktop backend of this machine: Win32 with WebView2 for Windows, GTK 3 with
# WebKitGTK 4.1 (Debian's libwebkit2gtk-4.1-dev) when pkg-config finds it. The headless
# backend, which shows nothing, is built into the executable only when asked for by name
# (-DQUORIX_SHELL=headless); its library is always built, for the tests.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND AND NOT WIN32)
  pkg_check_modules(QUORIX_WEBKITGTK QUIET IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0)
endif()
if(WIN32)
  set(QUORIX_DEFAULT_SHELL win32)
elseif(QUORIX_WEBKITGTK_FOUND)
  set(QUORIX_DEFAULT_SHELL gtk)
else()
  set(QUORIX_DEFAULT_SHELL "")
endif()
