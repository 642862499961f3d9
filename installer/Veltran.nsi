; The Windows setup program: both plug-in DLLs (the 32-bit one always, the 64-bit one on 64-bit
; Windows), the preset folder that each DLL's process looks for, made writable for standard users,
; and an uninstaller listed in Add/Remove Programs. scripts/package.sh builds it on Linux:
;
;   makensis -DVERSION=3.4 -DVERSION_QUAD=3.4.0.0 -DDLL32=... -DDLL64=... -DREADME=...
;            -DFONTS_LICENCE=... -DOUTFILE=... installer/Veltran.nsi
;
; "/S" installs (and, for the uninstaller, uninstalls) silently with the defaults. Exit codes:
; 0 done; 1 cancelled; 2 aborted (a file could not be written, or one folder was named for both
; DLLs); 3 the plug-ins are installed but a preset folder could not be created or its rights not
; granted; 740 not run as administrator. What the setup program did, each rights grant with its
; exit status included, goes to install.log beside the uninstaller.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh

!define PRODUCT "Veltran"
!define PUBLISHER "Halvo"
; One key holds every registry entry the setup program makes, the DLL paths for the uninstaller
; included; it lives in the 64-bit view on 64-bit Windows.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Halvo Veltran"
; Below the program-files folder of the DLL's own registry view; must match the folder that
; platform/win32/PresetFileSystemWin32.cpp builds from ProgramFilesDir.
!define PRESET_SUBFOLDER "Halvo\Plug-In Settings\Veltran"
; The built-in Users group by its SID, which is the same on every language of Windows; (OI) makes
; the grant inherited by the files, (CI) by subfolders, M is modify (create, write, delete).
!define USERS_GRANT "*S-1-5-32-545:(OI)(CI)M"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; The uninstaller, the README, the licence and the log; the plug-ins go to the folders of the pages.
InstallDir "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show
AllowSkipFiles off
BrandingText "${PUBLISHER} ${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "(c) ${PUBLISHER}"

Var Dir32      ; folder of the 32-bit Veltran.dll
Var Dir64      ; folder of the 64-bit Veltran.dll (64-bit Windows only)
Var Log        ; handle of install.log
Var Failures   ; preset folders that could not be prepared

!define MUI_ABORTWARNING

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipOn32BitWindows
!define MUI_PAGE_HEADER_TEXT "64-bit plug-in folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where 64-bit hosts load the 64-bit Veltran.dll from."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup will put the 64-bit Veltran.dll into this folder. It is the folder your 64-bit host scans for VST plug-ins; choose another if your host uses another."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "64-bit VST plug-in folder"
!define MUI_DIRECTORYPAGE_VARIABLE $Dir64
!insertmacro MUI_PAGE_DIRECTORY

!define MUI_PAGE_HEADER_TEXT "32-bit plug-in folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where 32-bit hosts load the 32-bit Veltran.dll from."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup will put the 32-bit Veltran.dll into this folder. It is the folder your 32-bit host scans for VST plug-ins; choose another if your host uses another."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "32-bit VST plug-in folder"
!define MUI_DIRECTORYPAGE_VARIABLE $Dir32
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFoldersDiffer
!insertmacro MUI_PAGE_DIRECTORY

!insertmacro MUI_PAGE_INSTFILES

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

!macro Log text
  DetailPrint `${text}`
  FileWrite $Log `${text}$\r$\n`
!macroend

; Both programs refuse to run without administrator rights: they write below Program Files and
; into HKLM, and a refused write must not pass unnoticed.
!macro RequireAdministrator
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "admin"
    MessageBox MB_ICONSTOP "Please run this program as an administrator." /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
!macroend

; A folder as read from the registry: environment variables expanded, trailing backslashes cut.
; In and out on the stack.
Function NormaliseFolder
  Exch $0
  Push $1
  ExpandEnvStrings $0 $0
  ${Do}
    StrCpy $1 $0 1 -1
    ${IfThen} $1 != "\" ${|} ${Break} ${|}
    StrCpy $0 $0 -1
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd

; The host convention: HKLM\SOFTWARE\VST\VSTPluginsPath of the current registry view, or the
; given default when it is absent or empty. In: default on the stack; out: folder on the stack.
Function PluginFolder
  Exch $0
  Push $1
  ReadRegStr $1 HKLM "SOFTWARE\VST" "VSTPluginsPath"
  Push $1
  Call NormaliseFolder
  Pop $1
  ${IfThen} $1 != "" ${|} StrCpy $0 $1 ${|}
  Pop $1
  Exch $0
FunctionEnd

Function .onInit
  !insertmacro RequireAdministrator
  ${If} ${RunningX64}
    SetRegView 64
    Push "$PROGRAMFILES64\VSTPlugins"
    Call PluginFolder
    Pop $Dir64
  ${EndIf}
  SetRegView 32
  Push "$PROGRAMFILES32\VSTPlugins"
  Call PluginFolder
  Pop $Dir32
FunctionEnd

; Both DLLs are named Veltran.dll: in one folder the 32-bit one would replace the 64-bit one.
!define SAME_FOLDER_TEXT "The 32-bit and the 64-bit Veltran.dll need two different folders."

Function CheckFoldersDiffer
  ${If} ${RunningX64}
  ${AndIf} $Dir32 == $Dir64
    MessageBox MB_ICONEXCLAMATION "${SAME_FOLDER_TEXT}"
    Abort
  ${EndIf}
FunctionEnd

Function SkipOn32BitWindows
  ${IfNot} ${RunningX64}
    Abort
  ${EndIf}
FunctionEnd

; Creates the preset folder below the program-files folder of the current registry view, the
; folder the DLL of that view builds, and grants the Users group modify rights on it.
Function PreparePresetFolder
  ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion" "ProgramFilesDir"
  Push $0
  Call NormaliseFolder
  Pop $0
  ${If} $0 == ""
    !insertmacro Log "preset folder: ProgramFilesDir is missing from the registry"
    IntOp $Failures $Failures + 1
    Return
  ${EndIf}
  StrCpy $1 "$0\${PRESET_SUBFOLDER}"
  ClearErrors
  CreateDirectory "$1"
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} "$1\*.*"
    !insertmacro Log "preset folder: $1 could not be created"
    IntOp $Failures $Failures + 1
    Return
  ${EndIf}
  !insertmacro Log "preset folder: $1"
  nsExec::ExecToStack '"$SYSDIR\icacls.exe" "$1" /grant ${USERS_GRANT}'
  Pop $2 ; the exit code, or "error" when icacls could not be started
  Pop $3 ; its output
  !insertmacro Log 'icacls "$1" /grant ${USERS_GRANT}: exit $2'
  ${If} $2 != 0
    !insertmacro Log "icacls said: $3"
    IntOp $Failures $Failures + 1
  ${EndIf}
FunctionEnd

; Removes the DLL that an earlier install recorded under the value on the stack, unless this
; install writes the same file: a host must not find two copies of the plug-in.
Function RemoveEarlierCopy
  Exch $0
  Push $1
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" $0
  ${If} $1 != ""
  ${AndIf} $1 != "$Dir32\Veltran.dll"
  ${AndIf} $1 != "$Dir64\Veltran.dll"
  ${AndIf} ${FileExists} $1
    ${DisableX64FSRedirection}
    Delete /REBOOTOK $1
    ${EnableX64FSRedirection}
    !insertmacro Log "removed the earlier copy $1"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Adds the size of a file to $R9, in KiB rounded up. In: the path on the stack.
Function AddFileSize
  Exch $0
  Push $1
  Push $2
  ClearErrors
  FileOpen $1 $0 r
  ${IfNot} ${Errors}
    FileSeek $1 0 END $2
    FileClose $1
    IntOp $2 $2 + 1023
    IntOp $2 $2 / 1024
    IntOp $R9 $R9 + $2
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

Section "Veltran"
  SectionIn RO
  ; Silent installs take their folders from the registry, which may name one folder for both.
  ${If} ${RunningX64}
  ${AndIf} $Dir32 == $Dir64
    MessageBox MB_ICONSTOP "${SAME_FOLDER_TEXT} Both are $Dir32." /SD IDOK
    Abort
  ${EndIf}
  StrCpy $Failures 0
  SetOutPath "$INSTDIR"
  FileOpen $Log "$INSTDIR\install.log" w
  !insertmacro Log "${PRODUCT} ${VERSION} setup"

  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  Push "Veltran64Dll"
  Call RemoveEarlierCopy
  Push "Veltran32Dll"
  Call RemoveEarlierCopy

  ; The 64-bit folder is taken as a 64-bit process would see it (a folder below System32 must not
  ; be redirected to SysWOW64).
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    CreateDirectory "$Dir64"
    SetOutPath "$Dir64"
    File "/oname=Veltran.dll" "${DLL64}"
    SetOutPath "$INSTDIR"
    ${EnableX64FSRedirection}
    !insertmacro Log "64-bit plug-in: $Dir64\Veltran.dll"
  ${EndIf}
  CreateDirectory "$Dir32"
  SetOutPath "$Dir32"
  File "/oname=Veltran.dll" "${DLL32}"
  SetOutPath "$INSTDIR"
  !insertmacro Log "32-bit plug-in: $Dir32\Veltran.dll"
  File "/oname=README.md" "${README}"
  File "/oname=LICENSE-fonts.txt" "${FONTS_LICENCE}"

  ; Each DLL reads ProgramFilesDir from its own registry view: "Program Files" for the 64-bit
  ; one, "Program Files (x86)" for the 32-bit one on 64-bit Windows.
  ${If} ${RunningX64}
    SetRegView 64
    Call PreparePresetFolder
  ${EndIf}
  SetRegView 32
  Call PreparePresetFolder

  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  StrCpy $R9 0
  ${If} ${RunningX64}
    Push "$Dir64\Veltran.dll"
    Call AddFileSize
  ${EndIf}
  Push "$Dir32\Veltran.dll"
  Call AddFileSize
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
  IntOp $R9 $R9 + $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R9
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Veltran32Dll" "$Dir32\Veltran.dll"
  ${If} ${RunningX64}
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Veltran64Dll" "$Dir64\Veltran.dll"
  ${Else}
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "Veltran64Dll"
  ${EndIf}
  !insertmacro Log "uninstaller: $INSTDIR\Uninstall.exe, $R9 KiB in all"

  ${If} $Failures != 0
    !insertmacro Log "FAILED: $Failures preset folder(s) not prepared"
    MessageBox MB_ICONEXCLAMATION "Veltran is installed, but its preset folder could not be prepared, so saving presets may fail for standard users. The details are in $INSTDIR\install.log; the README's administrator step prepares the folder by hand." /SD IDOK
    SetErrorLevel 3
  ${Else}
    !insertmacro Log "done"
  ${EndIf}
  FileClose $Log
SectionEnd

Function un.onInit
  !insertmacro RequireAdministrator
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

; Deletes the DLL recorded under the value on the stack; only a file named Veltran.dll.
Function un.RemovePlugin
  Exch $0
  Push $1
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" $0
  StrCpy $1 $0 "" -12
  ${If} $1 == "\Veltran.dll"
    ${DisableX64FSRedirection}
    Delete /REBOOTOK $0
    ${EnableX64FSRedirection}
    DetailPrint "removed $0"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; The preset folders and the .prg files in them are the user's and stay.
Section "Uninstall"
  Push "Veltran64Dll"
  Call un.RemovePlugin
  Push "Veltran32Dll"
  Call un.RemovePlugin
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\install.log"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE-fonts.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ; The maker's folder goes only when empty; the preset folders below it keep it.
  RMDir "$INSTDIR\.."
SectionEnd
