// veltran_lv2_turtle FOLDER PLUGIN_BINARY UI_BINARY SITE_URL: writes the bundle's manifest.ttl,
// Veltran.ttl and presets.ttl into FOLDER (the build runs it; the libraries' names come from it).
#include <cstdio>
#include <fstream>
#include <string>

#include "formats/lv2/CVeltranLV2BundleTurtle.h"
#include "formats/lv2/LV2URIs.h"

namespace {

bool write(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (file) return true;
  std::fprintf(stderr, "veltran_lv2_turtle: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: veltran_lv2_turtle FOLDER PLUGIN_BINARY UI_BINARY SITE_URL\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const CVeltranLV2BundleTurtle turtle;
  const bool written = write(folder + "manifest.ttl", turtle.manifest(argv[2], argv[3])) &&
                       write(folder + lv2uris::kPluginData, turtle.plugin(argv[4])) &&
                       write(folder + lv2uris::kPresetData, turtle.presets());
  return written ? 0 : 1;
}
