# cmake -DOUTPUT=file.cpp -DHEADER=include/path.h -DNAMES="a;b" -DFILES="fa;fb" -P EmbedFiles.cmake
# Writes a C++ source holding each file as a byte array with its size, under the given names.
file(WRITE ${OUTPUT} "// Generated at build time from the font files; do not edit.\n#include \"${HEADER}\"\n\n")
list(LENGTH NAMES count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET NAMES ${i} name)
  list(GET FILES ${i} path)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Line breaks every 32 bytes keep the generated file readable by editors and diff tools.
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
  file(APPEND ${OUTPUT} "static const unsigned char ${name}Bytes[${size}] = {\n${bytes}\n};\n")
  file(APPEND ${OUTPUT} "const EmbeddedFont ${name} = {${name}Bytes, ${size}};\n\n")
endforeach()
