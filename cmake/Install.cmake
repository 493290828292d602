# Linux install rules and the Debian package. `cmake --install` puts the client in
# bin/quorix with its desktop entry, hicolor icons and AppStream metainfo under share/;
# CPack's DEB generator makes the package `quorix-desktop` of the same files
# (`cpack --preset deb`, or the `package` target of a build).
include(GNUInstallDirs)

set(packaging_out ${PROJECT_BINARY_DIR}/generated/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/app.desktop.in ${packaging_out}/${QUORIX_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/app.metainfo.xml.in ${packaging_out}/${QUORIX_APP_ID}.metainfo.xml
               @ONLY)

install(TARGETS quorix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging_out}/${QUORIX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_out}/${QUORIX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Every rendering of the artwork in resources/icons/, in the hicolor folder of its size.
set(icon_folders 16x16 32x32 48x48 64x64 128x128 128x128@2 256x256 512x512)
set(icon_files 16x16.png 32x32.png 48x48.png 64x64.png 128x128.png 128x128@2x.png 256x256.png icon.png)
foreach(folder file IN ZIP_LISTS icon_folders icon_files)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/${file}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${folder}/apps RENAME ${QUORIX_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QUORIX_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR ${QUORIX_PUBLISHER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${QUORIX_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION "The desktop client of the Quorix ERP service: one window showing the hosted front end.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORIX_PUBLISHER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The runtime libraries the executable links, as dpkg-shlibdeps finds them (WebKitGTK 4.1
# and GTK 3 among them), with the versions this build needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
