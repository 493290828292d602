; The per-user Windows installer of the client, built on Linux with makensis by the
; `installer` target of a Windows build (cmake/WindowsInstaller.cmake), which defines:
;   PRODUCT, PUBLISHER, VERSION, APP_ID  the identity the executable's version block carries
;   EXE                                  the quorix.exe to install
;   ICON                                 the application icon (.ico)
;   OUTFILE                              where the installer is written
;   SIGN                                 optional: a program that signs the file it is
;                                        given in place; the installer and the uninstaller
;                                        it writes are signed with it
;
; It installs into %LOCALAPPDATA%\Programs\Quorix without elevation, with a Start-menu
; shortcut, a desktop shortcut when asked for (the component page, or /DESKTOPSHORTCUT on
; the command line), and an entry under the user's Uninstall key. Run over an existing
; install it replaces it in place. The uninstaller keeps the browsing data in
; %LOCALAPPDATA%\<APP_ID> unless the user ticks its component (/REMOVEDATA on the command
; line); a silent uninstall keeps it.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
!ifdef SIGN
  ; The uninstaller is signed before it is packed into the installer.
  !uninstfinalize '"${SIGN}" "%1"'
  !finalize '"${SIGN}" "%1"'
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SHORTCUT "${PRODUCT}.lnk"
!define DATA_FOLDER "$LOCALAPPDATA\${APP_ID}"
; The WebView2 runtime registers itself as this EdgeUpdate client.
!define WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_DOWNLOAD "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An upgrade goes where the previous version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

; The strings of the executable's version block, which has no LegalCopyright.
!pragma warning disable 9100
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorix.exe"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_TEXT_TOP "Your browsing data (login, settings, cache) in ${DATA_FOLDER} is kept unless you tick it below."
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Section "${PRODUCT}" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "/oname=quorix.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${SHORTCUT}" "$INSTDIR\quorix.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorix.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section /o "Desktop shortcut" SectionDesktopShortcut
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\quorix.exe"
SectionEnd

; An upgrade whose desktop shortcut was unticked takes the old one away.
Section "-RemoveUnwantedDesktopShortcut"
  ${IfNot} ${SectionIsSelected} ${SectionDesktopShortcut}
    Delete "$DESKTOP\${SHORTCUT}"
  ${EndIf}
SectionEnd

; Sets $0 to the version of the WebView2 runtime the client would use, or to "" when
; there is none. The same rule as the client's lookup: the keys
; SOFTWARE\[WOW6432Node\]<client> in HKLM and then HKCU, each with the 32-bit view first;
; the first whose "pv" is a real version (not empty, not "0.0.0.0", which marks an
; uninstalled runtime) and whose <location>\<pv>\EBWebView\x64\EmbeddedBrowserWebView.dll
; is a file wins.
!macro TryWebView2Registration ROOT PREFIX
  ${If} $0 == ""
    ReadRegStr $1 ${ROOT} "${PREFIX}${WEBVIEW2_CLIENT}" "pv"
    ReadRegStr $2 ${ROOT} "${PREFIX}${WEBVIEW2_CLIENT}" "location"
    StrCpy $3 "$2\$1\EBWebView\x64\EmbeddedBrowserWebView.dll"
    ${If} $1 != ""
    ${AndIf} $1 != "0.0.0.0"
    ${AndIf} ${FileExists} "$3"
    ${AndIfNot} ${FileExists} "$3\*.*"
      StrCpy $0 $1
    ${EndIf}
  ${EndIf}
!macroend

Function FindWebView2Runtime
  ; The paths name the 32-bit view themselves, as the 64-bit client does.
  SetRegView 64
  StrCpy $0 ""
  !insertmacro TryWebView2Registration HKLM "SOFTWARE\WOW6432Node\"
  !insertmacro TryWebView2Registration HKLM "SOFTWARE\"
  !insertmacro TryWebView2Registration HKCU "SOFTWARE\WOW6432Node\"
  !insertmacro TryWebView2Registration HKCU "SOFTWARE\"
FunctionEnd

; Ticks SECTION when the command line has OPTION, for silent runs.
!macro SelectSectionOnOption OPTION SECTION
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "${OPTION}" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SECTION}
  ${EndIf}
!macroend

Function .onInit
  ; An upgrade keeps the user's choice of a desktop shortcut.
  ${If} ${FileExists} "$DESKTOP\${SHORTCUT}"
    !insertmacro SelectSection ${SectionDesktopShortcut}
  ${EndIf}
  !insertmacro SelectSectionOnOption "/DESKTOPSHORTCUT" ${SectionDesktopShortcut}

  ; Without the runtime the client cannot show its window: the user is told so in the
  ; client's own words and decides. Nothing is downloaded. A silent install goes on (the
  ; runtime is deployed on its own, and the client tells the user at start if it is
  ; still missing).
  Call FindWebView2Runtime
  ${If} $0 == ""
    MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 \
      "Could not find the WebView2 Runtime.$\n$\nMake sure it is installed or download it from ${WEBVIEW2_DOWNLOAD}$\n$\nYou may have it installed on another user account, but it is not available for this one.$\n$\nInstall ${PRODUCT} anyway?" \
      /SD IDYES IDYES +2
    Abort
  ${EndIf}
FunctionEnd

Section "un.${PRODUCT}" SectionUninstallProgram
  SectionIn RO
  Delete "$INSTDIR\quorix.exe"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever else the user put there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${SHORTCUT}"
  Delete "$DESKTOP\${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "un.Also remove my data" SectionUninstallData
  RMDir /r "${DATA_FOLDER}"
SectionEnd

Function un.onInit
  !insertmacro SelectSectionOnOption "/REMOVEDATA" ${SectionUninstallData}
FunctionEnd
