; The setup program of the Windows build: installs mironea.exe for the
; current user only, without administrator rights, with a Start-menu
; shortcut that starts it in the user's data folder, and an entry in the
; user's list of installed programs.
;
; Built by scripts/build-windows with Debian's makensis:
;   makensis -INPUTCHARSET UTF8 -DVERSION=0.2 -DEXE=mironea.exe
;            -DICON=mironea.ico -DOUTFILE=mironea-setup.exe mironea.nsi
; Installs silently with /S; the uninstaller also takes /S.

; A 64-bit Unicode setup program, like the program it installs; it also
; runs where Wine has no 32-bit part.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!ifndef VERSION | EXE | ICON | OUTFILE
  !error "define VERSION, EXE, ICON and OUTFILE"
!endif

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PRODUCT "ミロネア"
!define PUBLISHER "Mironea"
; The key of the entry under the user's installed programs.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Mironea"
; The program's own folder and the folder its "data" file lives in. Both
; are the user's own, so nothing needs administrator rights.
!define DATA_DIR "$LOCALAPPDATA\Mironea"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Mironea"
; An earlier installation is replaced in place.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1041 "FileDescription" "${PRODUCT} ${VERSION} セットアップ"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

; The finish page's "run" box: the program starts in the data folder, as
; from the shortcut.
Function StartProgram
  SetOutPath "${DATA_DIR}"
  Exec '"$INSTDIR\mironea.exe"'
FunctionEnd

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  ; Over an older version the files are replaced; the data folder and its
  ; "data" and "mironea.ini" files are never touched.
  File "/oname=mironea.exe" "${EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's working folder is the output path at the time it is
  ; made: the data folder, so "data" and "mironea.ini" are read and written
  ; there.
  CreateDirectory "${DATA_DIR}"
  SetOutPath "${DATA_DIR}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\mironea.exe" "" "$INSTDIR\mironea.exe" 0
  SetOutPath "$INSTDIR"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mironea.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size shown in the list, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Removes the program, its shortcut and its entry; the data folder with the
; user's settings ("data" and "mironea.ini") stays.
Section "Uninstall"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\mironea.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
