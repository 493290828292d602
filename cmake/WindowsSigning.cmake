# Authenticode signing (SHA-256, Debian's osslsigncode) of what a Windows build ships: the
# client, the installers and the NSIS uninstaller. A build signs when it is given a
# certificate:
#   QUORIX_SIGN_PKCS12         a PKCS#12 file holding the signing key and its certificate chain
#   QUORIX_SIGN_PASSWORD_FILE  a file holding that file's password; osslsigncode reads it from
#                              there, so the password is never on a command line or in a log
#   QUORIX_SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamp server, so the signature stays
#                              valid after the certificate expires
# It sets QUORIX_SIGNER to a small script that signs the file it is given in place (empty
# when the build is unsigned) and QUORIX_SHIPPED_EXE to the quorix.exe the packages carry:
# a signed copy beside the linker's output, which is left as linked.
set(QUORIX_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file to sign the Windows files with (empty: unsigned)")
set(QUORIX_SIGN_PASSWORD_FILE "" CACHE FILEPATH "File holding the password of QUORIX_SIGN_PKCS12")
set(QUORIX_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamp server for the signatures (optional)")

set(QUORIX_SIGNER "")
set(QUORIX_SHIPPED_EXE $<TARGET_FILE:quorix>)
set(signer ${PROJECT_BINARY_DIR}/sign-file)
if(NOT QUORIX_SIGN_PKCS12)
  file(REMOVE ${signer} ${PROJECT_BINARY_DIR}/signed/quorix.exe)
  return()
endif()

foreach(setting QUORIX_SIGN_PKCS12 QUORIX_SIGN_PASSWORD_FILE)
  if(NOT EXISTS "${${setting}}" OR IS_DIRECTORY "${${setting}}")
    message(FATAL_ERROR "${setting} names no file: \"${${setting}}\"")
  endif()
endforeach()
find_program(QUORIX_OSSLSIGNCODE osslsigncode REQUIRED)

# Each value as one single-quoted word of the script.
function(shell_word out value)
  string(REPLACE "'" "'\\''" value "${value}")
  set(${out} "'${value}'" PARENT_SCOPE)
endfunction()
shell_word(osslsigncode "${QUORIX_OSSLSIGNCODE}")
shell_word(pkcs12 "${QUORIX_SIGN_PKCS12}")
shell_word(password_file "${QUORIX_SIGN_PASSWORD_FILE}")
shell_word(description "${QUORIX_PRODUCT_NAME}")
set(timestamp "")
if(QUORIX_SIGN_TIMESTAMP_URL)
  shell_word(timestamp "${QUORIX_SIGN_TIMESTAMP_URL}")
  set(timestamp "-ts ${timestamp}")
endif()
# osslsigncode writes a new file; the signed one replaces the original only once complete.
file(CONFIGURE OUTPUT ${signer} @ONLY CONTENT [[#!/bin/sh
# Signs the Windows file it is given in place (written by cmake/WindowsSigning.cmake).
set -eu
@osslsigncode@ sign -pkcs12 @pkcs12@ -readpass @password_file@ -h sha256 -n @description@ @timestamp@ \
  -in "$1" -out "$1.signed" >/dev/null || { rm -f "$1.signed"; exit 1; }
mv "$1.signed" "$1"
]])
file(CHMOD ${signer} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
set(QUORIX_SIGNER ${signer})

set(QUORIX_SHIPPED_EXE ${PROJECT_BINARY_DIR}/signed/quorix.exe)
add_custom_command(
  OUTPUT ${QUORIX_SHIPPED_EXE}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:quorix> ${QUORIX_SHIPPED_EXE}
  COMMAND ${QUORIX_SIGNER} ${QUORIX_SHIPPED_EXE}
  DEPENDS quorix ${QUORIX_SIGNER} ${QUORIX_SIGN_PKCS12}
  COMMENT "Signing quorix.exe"
  VERBATIM)
add_custom_target(signed_exe DEPENDS ${QUORIX_SHIPPED_EXE})
