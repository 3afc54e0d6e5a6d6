; Kablam's installer, built by tools/package.sh:
;
;   makensis -DVERSION=1.6.0 -DSOURCE=<program folder> -DFILES=<folder of the
;            file lists> -DOUTFILE=<setup.exe> [-DICON=<Kablam.ico>] Kablam.nsi
;
; Installs for the current user only, into %LOCALAPPDATA%\Programs\Kablam:
; Kablam keeps its settings file beside the program, so the folder must stay
; writable without administrator rights. The uninstaller removes exactly the
; files that the installer wrote (install-files.nsh and uninstall-files.nsh
; list them), so skins the user added to skin\ stay where they are.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Kablam"
!define PUBLISHER "The Kablam developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kablam"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The hidden main window of a running Kablam.
!define MAIN_WINDOW_CLASS "TKablamWindow"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kablam"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"

!ifdef ICON
    !define MUI_ICON "${ICON}"
    !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\Kablam.exe"

!insertmacro MUI_PAGE_LICENSE "${SOURCE}\LICENSE"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; A running Kablam holds its files open: ask the user to end it (from its
; tray menu) first. A silent run gives up instead of waiting.
!macro WaitForKablamToEnd
    ${Do}
        FindWindow $0 "${MAIN_WINDOW_CLASS}"
        ${If} $0 = 0
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "Kablam is running. Choose Exit in its tray menu, then click Retry." \
            /SD IDCANCEL IDRETRY +2
        Abort
    ${Loop}
!macroend

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Kablam" SecProgram
    SectionIn RO
    !insertmacro WaitForKablamToEnd
    !include "${FILES}\install-files.nsh"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortCut "$SMPROGRAMS\Kablam.lnk" "$INSTDIR\Kablam.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Kablam.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Off unless chosen: a program that starts itself is the user's decision.
Section /o "Start Kablam with Windows" SecAutoStart
    WriteRegStr HKCU "${RUN_KEY}" "Kablam" '"$INSTDIR\Kablam.exe"'
SectionEnd

Section "Uninstall"
    !insertmacro WaitForKablamToEnd

    ; The start-up entry goes only when it is this copy's.
    ReadRegStr $0 HKCU "${RUN_KEY}" "Kablam"
    ${If} $0 == '"$INSTDIR\Kablam.exe"'
        DeleteRegValue HKCU "${RUN_KEY}" "Kablam"
    ${EndIf}

    ; The settings are the user's: a silent uninstall keeps them, so that a
    ; later installation into the same folder finds them again.
    ${If} ${FileExists} "$INSTDIR\Kablam.ini"
        MessageBox MB_YESNO|MB_ICONQUESTION \
            "Delete your Kablam settings (Kablam.ini) as well?" /SD IDNO IDNO +2
        Delete "$INSTDIR\Kablam.ini"
    ${EndIf}

    Delete "$SMPROGRAMS\Kablam.lnk"
    !include "${FILES}\uninstall-files.nsh"
    Delete "$INSTDIR\Uninstall.exe"
    ; Not /r: whatever the user put in the folder stays, and so does the
    ; folder then.
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
