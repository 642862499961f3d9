# cmake -DPROGRAM=<file.exe> -DTOOL=<objdump> -P this
#
# The Windows vsthost links its runtime statically: it may import system DLLs only, or it fails
# to start on a Windows machine, which has no MinGW runtime.

cmake_minimum_required(VERSION 3.20)

set(system_dlls kernel32 user32 gdi32 shell32 advapi32 msvcrt ole32 oleaut32 ws2_32)

execute_process(COMMAND ${TOOL} -p "${PROGRAM}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM}: ${TOOL} -p failed (${status})")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" import_lines "${dump}")
if(NOT import_lines)
  message(FATAL_ERROR "${PROGRAM}: no import table found")
endif()
foreach(line ${import_lines})
  string(REGEX REPLACE "DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" name)
  string(REGEX REPLACE "\\.dll$" "" name "${name}")
  if(NOT name IN_LIST system_dlls)
    message(FATAL_ERROR "${PROGRAM}: imports ${dll}, which is not a system DLL")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
