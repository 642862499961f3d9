// A plug-in timed in another host process, as a bench row: typically a Windows build of vsthost
// under wine with the Windows DLL, beside the native build in the same run. The other host runs
// "vsthost bench-worker" and they talk in lines:
//
//   worker: ready <bits> <name>        once the plug-in is loaded and set
//   bench:  block <frames>             reconfigure for this block size
//   worker: ok
//   bench:  round                      one untimed and one timed pass
//   worker: ns <nanoseconds per frame>
//   worker: error <message>            instead of any answer, then it exits
//
// The worker ends when its input ends.
//
// The worker makes the same signal from the same --rate and --seconds, so every row is timed on
// the same samples. Each of the worker's lines starts with "vsthost-worker ", so that anything a
// plug-in prints on its standard output is told apart (and passed on to stderr).
#pragma once

#include <string>
#include <vector>

#include "platform/ChildProcess.h"
#include "tools/BenchSubject.h"

class WorkerBenchSubject : public BenchSubject {
public:
  /// Starts command (the other host, with any wrapper such as wine before it) as a bench-worker
  /// for plugin and waits for it to be ready. label says how it runs, e.g. "under wine".
  bool start(const std::vector<std::string>& command, const std::string& plugin,
             const std::vector<std::string>& workerOptions, const std::string& label, std::string& error);

  std::string name() const override { return rowName; }
  bool prepare(int block, std::string& error) override;
  bool round(double& nsPerFrame, std::string& error) override;

private:
  static constexpr const char* kPrefix = "vsthost-worker ";

  /// The worker's next line of the conversation, without the prefix.
  bool next(std::string& line);
  /// Sends request and reads the answer line, which must start with expected.
  bool ask(const std::string& request, const std::string& expected, std::string& answer, std::string& error);

  ChildProcess child;
  std::string rowName;
  std::string pluginPath;
};
