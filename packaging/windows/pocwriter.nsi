; The Windows installer of pocwriter: the two programs, the Qt and ICU DLLs and
; plugins, Qt's Chinese translations, a Start-menu entry and an uninstaller;
; a shortcut on the desktop (a component, on unless /NODESKTOP); on request
; (a component, or /ADDTOPATH with /S) the program folder on the user's PATH,
; so that pocwriter-cli runs from any console. Its last page offers to run
; the program.
; scripts/build-windows.sh defines VERSION, STAGE (the folder laid out as
; installed), FILES and UNFILES (the File and Delete lines for it) and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"
!include "WordFunc.nsh"
!include "WinMessages.nsh"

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
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; Started through Explorer, not by the installer itself: the program runs as
; the dealer, not with the installer's administrator rights (its settings
; and record are the dealer's own).
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "运行 写码"
!define MUI_FINISHPAGE_RUN_FUNCTION RunPocwriter
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function un.onInit
  SetRegView 64
FunctionEnd

Function RunPocwriter
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\pocwriter.exe"'
FunctionEnd

Section "pocwriter" SecMain
  SectionIn RO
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

; On every user's desktop, as the Start-menu entry is in every user's menu.
Section "桌面快捷方式" SecDesktop
  SetShellVarContext all
  CreateShortCut "$DESKTOP\写码.lnk" "$INSTDIR\pocwriter.exe" "" "$INSTDIR\pocwriter.exe" 0
SectionEnd

; NSIS strings hold 1023 characters: a PATH that does not fit is never read
; cut short and written back, it is left as it is and the dealer told.
!define PATH_TOO_LONG "用户的 PATH 太长，安装程序不能安全地修改它；pocwriter-cli 没有加入 PATH。$\r$\n可以在“编辑账户的环境变量”里手动加入 $INSTDIR。"
Section /o "把 pocwriter-cli 加入 PATH" SecPath
  ClearErrors
  ReadRegStr $0 HKCU "Environment" "Path"
  ${If} ${Errors}
    ; Either there is no PATH of the user's yet, or it is too long to read.
    StrCpy $1 0
    StrCpy $2 ""
    ${Do}
      EnumRegValue $2 HKCU "Environment" $1
      ${If} $2 == ""
      ${OrIf} $2 == "Path"
        ${Break}
      ${EndIf}
      IntOp $1 $1 + 1
    ${Loop}
    ${If} $2 != ""
      MessageBox MB_ICONEXCLAMATION "${PATH_TOO_LONG}" /SD IDOK
      Goto done
    ${EndIf}
    StrCpy $0 ""
  ${EndIf}
  ${WordAdd} "$0" ";" "+$INSTDIR" $1
  ${If} $1 == $0
    ; Already there, put by the dealer: the uninstaller leaves it.
    Goto done
  ${EndIf}
  StrLen $2 $1
  ${If} $2 >= 1023
    MessageBox MB_ICONEXCLAMATION "${PATH_TOO_LONG}" /SD IDOK
    Goto done
  ${EndIf}
  WriteRegExpandStr HKCU "Environment" "Path" $1
  WriteRegStr HKLM "${APPKEY}" "AddedToPath" "$INSTDIR"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  done:
SectionEnd

; After the sections, whose numbers it needs.
Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "pocwriter 需要 64 位 Windows。"
    Abort
  ${EndIf}
  SetRegView 64
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ADDTOPATH" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecPath} ${SF_SELECTED}
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/NODESKTOP" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecDesktop} 0
  ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} "写码软件 pocwriter 和命令行工具 pocwriter-cli。"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "在桌面上放一个“写码”的快捷方式。"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPath} "把安装文件夹加入当前用户的 PATH，在任何命令提示符里都能运行 pocwriter-cli。"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Removes only what the installer put there: the folder may hold files of the
; user's (a profile, a trace), which stay, and so does the folder then.
Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\写码.lnk"
  Delete "$DESKTOP\写码.lnk"
  ; The folder leaves the user's PATH only if the installer put it there.
  ClearErrors
  ReadRegStr $1 HKLM "${APPKEY}" "AddedToPath"
  ${IfNot} ${Errors}
    ClearErrors
    ReadRegStr $0 HKCU "Environment" "Path"
    ${IfNot} ${Errors}
      ${WordAdd} "$0" ";" "-$1" $2
      ${If} $2 != $0
        WriteRegExpandStr HKCU "Environment" "Path" $2
        SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
      ${EndIf}
    ${EndIf}
  ${EndIf}
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${APPKEY}"
SectionEnd
