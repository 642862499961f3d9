#include "tools/WorkerBenchSubject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool WorkerBenchSubject::start(const std::vector<std::string>& command, const std::string& plugin,
                               const std::vector<std::string>& workerOptions, const std::string& label,
                               std::string& error) {
  pluginPath = plugin;
  std::vector<std::string> arguments = command;
  arguments.push_back("bench-worker");
  arguments.push_back(plugin);
  arguments.insert(arguments.end(), workerOptions.begin(), workerOptions.end());
  if (!child.start(arguments, error)) return false;
  std::string line;
  if (!next(line)) {
    error = "the worker for '" + plugin + "' ended before it was ready (exit status " +
            std::to_string(child.finish()) + ")";
    return false;
  }
  if (line.compare(0, 6, "error ") == 0) {
    error = line.substr(6);
    return false;
  }
  // "ready <bits> <name>"
  const size_t space = line.find(' ', 6);
  if (line.compare(0, 6, "ready ") != 0 || space == std::string::npos) {
    error = "the worker for '" + plugin + "' said '" + line + "' instead of ready";
    return false;
  }
  rowName = line.substr(space + 1) + ", " + line.substr(6, space - 6) + "-bit " + label;
  return true;
}

bool WorkerBenchSubject::next(std::string& line) {
  const size_t prefix = std::strlen(kPrefix);
  while (child.readLine(line)) {
    if (line.compare(0, prefix, kPrefix) == 0) {
      line.erase(0, prefix);
      return true;
    }
    std::fprintf(stderr, "vsthost: the worker for '%s' printed: %s\n", pluginPath.c_str(), line.c_str());
  }
  return false;
}

bool WorkerBenchSubject::ask(const std::string& request, const std::string& expected, std::string& answer,
                             std::string& error) {
  std::string line;
  if (!child.writeLine(request) || !next(line)) {
    error = "the worker for '" + pluginPath + "' stopped answering";
    return false;
  }
  if (line.compare(0, expected.size(), expected) != 0) {
    error = line.compare(0, 6, "error ") == 0 ? pluginPath + ": " + line.substr(6)
                                              : "the worker for '" + pluginPath + "' said '" + line + "'";
    return false;
  }
  answer = line.substr(expected.size());
  return true;
}

bool WorkerBenchSubject::prepare(int block, std::string& error) {
  std::string answer;
  return ask("block " + std::to_string(block), "ok", answer, error);
}

bool WorkerBenchSubject::round(double& nsPerFrame, std::string& error) {
  std::string answer;
  if (!ask("round", "ns ", answer, error)) return false;
  char* end = nullptr;
  nsPerFrame = std::strtod(answer.c_str(), &end);
  return true;
}
