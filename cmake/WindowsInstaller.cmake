# The `installer` target of a Windows build: the per-user NSIS installer of quorix.exe
# (packaging/windows/quorix.nsi), written by Debian's makensis beside the executable.
# Meant for the stripped `windows-release` build; scripts/package collects it. A signing
# build (cmake/WindowsSigning.cmake) signs the installer and the uninstaller it carries.
find_program(QUORIX_MAKENSIS makensis)
if(NOT QUORIX_MAKENSIS)
  message(STATUS "makensis not found (Debian's nsis): no `installer` target")
  return()
endif()

set(QUORIX_INSTALLER ${PROJECT_BINARY_DIR}/quorix-${PROJECT_VERSION}-setup.exe)
set(installer_script ${PROJECT_SOURCE_DIR}/packaging/windows/quorix.nsi)
set(signing "")
if(QUORIX_SIGNER)
  set(signing "-DSIGN=${QUORIX_SIGNER}")
endif()
add_custom_command(
  OUTPUT ${QUORIX_INSTALLER}
  COMMAND ${QUORIX_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8
          "-DPRODUCT=${QUORIX_PRODUCT_NAME}" "-DPUBLISHER=${QUORIX_PUBLISHER}" "-DVERSION=${PROJECT_VERSION}"
          "-DAPP_ID=${QUORIX_APP_ID}" "-DEXE=${QUORIX_SHIPPED_EXE}" ${signing}
          "-DICON=${PROJECT_SOURCE_DIR}/resources/icons/icon.ico" "-DOUTFILE=${QUORIX_INSTALLER}"
          ${installer_script}
  DEPENDS quorix ${QUORIX_SHIPPED_EXE} ${QUORIX_SIGNER} ${installer_script} ${PROJECT_SOURCE_DIR}/resources/icons/icon.ico
  COMMENT "Writing the installer with makensis"
  VERBATIM)
add_custom_target(installer DEPENDS ${QUORIX_INSTALLER})
