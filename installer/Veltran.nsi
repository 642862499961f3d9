; The Windows setup program: the plug-in editions as components (the VST 2.4 DLLs, the VST3 bundle
; and the CLAP modules: each edition's 32-bit part always offered, its 64-bit part on 64-bit
; Windows; VST3 and CLAP into the folders every host of theirs scans, Common Files\VST3 and
; Common Files\CLAP), the preset folder that each DLL's
; process looks for, made writable for standard users, the manual, and an uninstaller listed in
; Add/Remove Programs. scripts/package.sh builds it on Linux:
;
;   makensis -DVERSION=3.4 -DVERSION_QUAD=3.4.0.0 -DSITE_URL=https://... -DDLL32=... -DDLL64=...
;            -DVST3_32=... -DVST3_64=... -DVST3_MODULEINFO=... -DCLAP32=... -DCLAP64=...
;            -DMANUAL=... -DFONTS_LICENCE=... -DICON=... -DSIDE_BITMAP=... -DOUTFILE=...
;            installer/Veltran.nsi
;
; "/S" installs (and, for the uninstaller, uninstalls) silently with the folders the pages would
; offer; "/VST64=FOLDER" and "/VST32=FOLDER" choose the plug-in folders instead. Exit codes:
; 0 done; 1 cancelled; 2 stopped before anything was installed (a DLL in use or not writable, or
; one folder named for both DLLs); 3 the plug-ins are installed but a preset folder could not be
; created or its rights not granted; 740 not run as administrator. The pages speak to the user;
; install.log beside the uninstaller has every step with its command lines, exit codes and sizes.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include Sections.nsh
!include x64.nsh
!include FileFunc.nsh

!define PRODUCT "Veltran"
!define PUBLISHER "Halvo"
; One key holds every registry entry the setup program makes, the installed files' paths for the
; uninstaller and for the next install's pages included; it lives in the 64-bit view on 64-bit
; Windows.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Halvo Veltran"
; Below the program-files folder of the DLL's own registry view; must match the folder that
; platform/win32/PresetFileSystemWin32.cpp builds from ProgramFilesDir.
!define PRESET_SUBFOLDER "Halvo\Plug-In Settings\Veltran"
; The built-in Users group by its SID, which is the same on every language of Windows; (OI) makes
; the grant inherited by the files, (CI) by subfolders, M is modify (create, write, delete).
!define USERS_GRANT "*S-1-5-32-545:(OI)(CI)M"
!define MANUAL_NAME "Veltran Manual.txt"
!define START_MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; The uninstaller, the manual, the licence and the log; the plug-ins go to the folders of the pages.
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
Var UnText     ; the uninstaller's confirm text: what goes, what stays

; --- Pages ---------------------------------------------------------------------------------------

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDE_BITMAP}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${SIDE_BITMAP}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!define MUI_WELCOMEPAGE_TITLE "Welcome to ${PRODUCT} ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT} ${VERSION}, the stereo compressor by ${PUBLISHER}, as a plug-in for the programs you make music with.$\r$\n$\r$\nPlease close every program that hosts plug-ins before you go on.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME

!define MUI_PAGE_HEADER_SUBTEXT "Choose the plug-ins to install."
!define MUI_COMPONENTSPAGE_TEXT_TOP "Most hosts today are 64-bit programs and load the 64-bit plug-in; a 32-bit host needs the 32-bit one. Installing both does no harm."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckSomethingChosen
!insertmacro MUI_PAGE_COMPONENTS

; One folder page per edition, shown when its component is chosen.
!macro PluginFolderPage SKIP VAR WHICH LEAVE
  !define MUI_PAGE_CUSTOMFUNCTION_PRE ${SKIP}
  !define MUI_PAGE_HEADER_TEXT "Folder for the ${WHICH}"
  !define MUI_PAGE_HEADER_SUBTEXT "Where your host looks for it."
  !define MUI_DIRECTORYPAGE_TEXT_TOP "Setup puts the ${WHICH} (Veltran.dll) into this folder. It is the folder hosts scan for VST plug-ins unless they were told of another; if your host uses another folder, choose that one."
  !define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Plug-in folder"
  !define MUI_DIRECTORYPAGE_VARIABLE ${VAR}
  !if "${LEAVE}" != ""
    !define MUI_PAGE_CUSTOMFUNCTION_LEAVE ${LEAVE}
  !endif
  !insertmacro MUI_PAGE_DIRECTORY
!macroend
; The 32-bit page comes after the 64-bit one: its leave function checks the two folders.
!insertmacro PluginFolderPage SkipUnlessVst64 $Dir64 "64-bit VST 2.4 plug-in" ""
!insertmacro PluginFolderPage SkipUnlessVst32 $Dir32 "32-bit VST 2.4 plug-in" CheckFolders
; (The VST3 and CLAP editions add their folder pages here.)

!insertmacro MUI_PAGE_INSTFILES

!define MUI_FINISHPAGE_TITLE "${PRODUCT} is installed"
!define MUI_FINISHPAGE_TEXT "Your host finds ${PRODUCT} (by ${PUBLISHER}) the next time it scans its plug-ins; some hosts need you to start the scan.$\r$\n$\r$\nThe manual is in the Start menu, under ${PRODUCT}."
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\${MANUAL_NAME}"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open the manual"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_FINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$UnText"
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ConfirmShow
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; --- Helpers -------------------------------------------------------------------------------------

; install.log only: commands, exit codes, sizes.
!macro Log text
  FileWrite $Log `${text}$\r$\n`
!macroend

; The details list and install.log: what the user reads.
!macro Say text
  SetDetailsPrint both
  DetailPrint `${text}`
  SetDetailsPrint none
  !insertmacro Log `${text}`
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

; A folder as Windows resolves it: environment variables expanded, made absolute with "." and ".."
; and forward slashes resolved (GetFullPathName, which needs no existing folder), trailing
; backslashes cut but for a drive's root. Two spellings of one folder come out equal but for case,
; which the == of LogicLib ignores. In and out on the stack.
Function NormaliseFolder
  Exch $0
  Push $1
  Push $2
  ExpandEnvStrings $0 $0
  ${If} $0 != ""
    System::Call 'kernel32::GetFullPathNameW(w r0, i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
    ${IfThen} $2 > 0 ${|} StrCpy $0 $1 ${|}
  ${EndIf}
  ${Do}
    StrCpy $1 $0 1 -1
    StrLen $2 $0
    ${IfThen} $1 != "\" ${|} ${Break} ${|}
    ${IfThen} $2 <= 3 ${|} ${Break} ${|}
    StrCpy $0 $0 -1
  ${Loop}
  Pop $2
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

; The folder an earlier install put a file in, from its value in the uninstall key; else the
; folder given. In: value name, then the folder given, on the stack; out: folder on the stack.
Function RememberedFolder
  Exch $0 ; value name
  Exch
  Exch $1 ; folder given
  Push $2
  ReadRegStr $2 HKLM "${UNINSTALL_KEY}" $0
  ${If} $2 != ""
    ${GetParent} $2 $1
  ${EndIf}
  Pop $2
  Exch $1
  Exch
  Pop $0
FunctionEnd

; --- Components ----------------------------------------------------------------------------------
; Each edition is a section that writes its files after the "-Check" section has found every file
; of every chosen edition writable, so that a failure replaces nothing. An edition adds: its
; folder variable and page above, its section here (files written, the registry value naming them,
; the detail line), a line in "-Check", its default folder in .onInit, its removal in the
; uninstaller. The VST3 bundle (Common Files\VST3) and the CLAP modules (Common Files\CLAP) come
; in as such sections after the VST 2.4 ones.

; The target of a file of an edition, checked before anything is written: a folder in its place,
; or a file that cannot be opened for writing (a host has the DLL loaded), stops the install;
; interactively the user may close the host and retry. In: the path on the stack.
Function CheckWritable
  Exch $0
  Push $1
  ${Do}
    ${If} ${FileExists} "$0\*.*"
      !insertmacro Log "stopped: $0 is a folder, not a file"
      MessageBox MB_ICONSTOP "Setup cannot put Veltran.dll into its folder: $0 is a folder. Nothing was changed." /SD IDOK
      StrCpy $1 stop
    ${ElseIfNot} ${FileExists} "$0"
      StrCpy $1 ok
    ${Else}
      ClearErrors
      FileOpen $1 "$0" a
      ${IfNot} ${Errors}
        FileClose $1
        StrCpy $1 ok
      ${Else}
        !insertmacro Log "stopped: $0 cannot be opened for writing (in use)"
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Veltran.dll is in use: close every program that hosts plug-ins, then choose Retry.$\r$\n$\r$\n($0)" /SD IDCANCEL IDRETRY retry
        StrCpy $1 stop
        Goto done
      retry:
        !insertmacro Log "retry"
        StrCpy $1 again
      done:
      ${EndIf}
    ${EndIf}
  ${LoopWhile} $1 == again
  ${If} $1 == stop
    !insertmacro Say "Setup stopped before installing anything."
    FileClose $Log
    Abort
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Section "-Check"
  Call CheckBeforeWriting
SectionEnd

; The DLL's folder as a 64-bit process sees it (a folder below System32 must not be redirected to
; SysWOW64).
Section "VST 2.4 plug-in, 64-bit" SecVst64
  !insertmacro Say "Installing the 64-bit plug-in into $Dir64"
  ${DisableX64FSRedirection}
  CreateDirectory "$Dir64"
  SetOutPath "$Dir64"
  File "/oname=Veltran.dll" "${DLL64}"
  ${EnableX64FSRedirection}
  Push "$Dir64\Veltran.dll"
  Push "Veltran64Dll"
  Call Installed
SectionEnd

Section "VST 2.4 plug-in, 32-bit" SecVst32
  !insertmacro Say "Installing the 32-bit plug-in into $Dir32"
  CreateDirectory "$Dir32"
  SetOutPath "$Dir32"
  File "/oname=Veltran.dll" "${DLL32}"
  Push "$Dir32\Veltran.dll"
  Push "Veltran32Dll"
  Call Installed
SectionEnd

; The VST3 bundle keeps its layout, one module per architecture below Contents, the class list
; beside them; a host of either width finds the bundle in the Common Files folder of its own width.
!macro Vst3Section NAME WHICH SECTION DIR ARCH MODULE VALUE
  Section "${NAME}" ${SECTION}
    !insertmacro Say "Installing the ${WHICH} into ${DIR}"
    ${DisableX64FSRedirection}
    CreateDirectory "${DIR}\Veltran.vst3\Contents\${ARCH}"
    SetOutPath "${DIR}\Veltran.vst3\Contents\${ARCH}"
    File "/oname=Veltran.vst3" "${MODULE}"
    CreateDirectory "${DIR}\Veltran.vst3\Contents\Resources"
    SetOutPath "${DIR}\Veltran.vst3\Contents\Resources"
    File "/oname=moduleinfo.json" "${VST3_MODULEINFO}"
    ${EnableX64FSRedirection}
    Push "${DIR}\Veltran.vst3\Contents\${ARCH}\Veltran.vst3"
    Push "${VALUE}"
    Call Installed
  SectionEnd
!macroend
!insertmacro Vst3Section "VST3 plug-in, 64-bit" "64-bit VST3 plug-in" SecVst3_64 "$COMMONFILES64\VST3" x86_64-win "${VST3_64}" Veltran64Vst3
!insertmacro Vst3Section "VST3 plug-in, 32-bit" "32-bit VST3 plug-in" SecVst3_32 "$COMMONFILES32\VST3" x86-win "${VST3_32}" Veltran32Vst3

!macro ClapSection NAME WHICH SECTION DIR MODULE VALUE
  Section "${NAME}" ${SECTION}
    !insertmacro Say "Installing the ${WHICH} into ${DIR}"
    ${DisableX64FSRedirection}
    CreateDirectory "${DIR}"
    SetOutPath "${DIR}"
    File "/oname=Veltran.clap" "${MODULE}"
    ${EnableX64FSRedirection}
    Push "${DIR}\Veltran.clap"
    Push "${VALUE}"
    Call Installed
  SectionEnd
!macroend
!insertmacro ClapSection "CLAP plug-in, 64-bit" "64-bit CLAP plug-in" SecClap64 "$COMMONFILES64\CLAP" "${CLAP64}" Veltran64Clap
!insertmacro ClapSection "CLAP plug-in, 32-bit" "32-bit CLAP plug-in" SecClap32 "$COMMONFILES32\CLAP" "${CLAP32}" Veltran32Clap

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst64} "Veltran.dll for 64-bit hosts, as a VST 2.4 plug-in."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst32} "Veltran.dll for 32-bit hosts, as a VST 2.4 plug-in."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst3_64} "Veltran.vst3 for 64-bit VST3 hosts, into Common Files\VST3."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst3_32} "Veltran.vst3 for 32-bit VST3 hosts, into Common Files\VST3 of 32-bit programs."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecClap64} "Veltran.clap for 64-bit CLAP hosts, into Common Files\CLAP."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecClap32} "Veltran.clap for 32-bit CLAP hosts, into Common Files\CLAP of 32-bit programs."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; After a file of an edition is written: its size to the log, and the copy an earlier install
; recorded under the same value in another folder left where it is (the folder was the user's
; choice), and said so. The value is written with the uninstall entry. In: the value name, then
; the path, on the stack.
Function Installed
  Exch $0 ; value name
  Exch
  Exch $1 ; path
  Push $2
  Push $3
  Push $1
  Call FileBytes
  Pop $2
  !insertmacro Log "wrote $1, $2 bytes"
  ReadRegStr $2 HKLM "${UNINSTALL_KEY}" $0
  ${If} $2 != ""
  ${AndIf} $2 != $1
  ${AndIf} ${FileExists} $2
    ${GetParent} $2 $3
    !insertmacro Say "An earlier copy stays in $3: delete Veltran.dll there if your host lists Veltran twice."
  ${EndIf}
  WriteRegStr HKLM "${UNINSTALL_KEY}" $0 $1
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; The size of a file in bytes, or "" when it cannot be opened. In and out on the stack.
Function FileBytes
  Exch $0
  Push $1
  ClearErrors
  FileOpen $1 $0 r
  ${If} ${Errors}
    StrCpy $0 ""
  ${Else}
    FileSeek $1 0 END $0
    FileClose $1
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; Creates the preset folder below the program-files folder of the current registry view, the
; folder the DLL of that view builds, and grants the Users group modify rights on it.
Function PreparePresetFolder
  ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion" "ProgramFilesDir"
  Push $0
  Call NormaliseFolder
  Pop $0
  ${If} $0 == ""
    !insertmacro Say "The preset folder could not be found: ProgramFilesDir is missing from the registry."
    IntOp $Failures $Failures + 1
    Return
  ${EndIf}
  StrCpy $1 "$0\${PRESET_SUBFOLDER}"
  ; Two lines: one would be cut off in the details list.
  !insertmacro Say "Preparing the preset folder for every user:"
  !insertmacro Say "    $1"
  ClearErrors
  CreateDirectory "$1"
  ${If} ${Errors}
  ${OrIfNot} ${FileExists} "$1\*.*"
    !insertmacro Say "The preset folder could not be created."
    !insertmacro Log "$1 could not be created"
    IntOp $Failures $Failures + 1
    Return
  ${EndIf}
  nsExec::ExecToStack '"$SYSDIR\icacls.exe" "$1" /grant ${USERS_GRANT}'
  Pop $2 ; the exit code, or "error" when icacls could not be started
  Pop $3 ; its output
  !insertmacro Log 'icacls "$1" /grant ${USERS_GRANT}: exit $2'
  ${If} $2 != 0
    !insertmacro Say "Users could not be given the right to save presets there."
    !insertmacro Log "icacls said: $3"
    IntOp $Failures $Failures + 1
  ${EndIf}
FunctionEnd

Section "-Finish"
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

  !insertmacro Say "Installing the manual and the uninstaller into $INSTDIR"
  SetOutPath "$INSTDIR"
  File "/oname=${MANUAL_NAME}" "${MANUAL}"
  File "/oname=LICENSE-fonts.txt" "${FONTS_LICENCE}"
  ; The README that earlier versions installed here.
  Delete "$INSTDIR\README.md"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  SetShellVarContext all
  CreateDirectory "${START_MENU_FOLDER}"
  CreateShortCut "${START_MENU_FOLDER}\${PRODUCT} Manual.lnk" "$INSTDIR\${MANUAL_NAME}"
  !insertmacro Log "Start menu: ${START_MENU_FOLDER}\${PRODUCT} Manual.lnk"

  !insertmacro Say "Adding ${PRODUCT} to Add/Remove Programs"
  StrCpy $R9 0
  ${If} ${SectionIsSelected} ${SecVst64}
    ${DisableX64FSRedirection}
    Push "$Dir64\Veltran.dll"
    Call FileBytes
    Pop $0
    ${EnableX64FSRedirection}
    IntOp $0 $0 + 1023
    IntOp $0 $0 / 1024
    IntOp $R9 $R9 + $0
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecVst32}
    Push "$Dir32\Veltran.dll"
    Call FileBytes
    Pop $0
    IntOp $0 $0 + 1023
    IntOp $0 $0 / 1024
    IntOp $R9 $R9 + $0
  ${EndIf}
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
  IntOp $R9 $R9 + $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Uninstall.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${SITE_URL}/index.html"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "HelpLink" "${SITE_URL}/support/index.html"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLUpdateInfo" "${SITE_URL}/downloads/index.html"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R9
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${IfNot} ${RunningX64}
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "Veltran64Dll"
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "Veltran64Vst3"
    DeleteRegValue HKLM "${UNINSTALL_KEY}" "Veltran64Clap"
  ${EndIf}
  !insertmacro Log "uninstaller: $INSTDIR\Uninstall.exe; EstimatedSize $R9 KiB"

  ${If} $Failures != 0
    !insertmacro Log "FAILED: $Failures preset folder(s) not prepared"
    !insertmacro Say "${PRODUCT} is installed, but saving presets may fail."
    MessageBox MB_ICONEXCLAMATION "${PRODUCT} is installed, but its preset folder could not be prepared, so saving presets may fail for standard users.$\r$\n$\r$\nThe manual's section on presets shows how to prepare the folder by hand; $INSTDIR\install.log has the details." /SD IDOK
    SetErrorLevel 3
  ${Else}
    !insertmacro Say "${PRODUCT} is installed."
  ${EndIf}
  FileClose $Log
SectionEnd

; The first step of the install: the log opened, then every file of every chosen edition checked
; before any is written.
Function CheckBeforeWriting
  SetDetailsPrint none
  StrCpy $Failures 0
  CreateDirectory "$INSTDIR"
  FileOpen $Log "$INSTDIR\install.log" w
  !insertmacro Log "${PRODUCT} ${VERSION} setup, command line: $CMDLINE"
  ; The pages check this; silent installs take their folders from the registry or the command line.
  Call FoldersDiffer
  Pop $0
  ${If} $0 != ""
    !insertmacro Log "stopped: $0"
    MessageBox MB_ICONSTOP "$0" /SD IDOK
    !insertmacro Say "Setup stopped before installing anything."
    FileClose $Log
    Abort
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecVst64}
    ${DisableX64FSRedirection}
    Push "$Dir64\Veltran.dll"
    Call CheckWritable
    ${EnableX64FSRedirection}
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecVst32}
    Push "$Dir32\Veltran.dll"
    Call CheckWritable
  ${EndIf}
  ${DisableX64FSRedirection}
  ${If} ${SectionIsSelected} ${SecVst3_64}
    Push "$COMMONFILES64\VST3\Veltran.vst3\Contents\x86_64-win\Veltran.vst3"
    Call CheckWritable
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecVst3_32}
    Push "$COMMONFILES32\VST3\Veltran.vst3\Contents\x86-win\Veltran.vst3"
    Call CheckWritable
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecClap64}
    Push "$COMMONFILES64\CLAP\Veltran.clap"
    Call CheckWritable
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecClap32}
    Push "$COMMONFILES32\CLAP\Veltran.clap"
    Call CheckWritable
  ${EndIf}
  ${EnableX64FSRedirection}
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

; --- Page and start-up functions -----------------------------------------------------------------

Function .onInit
  !insertmacro RequireAdministrator
  ; The folders the pages offer: an earlier install's, else the host convention's, else the
  ; default; the command line's for a silent install. The uninstall key is in the 64-bit view.
  ${GetParameters} $R0
  ${If} ${RunningX64}
    SetRegView 64
    Push "$PROGRAMFILES64\VSTPlugins"
    Call PluginFolder
    Push "Veltran64Dll"
    Call RememberedFolder
    Pop $Dir64
    ClearErrors
    ${GetOptions} $R0 "/VST64=" $0
    ${IfNot} ${Errors}
      StrCpy $Dir64 $0
    ${EndIf}
    Push $Dir64
    Call NormaliseFolder
    Pop $Dir64
  ${Else}
    ; No 64-bit plug-in on 32-bit Windows: the components are neither chosen nor shown.
    !insertmacro UnselectSection ${SecVst64}
    SectionSetText ${SecVst64} ""
    !insertmacro UnselectSection ${SecVst3_64}
    SectionSetText ${SecVst3_64} ""
    !insertmacro UnselectSection ${SecClap64}
    SectionSetText ${SecClap64} ""
  ${EndIf}
  SetRegView 32
  Push "$PROGRAMFILES32\VSTPlugins"
  Call PluginFolder
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  Push "Veltran32Dll"
  Call RememberedFolder
  Pop $Dir32
  ClearErrors
  ${GetOptions} $R0 "/VST32=" $0
  ${IfNot} ${Errors}
    StrCpy $Dir32 $0
  ${EndIf}
  Push $Dir32
  Call NormaliseFolder
  Pop $Dir32
FunctionEnd

Function CheckSomethingChosen
  ${IfNot} ${SectionIsSelected} ${SecVst64}
  ${AndIfNot} ${SectionIsSelected} ${SecVst32}
  ${AndIfNot} ${SectionIsSelected} ${SecVst3_64}
  ${AndIfNot} ${SectionIsSelected} ${SecVst3_32}
  ${AndIfNot} ${SectionIsSelected} ${SecClap64}
  ${AndIfNot} ${SectionIsSelected} ${SecClap32}
    MessageBox MB_ICONEXCLAMATION "Choose at least one plug-in to install."
    Abort
  ${EndIf}
FunctionEnd

Function SkipUnlessVst64
  ${IfNot} ${SectionIsSelected} ${SecVst64}
    Abort
  ${EndIf}
FunctionEnd

Function SkipUnlessVst32
  ${IfNot} ${SectionIsSelected} ${SecVst32}
    Abort
  ${EndIf}
FunctionEnd

; Both DLLs are named Veltran.dll: in one folder the 32-bit one would replace the 64-bit one.
; Out on the stack: what is wrong, or "" when the chosen folders can be used.
Function FoldersDiffer
  Push $0
  Push $Dir64
  Call NormaliseFolder
  Pop $Dir64
  Push $Dir32
  Call NormaliseFolder
  Pop $Dir32
  StrCpy $0 ""
  ${If} ${SectionIsSelected} ${SecVst64}
  ${AndIf} ${SectionIsSelected} ${SecVst32}
  ${AndIf} $Dir64 == $Dir32
    StrCpy $0 "The 64-bit and the 32-bit Veltran.dll need two different folders, and $Dir32 was chosen for both."
  ${EndIf}
  Exch $0
FunctionEnd

; The leave function of the last plug-in folder page: the chosen folders must differ.
Function CheckFolders
  Call FoldersDiffer
  Pop $0
  ${If} $0 != ""
    MessageBox MB_ICONEXCLAMATION "$0"
    Abort
  ${EndIf}
FunctionEnd

; --- The uninstaller -----------------------------------------------------------------------------

Function un.onInit
  !insertmacro RequireAdministrator
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  StrCpy $UnText "This removes ${PRODUCT} ${VERSION}:"
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Veltran64Dll"
  ${IfThen} $0 != "" ${|} StrCpy $UnText "$UnText$\r$\n    the 64-bit plug-in, $0" ${|}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Veltran32Dll"
  ${IfThen} $0 != "" ${|} StrCpy $UnText "$UnText$\r$\n    the 32-bit plug-in, $0" ${|}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Veltran64Vst3"
  ${IfThen} $0 != "" ${|} StrCpy $UnText "$UnText$\r$\n    the 64-bit VST3 plug-in, $0" ${|}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Veltran32Vst3"
  ${IfThen} $0 != "" ${|} StrCpy $UnText "$UnText$\r$\n    the 32-bit VST3 plug-in, $0" ${|}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Veltran64Clap"
  ${IfThen} $0 != "" ${|} StrCpy $UnText "$UnText$\r$\n    the 64-bit CLAP plug-in, $0" ${|}
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Veltran32Clap"
  ${IfThen} $0 != "" ${|} StrCpy $UnText "$UnText$\r$\n    the 32-bit CLAP plug-in, $0" ${|}
  StrCpy $UnText "$UnText$\r$\n    the manual and this uninstaller, $INSTDIR"
  StrCpy $UnText "$UnText$\r$\n$\r$\nYour presets stay where they are, in the Halvo\Plug-In Settings\Veltran folders, for the next time you install Veltran."
FunctionEnd

; The confirm page's text names every folder, the uninstaller's own included: it takes the whole
; page, in place of the field that would name the uninstaller's folder a second time.
Function un.ConfirmShow
  ShowWindow $mui.UnConfirmPage.DirectoryText ${SW_HIDE}
  ShowWindow $mui.UnConfirmPage.Directory ${SW_HIDE}
  System::Call "*(i, i, i, i) p .r1"
  System::Call "user32::GetClientRect(p $mui.UnConfirmPage, p r1)"
  System::Call "*$1(i, i, i .r2, i .r3)"
  System::Free $1
  ; SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE
  System::Call "user32::SetWindowPos(p $mui.UnConfirmPage.Text, p 0, i 0, i 0, i r2, i r3, i 0x16)"
FunctionEnd

; Deletes the file recorded under the value on the stack; only a file named Veltran.dll.
; In: the value name, then the words for the detail line, on the stack.
Function un.RemovePlugin
  Exch $0 ; value name
  Exch
  Exch $2 ; what it is, for the user
  Push $1
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" $0
  StrCpy $1 $0 "" -12
  ${If} $1 == "\Veltran.dll"
    ${GetParent} $0 $1
    SetDetailsPrint listonly
    DetailPrint "Removing the $2 from $1"
    SetDetailsPrint none
    ${DisableX64FSRedirection}
    Delete /REBOOTOK $0
    ${EnableX64FSRedirection}
  ${EndIf}
  Pop $1
  Pop $2
  Pop $0
FunctionEnd

; Deletes the module recorded under the value on the stack, a file named Veltran.vst3 or
; Veltran.clap; for a VST3 module also its bundle's class list, and the bundle's folders once empty.
; In: the value name, then the words for the detail line, on the stack.
Function un.RemoveModule
  Exch $0 ; value name
  Exch
  Exch $2 ; what it is, for the user
  Push $1
  Push $3
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" $0
  StrCpy $1 $0 "" -13
  ${If} $1 == "\Veltran.clap"
  ${OrIf} $1 == "\Veltran.vst3"
    ${GetParent} $0 $1
    SetDetailsPrint listonly
    DetailPrint "Removing the $2 from $1"
    SetDetailsPrint none
    ${DisableX64FSRedirection}
    Delete /REBOOTOK $0
    StrCpy $3 $0 "" -13
    ${If} $3 == "\Veltran.vst3"
      ; ...\Veltran.vst3\Contents\<arch>\Veltran.vst3
      ${GetParent} $1 $3 ; Contents
      Delete "$3\Resources\moduleinfo.json"
      RMDir "$1"
      RMDir "$3\Resources"
      RMDir "$3"
      ${GetParent} $3 $3 ; Veltran.vst3
      RMDir "$3"
    ${EndIf}
    ${EnableX64FSRedirection}
  ${EndIf}
  Pop $3
  Pop $1
  Pop $2
  Pop $0
FunctionEnd

; The preset folders and the .prg files in them are the user's and stay.
Section "Uninstall"
  SetDetailsPrint none
  Push "64-bit plug-in"
  Push "Veltran64Dll"
  Call un.RemovePlugin
  Push "32-bit plug-in"
  Push "Veltran32Dll"
  Call un.RemovePlugin
  Push "64-bit VST3 plug-in"
  Push "Veltran64Vst3"
  Call un.RemoveModule
  Push "32-bit VST3 plug-in"
  Push "Veltran32Vst3"
  Call un.RemoveModule
  Push "64-bit CLAP plug-in"
  Push "Veltran64Clap"
  Call un.RemoveModule
  Push "32-bit CLAP plug-in"
  Push "Veltran32Clap"
  Call un.RemoveModule
  SetDetailsPrint listonly
  DetailPrint "Removing the manual, the Start menu entry and the uninstaller"
  SetDetailsPrint none
  SetShellVarContext all
  Delete "${START_MENU_FOLDER}\${PRODUCT} Manual.lnk"
  RMDir "${START_MENU_FOLDER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\install.log"
  Delete "$INSTDIR\${MANUAL_NAME}"
  Delete "$INSTDIR\LICENSE-fonts.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ; The maker's folder goes only when empty; the preset folders below it keep it.
  RMDir "$INSTDIR\.."
  SetDetailsPrint listonly
  DetailPrint "${PRODUCT} is removed; your presets stay."
SectionEnd
