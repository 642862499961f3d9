// One plug-in loaded from its module through the format's exported entry, as a host loads it, and
// driven offline on the calling thread, whatever its format: what the commands use. The tool
// never links a plug-in's code.
//
// Call order, which plug-ins rely on: load, configure (only while suspended), resume,
// process..., suspend; the destructor suspends if needed, then releases the plug-in and its module.
// Parameters are addressed by index (0 .. numParams()-1) and set as normalised values (0..1)
// in every format; a format with plain values (CLAP, VST3, LV2) takes those too.
//
// The key input (a side chain: a second input that only drives the plug-in's detector) is apart
// from the main inputs: VST3's first aux input bus, CLAP's first input port that is not the main
// one, LV2's input ports marked lv2:isSideChain. Left alone it stays as a host leaves an input
// with nothing routed to it (each format's class says how); routeKey, before resume, gives it the
// key channels of each process call.
#pragma once

#include <memory>
#include <string>

class HostedPlugin {
public:
  enum class Format { Vst2, Clap, Vst3, Lv2 };

  virtual ~HostedPlugin() = default;

  /// The host for path's format: a ".clap" module (any case) is CLAP, a ".vst3" bundle or module
  /// VST3, a ".lv2" bundle folder (optionally "BUNDLE.lv2#URI" for one plug-in of several in it)
  /// LV2, anything else VST 2.4. Loads it; on failure returns null with a message in error.
  static std::unique_ptr<HostedPlugin> open(const std::string& path, std::string& error);
  /// Whether path names an LV2 bundle: a folder ending in ".lv2", or "BUNDLE.lv2#URI" (or
  /// "BUNDLE.lv2/#URI").
  static bool isLv2Path(const std::string& path);
  /// The format open picks for path.
  static Format formatOf(const std::string& path);

  /// Loads the module and creates the plug-in. On failure returns false with a message in error
  /// and leaves nothing loaded.
  virtual bool load(const std::string& path, std::string& error) = 0;
  /// Sets the sample rate (Hz) and the largest block (frames) that process will be given.
  /// Only while suspended.
  virtual void configure(double sampleRate, int maxBlockSize) = 0;
  virtual void resume() = 0;
  virtual void suspend() = 0;
  /// Runs one block of at most the configured frames: inputs holds numInputs() channel pointers,
  /// outputs numOutputs(). Only while resumed.
  virtual void process(float** inputs, float** outputs, int frames) = 0;
  /// As process, with key holding keyChannels() channel pointers for the key input once routeKey
  /// has routed it (ignored otherwise).
  virtual void processWithKey(float** inputs, float** key, float** outputs, int frames) {
    (void)key;
    process(inputs, outputs, frames);
  }

  /// The key input's channels; 0 when the plug-in has none.
  virtual int keyChannels() const { return 0; }
  /// What the key input is in the format's own words, for reports ("aux input bus 1 \"Sidechain\"").
  virtual std::string keyDescription() const { return std::string(); }
  /// Routes audio to the key input from the next resume on: processWithKey's key channels
  /// feed it. Only while suspended; false (and nothing changed) when there is no key input.
  virtual bool routeKey() { return false; }
  /// Whether routeKey has routed the key input.
  virtual bool keyRouted() const { return false; }

  virtual Format format() const = 0;
  /// The main input's audio channels: what a file feeds. The key input is not among them.
  virtual int numInputs() const = 0;
  virtual int numOutputs() const = 0;
  virtual int numParams() const = 0;
  /// Frames the output lags the input, as known after configure.
  virtual int initialDelay() const = 0;

  virtual std::string effectName() const = 0;
  virtual std::string vendorString() const = 0;
  virtual std::string productString() const = 0;
  /// How the format names this plug-in for good, ready to print: "unique ID 'Vltr' (0x566c7472)",
  /// "CLAP id com.halvo.veltran".
  virtual std::string identifier() const = 0;

  virtual std::string parameterName(int index) const = 0;
  /// The current value's text, and its unit where the format keeps that apart (else empty).
  virtual std::string parameterDisplay(int index) const = 0;
  virtual std::string parameterLabel(int index) const = 0;
  /// Normalised value (0..1).
  virtual float getParameter(int index) const = 0;
  /// A second name that --set takes besides parameterName, where the format has one (an LV2
  /// port's symbol); else empty.
  virtual std::string parameterSymbol(int) const { return std::string(); }
  virtual void setParameter(int index, float value) = 0;

  /// A parameter's plain range, where the format has plain values; false where it has none.
  virtual bool plainRange(int, double&, double&) const { return false; }
  /// Sets a plain value within plainRange. Only where plainRange answers true.
  virtual void setPlainValue(int, double) {}
};
