// vsthost: a small offline host of VST 2.4, VST3, CLAP and LV2 plug-ins for trying them from the
// command line.
#include <cstdio>
#include <cstring>

#include "tools/Commands.h"

namespace {

struct Subcommand {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
  const char* summary;
};

const Subcommand kSubcommands[] = {
    {"info", runInfo, "info <plugin>",
     "identity, channels, flags and every parameter (index, name, display, label, value)"},
    {"render", runRender,
     "render <plugin> <in.wav> <out.wav> [--block 512] [--set NAME_OR_INDEX=VALUE ...] [--key KEY.wav]\n"
     "        [--no-wait]",
     "the file through the plug-in at its own sample rate into a 32-bit float WAV;\n"
     "      prints peak and RMS per channel (and Veltran's meters). --key feeds KEY.wav (mono or\n"
     "      stereo, at the input's rate; silence after its end) to the plug-in's key input (side\n"
     "      chain): a VST3 aux bus, a CLAP port beside the main one, LV2 side-chain ports. Into a\n"
     "      FIFO that no process reads yet it waits for a reader, saying so, or with --no-wait fails\n"
     "      at once. Linux build only"},
    {"curve", runCurve,
     "curve <plugin> <out.png> [--csv out.csv] [--set ...] [--hold 2] [--step 1] [--rate 48000]\n"
     "        [--block 512] [PICTURE OPTIONS] [--mark DB:TEXT ...] [--span DB:DB:TEXT ...] [--group ...]...",
     "the static transfer curve: output level against the level of a steady 1 kHz sine\n"
     "      from -60 to 0 dBFS (sine amplitude; RMS + 3.01 dB), drawn as a PNG; --csv writes\n"
     "      input_dbfs,output_dbfs lines. Each level is held --hold seconds (longer than the\n"
     "      plug-in's attack and release) and measured over its last 100 ms. --mark draws a line\n"
     "      at an input level, --span shades a range of them, each with its text (write a\n"
     "      negative level as --mark=-30:threshold). Linux build only"},
    {"response", runResponse,
     "response <plugin> <out.png> [--csv out.csv] [--set ...] [--settle 2] [--after 2] [--rate 48000]\n"
     "        [--block 512] [--key-step [--tone -20]] [PICTURE OPTIONS] [--group ...]...",
     "the gain per millisecond while a 1 kHz sine steps from -30 to 0 dBFS for one second and\n"
     "      back, drawn with the input level as a PNG of two panels, each as long as its change\n"
     "      takes (the step up: attack, the step back: release), marked where the gain has made 90%\n"
     "      of its change; --csv writes time_ms,gain_db lines. --key-step steps the key input\n"
     "      instead, the main input a steady sine at --tone dBFS: the gain reduction the key causes.\n"
     "      Linux build only"},
    {"generate-demo", runGenerateDemo,
     "generate-demo <out.wav> [--seconds 8] [--rate 44100] [--channels 2] [--tone DBFS|silence]",
     "writes deterministic drum-like bursts with loud and quiet hits, or with --tone a steady\n"
     "      1 kHz sine at that level (sine amplitude) or silence. Linux build only"},
    {"bench", runBench,
     "bench <plugin>... [--wine HOST.exe:PLUGIN.dll ...] [--worker HOST:PLUGIN ...] [--rate 48000]\n"
     "        [--block 64,512,4096] [--seconds 2] [--repeat 7] [--cpu N|none] [--signal gated|drums]\n"
     "        [--set ...]",
     "ns per frame of processing at each block size, beside a memcpy floor. --wine times a\n"
     "      Windows build of vsthost and its DLL under wine in the same run, --worker another host\n"
     "      program; the rows and block sizes take turns run by run on one core (the last one\n"
     "      allowed, or --cpu). --signal drums: a drum bus that is compressed nearly all the time,\n"
     "      in place of the gated noise and tone"},
    {"bench-worker", runBenchWorker,
     "bench-worker <plugin> [--rate 48000] [--seconds 2] [--signal gated] [--set ...]",
     "one plug-in's side of bench --wine and --worker: answers its requests on stdin"},
};

void printHelp(FILE* out) {
  std::fprintf(out,
               "usage: vsthost <command> [arguments]\n\n"
               "Loads a VST 2.4 plug-in library through its entry point (VSTPluginMain, else main),\n"
               "a CLAP module (a path ending in .clap) through clap_entry, a VST3 bundle (.vst3)\n"
               "through its factory, or an LV2 bundle folder (.lv2, or BUNDLE.lv2#URI for one plug-in\n"
               "of several; Linux build only) through lilv, and drives it offline, as a host does.\n\n"
               "commands:\n");
  for (const Subcommand& command : kSubcommands)
    std::fprintf(out, "  %s\n      %s\n", command.usage, command.summary);
  std::fprintf(out,
               "\n--set takes a parameter's name (any case) or index and a normalised value from 0 to 1;\n"
               "repeat it for several parameters (an LV2 port by its symbol too). A CLAP or LV2\n"
               "parameter maps the value across its range (min + value * (max - min), stepped ones to\n"
               "the nearest step); CLAP, VST3 and LV2 parameters take their plain value as plain:VALUE,\n"
               "e.g. --set Threshold=plain:-30 (the range is in 'vsthost info').\n\n"
               "PICTURE OPTIONS of curve and response: --title TEXT replaces the headline (the plug-in's\n"
               "name and what was measured), --detail TEXT (repeated) the line under it (every\n"
               "parameter as the plug-in shows it), --legend TEXT the curve's name in the legend.\n"
               "--group begins another setting drawn in the same picture: the --set values before the\n"
               "first --group, then the group's own; --plugin PATH in a group measures that plug-in\n"
               "instead, from its defaults. A group takes --set, --plugin and --legend (curve: --mark\n"
               "and --span too, in its curve's colour); the CSV gets a column per setting. A family:\n"
               "  vsthost curve Veltran.so out.png --set Threshold=0.5 --set Ratio=0.3 --legend 2:1 \\\n"
               "      --group --set Ratio=0.6 --legend 4:1 --group --set Ratio=1 --legend 10:1\n\n"
               "Output files appear only when the command succeeds: a new file replaces the old one\n"
               "at the end (a symbolic link keeps pointing at it); a device or FIFO is written\n"
               "straight through; an output that is one of the command's inputs is refused.\n");
}

}  // namespace

int fail(const char* message, int status) {
  std::fprintf(stderr, "vsthost: error: %s\n", message);
  return status;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    printHelp(stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    printHelp(stdout);
    return 0;
  }
  for (const Subcommand& command : kSubcommands) {
    if (std::strcmp(argv[1], command.name) != 0) continue;
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
        std::printf("usage: vsthost %s\n  %s\n", command.usage, command.summary);
        return 0;
      }
    }
    return command.run(argc, argv);
  }
  std::fprintf(stderr, "vsthost: error: unknown command '%s'\n\n", argv[1]);
  printHelp(stderr);
  return 2;
}
