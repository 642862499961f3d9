# cmake -DLIBRARY=<file> -DTOOL=<nm or objdump> -DWINDOWS=<bool> [-DFORMAT=<pei-i386|pei-x86-64>]
#       [-DENTRY_POINTS=<name;...>] -P this
#
# A host finds the effect through exactly its format's exported names (the VST 2.4 library's two
# by default; the CLAP module's clap_entry), and a Windows host machine has no
# MinGW runtime: the DLL may import system DLLs only, or it fails to load with a missing-DLL error
# that no test on the build machine would notice.

cmake_minimum_required(VERSION 3.20)

if(DEFINED ENTRY_POINTS)
  set(entry_points ${ENTRY_POINTS})
else()
  set(entry_points VSTPluginMain main)
endif()
# DLLs present on every Windows installation (and in wine). Anything else, libgcc_s_*, libstdc++-6,
# libwinpthread-1 in particular, means -static did not reach the link.
set(system_dlls kernel32 user32 gdi32 shell32 advapi32 msvcrt comdlg32 ole32 oleaut32 comctl32 shlwapi
    winmm uxtheme version)

function(fail message)
  message(FATAL_ERROR "${LIBRARY}: ${message}")
endfunction()

if(NOT EXISTS "${LIBRARY}")
  fail("no such file")
endif()

if(WINDOWS)
  execute_process(COMMAND ${TOOL} -p "${LIBRARY}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("${TOOL} -p failed (${status})")
  endif()
  if(FORMAT AND NOT dump MATCHES "file format ${FORMAT}")
    fail("not a ${FORMAT} file")
  endif()

  string(REGEX MATCHALL "DLL Name: [^\r\n]+" import_lines "${dump}")
  if(NOT import_lines)
    fail("no import table found")
  endif()
  set(imports "")
  foreach(line ${import_lines})
    string(REGEX REPLACE "DLL Name: *" "" dll "${line}")
    string(STRIP "${dll}" dll)
    list(APPEND imports "${dll}")
    string(TOLOWER "${dll}" name)
    string(REGEX REPLACE "\\.dll$" "" name "${name}")
    if(NOT name IN_LIST system_dlls)
      fail("imports ${dll}, which is not a system DLL")
    endif()
  endforeach()
  message(STATUS "imports: ${imports}")

  # The export table's name list: lines "[   0] +base[   1] name" after "[Ordinal/Name Pointer] Table".
  string(FIND "${dump}" "[Ordinal/Name Pointer] Table" table_start)
  if(table_start EQUAL -1)
    fail("no export name table found")
  endif()
  string(SUBSTRING "${dump}" ${table_start} -1 table)
  string(FIND "${table}" "\n\n" table_end)
  string(SUBSTRING "${table}" 0 ${table_end} table)
  string(REGEX MATCHALL "\n[\t ]*\\[ *[0-9]+\\] [^\r\n]+" export_lines "${table}")
  set(exports "")
  foreach(line ${export_lines})
    string(STRIP "${line}" name)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] (\\+base\\[ *[0-9]+\\] [0-9a-fA-F]+ )?" "" name "${name}")
    string(STRIP "${name}" name)
    list(APPEND exports "${name}")
  endforeach()
else()
  execute_process(COMMAND ${TOOL} -D --defined-only "${LIBRARY}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    fail("${TOOL} -D --defined-only failed (${status})")
  endif()
  string(REGEX MATCHALL "[^\n]+" symbol_lines "${dump}")
  set(exports "")
  foreach(line ${symbol_lines})
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    # Symbols the linker and the sanitizer runtimes add to every library are not ours (AddressSanitizer
    # gives each exported variable, such as clap_entry, an __odr_asan. indicator).
    if(name MATCHES "^(_init|_fini|_edata|_end|__bss_start)$" OR name MATCHES "^_*(asan|ubsan|lsan|sanitizer|odr_asan)")
      continue()
    endif()
    list(APPEND exports "${name}")
  endforeach()
endif()

list(SORT exports)
set(expected ${entry_points})
list(SORT expected)
message(STATUS "exports: ${exports}")
if(NOT exports STREQUAL expected)
  fail("exports [${exports}], expected exactly [${expected}]")
endif()
