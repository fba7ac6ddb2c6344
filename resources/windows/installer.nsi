; The Windows installer: both programs with Qt and the MinGW runtime, a Start-menu
; entry for the editor, an uninstaller, and kvz-color on the user's PATH when asked.
; Installs for the current user only, so it needs no administrator.
; makensis -DVERSION=1.2.3.4 -DPAYLOAD=<packed folder> -DOUTFILE=<setup.exe> installer.nsi
; Unattended: setup.exe /S [/PATH] [/D=C:\folder]

; A 64-bit installer for 64-bit programs: it runs wherever they run, Wine without its
; 32-bit half too, and "Program Files" and the registry are the 64-bit ones.
Target amd64-unicode
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "KVZ car colour editor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kvz-color-editor"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 the KVZ car colour editor authors, MIT License"

!define MUI_ICON "${PAYLOAD}/kvz-color-editor.ico"
!define MUI_UNICON "${PAYLOAD}/kvz-color-editor.ico"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\kvz-color-editor.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${PAYLOAD}/LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; PATH_WITHOUT <path> <folder> <out>: the user's PATH with every entry naming folder
; left out (compared as Windows compares names, without regard to case).
!macro PATH_WITHOUT path folder out
  Push $0
  Push $1
  Push $2
  Push $3
  StrCpy $0 "${path}"
  StrCpy ${out} ""
  ${Do}
    StrCpy $1 0
    ${Do}
      StrCpy $2 $0 1 $1
      ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
      ${IfThen} $2 == ";" ${|} ${ExitDo} ${|}
      IntOp $1 $1 + 1
    ${Loop}
    StrCpy $3 $0 $1
    IntOp $1 $1 + 1
    StrCpy $0 $0 "" $1
    ${If} $3 != ""
    ${AndIf} $3 != "${folder}"
      ${If} ${out} == ""
        StrCpy ${out} $3
      ${Else}
        StrCpy ${out} "${out};$3"
      ${EndIf}
    ${EndIf}
  ${LoopUntil} $2 == ""
  Pop $3
  Pop $2
  Pop $1
  Pop $0
!macroend

Section "${PRODUCT}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${PAYLOAD}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kvz-color-editor.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the KVZ car colour editor authors"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Start menu entry" SecStartMenu
  SetShellVarContext current
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kvz-color-editor.exe" "" "$INSTDIR\kvz-color-editor.exe" 0
SectionEnd

Section /o "kvz-color on PATH" SecPath
  ReadRegStr $R0 HKCU "Environment" "Path"
  !insertmacro PATH_WITHOUT $R0 $INSTDIR $R1
  ${If} $R1 == ""
    StrCpy $R1 $INSTDIR
  ${Else}
    StrCpy $R1 "$R1;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKCU "Environment" "Path" $R1
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
SectionEnd

Function .onInit
  ; /PATH on the command line puts kvz-color on PATH in an unattended install too.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PATH" $R1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecPath} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ReadRegStr $R0 HKCU "Environment" "Path"
  !insertmacro PATH_WITHOUT $R0 $INSTDIR $R1
  ${If} $R1 != $R0
    ${If} $R1 == ""
      DeleteRegValue HKCU "Environment" "Path"
    ${Else}
      WriteRegExpandStr HKCU "Environment" "Path" $R1
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
  ${EndIf}
  ; Only what the installer put there: the files a user saved beside the programs stay.
  Delete "$INSTDIR\kvz-color-editor.exe"
  Delete "$INSTDIR\kvz-color.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\kvz-color-editor.ico"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE.txt"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
