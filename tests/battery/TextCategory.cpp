// Category 2: every text the library writes into a host's buffer, with canary-filled buffers of
// the sizes real hosts pass. The library documents how many bytes it writes at most; any byte
// changed beyond that, a text without its NUL, or a buffer touched for an index that does not
// exist is a fault. Writing past a smaller host buffer (but within the documented bound) is
// reported as a measurement, because hosts with 8-byte buffers exist.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "tests/battery/Categories.h"
#include "tests/battery/Format.h"
#include "tests/battery/PluginInstance.h"

namespace {

const int kBufferSizes[] = {8, 24, 64, 256};
constexpr unsigned char kCanary = 0xa5;
constexpr int kGuardBytes = 64;

const int kBadIndices[] = {-1, 9, 14, 15, 16, 17, 18, 100, INT_MAX, INT_MIN};
const float kOutOfRangeValues[] = {-0.5f, 1.5f, -1e9f, 1e9f};

struct TextOperation {
  const char* name;
  VstInt32 opcode;
  int documentedBytes;
};

const TextOperation kParameterTexts[] = {
    {"effGetParamName", effGetParamName, kParameterTextBytes},
    {"effGetParamLabel", effGetParamLabel, kParameterTextBytes},
    {"effGetParamDisplay", effGetParamDisplay, kParameterTextBytes},
};

const TextOperation kEffectTexts[] = {
    {"effGetEffectName", effGetEffectName, kEffectNameBytes},
    {"effGetVendorString", effGetVendorString, kVendorBytes},
    {"effGetProductString", effGetProductString, kProductBytes},
    {"effGetProgramName", effGetProgramName, kProgramNameBytes},
};

/// What one call wrote into a host buffer.
struct Written {
  bool touched;     // any byte changed
  bool terminated;  // a NUL within the documented bound
  bool pastBound;   // a byte changed at or beyond the documented bound
  bool printable;   // every character before the NUL is printable ASCII
  int length;       // characters before the NUL
  std::string text;
};

class TextProbe {
public:
  TextProbe(PluginInstance& plugin, CategoryResult& result) : plugin(plugin), result(result) {}

  /// Calls opcode with a canary-filled buffer of hostBytes, backed by at least the documented
  /// bound plus guard bytes so that a fault is seen rather than corrupting the battery.
  Written call(const TextOperation& op, VstInt32 index, int hostBytes, VstIntPtr value = 0) {
    const size_t backing = static_cast<size_t>(std::max(hostBytes, op.documentedBytes) + kGuardBytes);
    std::vector<unsigned char> buffer(backing, kCanary);
    plugin.dispatch(op.opcode, index, value, buffer.data());
    ++calls;
    Written w{false, false, false, true, 0, {}};
    for (size_t i = 0; i < backing; ++i)
      if (buffer[i] != kCanary) {
        w.touched = true;
        if (i >= static_cast<size_t>(op.documentedBytes)) w.pastBound = true;
      }
    const void* nul = std::memchr(buffer.data(), 0, op.documentedBytes);
    w.terminated = nul != nullptr;
    if (w.terminated) {
      w.length = static_cast<int>(static_cast<const unsigned char*>(nul) - buffer.data());
      w.text.assign(reinterpret_cast<const char*>(buffer.data()), w.length);
      for (char c : w.text)
        if (c < 0x20 || c > 0x7e) w.printable = false;
    }
    if (w.touched && w.length + 1 > hostBytes) ++overHostBuffer[hostBytes];
    if (w.length > longest) longest = w.length;
    return w;
  }

  /// A call that must write a whole, printable text within its bound.
  Written expectText(const TextOperation& op, VstInt32 index, int hostBytes, const char* where) {
    Written w = call(op, index, hostBytes);
    if (w.pastBound) result.fail(format("%s wrote past %d bytes (%s)", op.name, op.documentedBytes, where));
    if (!w.touched)
      result.fail(format("%s wrote nothing (%s)", op.name, where));
    else if (!w.terminated)
      result.fail(format("%s left no NUL within %d bytes (%s)", op.name, op.documentedBytes, where));
    else if (!w.printable)
      result.fail(format("%s wrote unprintable characters (%s)", op.name, where));
    return w;
  }

  /// A call for something that does not exist: the buffer must stay as it was.
  void expectUntouched(const TextOperation& op, VstInt32 index, int hostBytes) {
    Written w = call(op, index, hostBytes);
    if (w.touched) result.fail(format("%s touched the buffer for index %d", op.name, index));
  }

  PluginInstance& plugin;
  CategoryResult& result;
  long calls = 0;
  int longest = 0;
  long overHostBuffer[257] = {};
};

void checkParameters(TextProbe& probe, int numParams) {
  PluginInstance& plugin = probe.plugin;
  for (int index = 0; index < numParams; ++index) {
    for (int step = 0; step <= 100; ++step) {
      plugin.setParameter(index, step / 100.0f);
      for (int bytes : kBufferSizes)
        for (const TextOperation& op : kParameterTexts) {
          std::string where = format("parameter %d at %d%%, %d-byte buffer", index, step, bytes);
          Written w = probe.expectText(op, index, bytes, where.c_str());
          if (op.opcode != effGetParamLabel && w.terminated && w.length == 0)
            probe.result.fail(format("%s is empty (%s)", op.name, where.c_str()));
        }
    }
    // A host may store anything; the text must stay within bounds whatever the value.
    for (float value : kOutOfRangeValues) {
      plugin.setParameter(index, value);
      for (int bytes : kBufferSizes) {
        std::string where = format("parameter %d set to %g, %d-byte buffer", index, value, bytes);
        Written w = probe.call(kParameterTexts[2], index, bytes);
        if (w.pastBound)
          probe.result.fail(
              format("effGetParamDisplay wrote past %d bytes (%s)", kParameterTextBytes, where.c_str()));
        if (w.touched && !w.terminated)
          probe.result.fail(format("effGetParamDisplay left no NUL (%s)", where.c_str()));
      }
    }
    plugin.setParameter(index, 0.5f);
  }
  for (int index : kBadIndices)
    for (int bytes : kBufferSizes)
      for (const TextOperation& op : kParameterTexts) probe.expectUntouched(op, index, bytes);
}

void checkProgramName(TextProbe& probe) {
  const TextOperation& getName = kEffectTexts[3];
  const int kNameLengths[] = {0, 31, 200};
  for (int length : kNameLengths) {
    std::string name;
    for (int i = 0; i < length; ++i) name += static_cast<char>('A' + i % 26);
    std::vector<char> hostName(name.begin(), name.end());
    hostName.push_back(0);
    probe.plugin.dispatch(effSetProgramName, 0, 0, hostName.data());
    const size_t expected = std::min<size_t>(name.size(), kProgramNameBytes - 1);
    for (int bytes : kBufferSizes) {
      std::string where = format("name of %d characters, %d-byte buffer", length, bytes);
      Written w = probe.expectText(getName, 0, bytes, where.c_str());
      if (w.terminated && w.text != name.substr(0, expected))
        probe.result.fail(format("program name read back as \"%s\" (%s)", w.text.c_str(), where.c_str()));
    }
  }
  // effGetProgramNameIndexed: the one program exists, others do not.
  const TextOperation indexed{"effGetProgramNameIndexed", effGetProgramNameIndexed, kProgramNameBytes};
  const VstInt32 numPrograms = probe.plugin.effect()->numPrograms;
  for (int bytes : kBufferSizes) {
    // Optional in VST 2.4: an effect that answers 0 must leave the buffer alone, one that
    // answers 1 must have written a bounded text.
    for (VstInt32 program : {0, numPrograms - 1, -1, numPrograms, 1000}) {
      const size_t backing = static_cast<size_t>(std::max(bytes, kProgramNameBytes) + kGuardBytes);
      std::vector<unsigned char> buffer(backing, kCanary);
      const VstIntPtr answer = probe.plugin.dispatch(indexed.opcode, program, 0, buffer.data());
      ++probe.calls;
      size_t changed = 0, last = 0;
      for (size_t i = 0; i < backing; ++i)
        if (buffer[i] != kCanary) ++changed, last = i + 1;
      const bool terminated = std::memchr(buffer.data(), 0, kProgramNameBytes) != nullptr;
      if (answer == 0 && changed)
        probe.result.fail(format("effGetProgramNameIndexed answered 0 but wrote for program %d", program));
      if (answer != 0 && (!terminated || last > static_cast<size_t>(kProgramNameBytes)))
        probe.result.fail(format("effGetProgramNameIndexed wrote an unbounded text for program %d", program));
    }
  }
}

void checkCanDo(PluginInstance& plugin, CategoryResult& result) {
  std::string longText(300, 'x');
  for (const char* text : {"", "receiveVstTimeInfo", "2in2out ", "bypass", longText.c_str()}) {
    std::vector<char> copy(text, text + std::strlen(text) + 1);
    const VstIntPtr answer = plugin.dispatch(effCanDo, 0, 0, copy.data());
    if (answer < -1 || answer > 1) result.fail(format("effCanDo answered %ld", static_cast<long>(answer)));
    if (std::strcmp(copy.data(), text) != 0) result.fail("effCanDo changed the host's text");
  }
}

}  // namespace

CategoryResult runTexts(BatteryContext& context) {
  CategoryResult result(2, "texts");
  PluginInstance plugin(context.module.create());
  if (!plugin.valid()) {
    result.fail("entry returned null");
    return result;
  }
  plugin.dispatch(effOpen);
  TextProbe probe(plugin, result);

  for (const TextOperation& op : kEffectTexts)
    for (int bytes : kBufferSizes) probe.expectText(op, 0, bytes, format("%d-byte buffer", bytes).c_str());
  const int numParams = plugin.effect()->numParams;
  checkParameters(probe, numParams);
  checkProgramName(probe);
  checkCanDo(plugin, result);

  result.ran(
      format("%d parameters x 101 positions + 4 out-of-range values, %d bad indices, program names of "
             "0/31/200 characters, buffers of 8/24/64/256 bytes: %ld text calls",
             numParams, static_cast<int>(sizeof kBadIndices / sizeof kBadIndices[0]), probe.calls));
  result.note(format("longest text %d characters", probe.longest));
  result.note(format("texts longer than an 8-byte host buffer: %ld (within the documented bounds)",
                     probe.overHostBuffer[8]));
  return result;
}
