#include <windows.h>

#include "platform/ChildProcess.h"

namespace {

// One argument quoted the way the C runtime's command-line parser reads it back: backslashes are
// literal except before a quote, where each is doubled and the quote escaped.
std::string quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string text = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = 2 * backslashes + 1;
    text.append(backslashes, '\\');
    backslashes = 0;
    text += c;
  }
  text.append(2 * backslashes, '\\');
  return text + "\"";
}

HANDLE handleOf(intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

}  // namespace

ChildProcess::~ChildProcess() {
  finish();
}

bool ChildProcess::start(const std::vector<std::string>& arguments, std::string& error) {
  finish();
  if (arguments.empty()) {
    error = "no program to start";
    return false;
  }
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
  if (!CreatePipe(&inRead, &inWrite, &inherit, 0)) {
    error = "cannot make a pipe (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) {
    error = "cannot make a pipe (error " + std::to_string(GetLastError()) + ")";
    CloseHandle(inRead);
    CloseHandle(inWrite);
    return false;
  }
  // Only the child's ends are inherited.
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  std::string commandLine;
  for (const std::string& argument : arguments)
    commandLine += (commandLine.empty() ? "" : " ") + quoted(argument);
  PROCESS_INFORMATION info{};
  const BOOL started =
      CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
  const DWORD code = GetLastError();
  CloseHandle(inRead);
  CloseHandle(outWrite);
  if (!started) {
    error = "cannot start '" + arguments[0] + "' (error " + std::to_string(code) + ")";
    CloseHandle(inWrite);
    CloseHandle(outRead);
    return false;
  }
  CloseHandle(info.hThread);
  process = reinterpret_cast<intptr_t>(info.hProcess);
  toChild = reinterpret_cast<intptr_t>(inWrite);
  fromChild = reinterpret_cast<intptr_t>(outRead);
  running = inputOpen = true;
  pending.clear();
  ended = false;
  return true;
}

bool ChildProcess::writeLine(const std::string& text) {
  if (!running || !inputOpen) return false;
  const std::string line = text + "\n";
  DWORD wrote = 0;
  return WriteFile(handleOf(toChild), line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr) &&
         wrote == line.size();
}

bool ChildProcess::fill() {
  char buffer[4096];
  DWORD got = 0;
  if (!ReadFile(handleOf(fromChild), buffer, sizeof buffer, &got, nullptr) || got == 0) return false;
  pending.append(buffer, got);
  return true;
}

int ChildProcess::finish() {
  if (!running) return -1;
  if (inputOpen) CloseHandle(handleOf(toChild));
  inputOpen = false;
  CloseHandle(handleOf(fromChild));
  running = false;
  WaitForSingleObject(handleOf(process), INFINITE);
  DWORD code = 0;
  const BOOL known = GetExitCodeProcess(handleOf(process), &code);
  CloseHandle(handleOf(process));
  return known ? static_cast<int>(code) : -1;
}
