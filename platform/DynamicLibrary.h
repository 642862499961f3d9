// Loading a plug-in library and finding its entry point, as a host does.
#pragma once

#include <string>

class DynamicLibrary {
public:
  DynamicLibrary() = default;
  ~DynamicLibrary() { close(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  /// Loads the library at path; on failure returns false and error() says why.
  bool open(const std::string& path);
  /// The address of an exported symbol, or null.
  void* symbol(const char* name) const;
  void close();
  bool isOpen() const { return handle != nullptr; }
  /// The system's handle (HMODULE, or dlopen's), for entry functions that ask for it.
  void* nativeHandle() const { return handle; }
  const std::string& error() const { return lastError; }

private:
  void* handle = nullptr;
  std::string lastError;
};
