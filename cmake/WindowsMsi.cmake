# The `msi` target of a Windows build: the per-machine Windows Installer package of
# quorix.exe (packaging/windows/quorix.wxs), written by Debian's wixl beside the
# executable as quorix-<version>-x64.msi. Meant for the stripped `windows-release` build;
# scripts/package collects it. A signing build (cmake/WindowsSigning.cmake) signs it, and
# the quorix.exe it carries.
find_program(QUORIX_WIXL wixl)
if(NOT QUORIX_WIXL)
  message(STATUS "wixl not found (Debian's wixl): no `msi` target")
  return()
endif()

# Every version of the package carries this code: Windows Installer finds the installed
# version by it and replaces it. Changed, the next version would install beside the last.
set(QUORIX_MSI_UPGRADE_CODE "4D8C58E4-50AB-4BB2-A45C-12402C47186A")
# Each version is a product of its own, so that a newer one is an upgrade; derived from the
# version rather than drawn at random, so that two builds of one version are one product
# (a rebuild installed over itself stays one entry in Add/Remove Programs).
string(UUID QUORIX_MSI_PRODUCT_CODE NAMESPACE ${QUORIX_MSI_UPGRADE_CODE} NAME "${PROJECT_VERSION}" TYPE SHA1 UPPER)

set(QUORIX_MSI ${PROJECT_BINARY_DIR}/quorix-${PROJECT_VERSION}-x64.msi)
set(msi_source ${PROJECT_SOURCE_DIR}/packaging/windows/quorix.wxs)
set(msi_icon ${PROJECT_SOURCE_DIR}/resources/icons/icon.ico)
set(sign_msi "")
if(QUORIX_SIGNER)
  set(sign_msi COMMAND ${QUORIX_SIGNER} ${QUORIX_MSI})
endif()
# wixl looks its sources up below the folder it runs in: it takes no absolute paths.
add_custom_command(
  OUTPUT ${QUORIX_MSI}
  COMMAND ${QUORIX_WIXL} --arch x64
          -D "PRODUCT=${QUORIX_PRODUCT_NAME}" -D "PUBLISHER=${QUORIX_PUBLISHER}" -D "VERSION=${PROJECT_VERSION}"
          -D "PRODUCT_CODE=${QUORIX_MSI_PRODUCT_CODE}" -D "UPGRADE_CODE=${QUORIX_MSI_UPGRADE_CODE}"
          -D "EXE=$<PATH:RELATIVE_PATH,${QUORIX_SHIPPED_EXE},${PROJECT_BINARY_DIR}>"
          -D "ICON=$<PATH:RELATIVE_PATH,${msi_icon},${PROJECT_BINARY_DIR}>"
          --output ${QUORIX_MSI} ${msi_source}
  ${sign_msi}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
  DEPENDS quorix ${QUORIX_SHIPPED_EXE} ${QUORIX_SIGNER} ${msi_source} ${msi_icon}
  COMMENT "Writing the MSI package with wixl"
  VERBATIM)
add_custom_target(msi DEPENDS ${QUORIX_MSI})
