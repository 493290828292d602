# Linux install rules and the Debian package. `cmake --install` puts the client in
# bin/quorix with its desktop entry, hicolor icons and AppStream metainfo under share/,
# its manual page, and the package's changelog and copyright; CPack's DEB generator
# makes the package `quorix-desktop` of the same files (`cpack --preset deb`, or the
# `package` target of a build).
include(GNUInstallDirs)

set(packaging_out ${PROJECT_BINARY_DIR}/generated/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/app.desktop.in ${packaging_out}/${QUORIX_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/app.metainfo.xml.in ${packaging_out}/${QUORIX_APP_ID}.metainfo.xml
               @ONLY)

install(TARGETS quorix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (CPack's, CPACK_STRIP_FILES) drops the compiler's version notes
# too, as Debian strips its own packages' executables.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:quorix>\" COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES ${packaging_out}/${QUORIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_out}/${QUORIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Every rendering of the artwork in resources/icons/, in the hicolor folder of its size.
set(icon_folders 16x16 32x32 48x48 64x64 128x128 128x128@2 256x256 512x512)
set(icon_files 16x16.png 32x32.png 48x48.png 64x64.png 128x128.png 128x128@2x.png 256x256.png icon.png)
foreach(folder file IN ZIP_LISTS icon_folders icon_files)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${file}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${folder}/apps RENAME ${QUORIX_APP_ID}.png)
endforeach()

# The manual page and the changelog go compressed, as Debian's policy asks, by gzip
# without the name and time of the file it read (-n): their bytes depend on their
# contents alone. Compressed when CMake configures (and again when either changes), so
# that they are there for CPack however much of the build was made.
function(quorix_gzip source compressed)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  execute_process(COMMAND gzip -9n --stdout INPUT_FILE ${source} OUTPUT_FILE ${compressed} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
quorix_gzip(${PROJECT_SOURCE_DIR}/packaging/linux/quorix.1 ${packaging_out}/quorix.1.gz)
quorix_gzip(${PROJECT_SOURCE_DIR}/packaging/linux/changelog ${packaging_out}/changelog.gz)
install(FILES ${packaging_out}/quorix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_out}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/linux/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QUORIX_PACKAGE_NAME})

# Whom an administrator writes to about the package. The client has no address on
# record: the default is a placeholder of the reserved .example domain, and a company
# that builds its own package names itself (README.md, "Packages").
set(QUORIX_PACKAGE_MAINTAINER "Quorix packaging <packaging@quorix.example>" CACHE STRING
    "Maintainer of the Debian package: a name and an e-mail address, as in \"IT department <it@example.com>\"")
if(NOT QUORIX_PACKAGE_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "QUORIX_PACKAGE_MAINTAINER is \"${QUORIX_PACKAGE_MAINTAINER}\": give a name and an e-mail "
                      "address, as in \"IT department <it@example.com>\"")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QUORIX_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR ${QUORIX_PUBLISHER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${QUORIX_DESCRIPTION})
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "\
The desktop client of the Quorix ERP service: one window showing the hosted
Quorix front end, which keeps the user's login between starts. When the front
end cannot be reached, the client shows its own page saying why and tries
again by itself.

Each user's browsing data stays in ~/.local/share/${QUORIX_APP_ID};
removing or purging the package leaves it in place.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The runtime libraries the executable links, as dpkg-shlibdeps finds them (WebKitGTK 4.1
# and GTK 3 among them), with the versions this build needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
