# Writes OUTPUT, a C++ source holding the BMP files of BITMAP_DIR as byte arrays and the table
# that findEmbeddedBitmap walks. Run at build time by resources/CMakeLists.txt (cmake -P), with
# IDS the resource ids whose files are <id>.bmp.
string(REPLACE "," ";" ids "${IDS}")
set(body "")
set(table "")
foreach(id ${ids})
  file(READ "${BITMAP_DIR}/${id}.bmp" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # Twenty bytes a line keeps the generated file readable in an editor.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){20})" "\\1\n" bytes "${bytes}")
  string(APPEND body "alignas(4) const unsigned char bitmap${id}[${size}] = {\n${bytes}\n};\n\n")
  string(APPEND table "    {${id}, bitmap${id}, sizeof bitmap${id}},\n")
endforeach()

file(WRITE "${OUTPUT}.tmp"
"// Generated from resources/bitmaps by resources/EmbedBitmaps.cmake; do not edit.
#include \"resources/EmbeddedResources.h\"

namespace {

${body}const EmbeddedResource kBitmaps[] = {
${table}};

}  // namespace

const EmbeddedResource* findEmbeddedBitmap(int id) {
  for (const EmbeddedResource& bitmap : kBitmaps) {
    if (bitmap.id == id) return &bitmap;
  }
  return nullptr;
}
")
# Only a changed file touches the output, so the core library is not rebuilt for nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
