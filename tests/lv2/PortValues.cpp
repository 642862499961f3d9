// lv2_port_values, the LV2 tests' view of the one parameter table:
//   lv2_port_values ports            every port as "INDEX KIND DIRECTION SYMBOL|NAME|MIN|MAX|DEFAULT"
//                                    (numbers as lv2info prints them; audio and message ports
//                                    without them)
//   lv2_port_values NAME=POSITION... the control port values that stand for the given VST positions
//                                    (vsthost's --set), as "SYMBOL VALUE" lines with enough digits
//                                    to read back as the same float; NAME in any case
// Exit 2 for an unknown name or a position that is no number.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/lv2/LV2Ports.h"

namespace {

using namespace lv2ports;

void printPorts(const CVeltranParameterTable& table) {
  for (std::uint32_t port = 0; port < kNumPorts; ++port) {
    const PortDefinition& row = kPorts[port];
    const bool audio =
        row.role == PortRole::audioIn || row.role == PortRole::audioOut || row.role == PortRole::keyIn;
    const bool atom = row.role == PortRole::messagesIn || row.role == PortRole::messagesOut;
    const bool input = row.role == PortRole::audioIn || row.role == PortRole::keyIn ||
                       row.role == PortRole::control || row.role == PortRole::messagesIn;
    std::printf("%u %s %s %s|%s", port,
                audio  ? "audio"
                : atom ? "atom"
                       : "control",
                input ? "input" : "output", row.symbol, portName(table, port));
    if (!audio && !atom) {
      const PortRange range = portRange(port);
      std::printf("|%f|%f|%f", range.minimum, range.maximum, range.defaultValue);
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  CVeltranParameterTable table;
  table.defineAll();
  if (argc == 2 && std::strcmp(argv[1], "ports") == 0) {
    printPorts(table);
    return 0;
  }
  for (int a = 1; a < argc; ++a) {
    const std::string argument = argv[a];
    const size_t equals = argument.find('=');
    char* end = nullptr;
    const float position =
        equals == std::string::npos ? 0.0f : std::strtof(argument.c_str() + equals + 1, &end);
    std::uint32_t port = kNumPorts;
    for (int i = 0; i < kNumParameters && equals != std::string::npos; ++i)
      if (strcasecmp(argument.substr(0, equals).c_str(), table.getRecord(i).name) == 0)
        port = portOfParameter(i);
    if (port == kNumPorts || !end || *end) {
      std::fprintf(stderr, "lv2_port_values: no parameter position in '%s'\n", argv[a]);
      return 2;
    }
    // The value the table stores for the position, in the port's units.
    table.setNormalized(parameterOfPort(port), position);
    std::printf("%s %.9g\n", kPorts[port].symbol, currentPortValue(table, port));
  }
  return 0;
}
