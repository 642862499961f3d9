// Writes the fuzzer's seed corpus into a folder: valid preset files (tags, NaN and extreme
// values, a name without a NUL), files one byte short and long, empty and oversized inputs, and
// hostile typed names.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "presets/PresetFileFormat.h"

namespace {

int written = 0;

void save(const std::string& folder, const std::string& label, const std::vector<unsigned char>& bytes) {
  const std::string path = folder + "/" + label;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  ++written;
}

std::vector<unsigned char> preset(const char* name, int32_t tag, const uint32_t (&bits)[9]) {
  PresetRecord record;
  std::memset(&record, 0, sizeof record);
  record.tag = tag;
  std::strncpy(record.name, name, sizeof record.name);  // 32 characters leave no NUL
  std::memcpy(record.values, bits, sizeof bits);
  std::vector<unsigned char> bytes(kPresetFileSize);
  encodePresetFile(record, bytes.data());
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const uint32_t plain[9] = {0, 0, 0, 0x3dcccccdu, 0x3f10f9a1u, 0x3e9a209bu, 0x3f000000u, 0, 0x3f800000u};
  const uint32_t odd[9] = {0x7fc00000u, 0x7f800001u, 0xff800000u, 0x00000001u, 0x80000000u,
                           0x0000c07fu, 0x7149f2cau, 0xc0a00000u, 0xffffffffu};
  save(folder, "factory", preset("Factory Setting", 0, plain));
  save(folder, "selected", preset("Soft", 0x566c7472, plain));
  save(folder, "nan-and-extremes", preset("Odd", 0x12345678, odd));
  save(folder, "name-without-nul", preset("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 0, plain));
  std::vector<unsigned char> shorter = preset("Short", 0, plain);
  shorter.pop_back();
  save(folder, "short-71", shorter);
  std::vector<unsigned char> longer = preset("Long", 0, plain);
  longer.push_back(0);
  save(folder, "long-73", longer);
  save(folder, "empty", {});
  save(folder, "large", std::vector<unsigned char>(4096, 0xff));
  const char* const names[] = {"Soft.Vocal", "../evil", "..\\..\\evil", "C:\\x", "\\\\.\\COM1", "CON",
                               "con.txt",    "LPT9 ",   ".hidden",      "a/b",   "what?*<>|\"", "  spaced  "};
  int n = 0;
  for (const char* name : names)
    save(folder, "name-" + std::to_string(n++), std::vector<unsigned char>(name, name + std::strlen(name)));
  std::printf("%d seed files in %s\n", written, folder.c_str());
  return 0;
}
