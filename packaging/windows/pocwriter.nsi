; The Windows installer of pocwriter: the two programs, the Qt and ICU DLLs and
; plugins, Qt's Chinese translations, a Start-menu entry and an uninstaller.
; scripts/build-windows.sh defines VERSION, STAGE (the folder laid out as
; installed), FILES and UNFILES (the File and Delete lines for it) and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"

!define APPKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\pocwriter"

Name "写码 pocwriter ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\pocwriter"
InstallDirRegKey HKLM "${APPKEY}" "InstallLocation"
RequestExecutionLevel admin
Icon "${STAGE}\pocwriter.ico"
UninstallIcon "${STAGE}\pocwriter.ico"

!define MUI_ICON "${STAGE}\pocwriter.ico"
!define MUI_UNICON "${STAGE}\pocwriter.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "pocwriter 需要 64 位 Windows。"
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "pocwriter"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\写码.lnk" "$INSTDIR\pocwriter.exe" "" "$INSTDIR\pocwriter.exe" 0
  WriteRegStr HKLM "${APPKEY}" "DisplayName" "写码 pocwriter"
  WriteRegStr HKLM "${APPKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${APPKEY}" "DisplayIcon" "$INSTDIR\pocwriter.exe"
  WriteRegStr HKLM "${APPKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${APPKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${APPKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${APPKEY}" "NoModify" 1
  WriteRegDWORD HKLM "${APPKEY}" "NoRepair" 1
SectionEnd

; Removes only what the installer put there: the folder may hold files of the
; user's (a profile, a trace), which stay, and so does the folder then.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\写码.lnk"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${APPKEY}"
SectionEnd
