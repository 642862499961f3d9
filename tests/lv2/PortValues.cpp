// lv2_port_values NAME=POSITION...: the LV2 control port values that stand for the given VST
// positions (vsthost's --set), as "SYMBOL VALUE" lines with enough digits to read back as the same
// float. NAME is a parameter's name, as vsthost takes it (any case). Exit 2 for an unknown name or
// a position that is no number.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lv2/LV2Ports.h"

int main(int argc, char** argv) {
  ParameterTable table;
  lv2ports::defineParameters(table);
  for (int a = 1; a < argc; ++a) {
    const std::string argument = argv[a];
    const size_t equals = argument.find('=');
    char* end = nullptr;
    const float position =
        equals == std::string::npos ? 0.0f : std::strtof(argument.c_str() + equals + 1, &end);
    std::uint32_t port = lv2ports::kNumPorts;
    for (int i = 0; i < kNumParameters && equals != std::string::npos; ++i)
      if (strcasecmp(argument.substr(0, equals).c_str(), table.getRecord(i).name) == 0)
        port = lv2ports::portOfParameter(i);
    if (port == lv2ports::kNumPorts || !end || *end) {
      std::fprintf(stderr, "lv2_port_values: no parameter position in '%s'\n", argv[a]);
      return 2;
    }
    // The value the table stores for the position, in the port's units.
    const int index = lv2ports::parameterOfPort(port);
    table.setNormalized(index, position);
    std::printf("%s %.9g\n", lv2ports::kPorts[port].symbol, lv2ports::currentPortValue(table, port));
  }
  return 0;
}
