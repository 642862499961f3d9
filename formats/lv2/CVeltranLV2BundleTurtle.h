// The bundle's Turtle files, written from the parameter table and the port table at build time, so
// that no range, default, name, unit or step is written a second time by hand. Every LV2 term comes
// from the LV2 headers' URI macros.
#pragma once

#include <string>

#include "parameters/CVeltranParameterTable.h"

class CVeltranLV2BundleTurtle {
public:
  /// The table is defined here from the parameter definitions.
  CVeltranLV2BundleTurtle();

  /// manifest.ttl: the plug-in, its UI and its preset, with the two libraries' file names.
  std::string manifest(const std::string& pluginBinary, const std::string& uiBinary) const;
  /// Veltran.ttl: the plug-in's identity and ports, and the UI's features. siteUrl is the maker's
  /// home page (a build setting; shown by hosts, stored by none).
  std::string plugin(const std::string& siteUrl) const;
  /// presets.ttl: the factory program as the preset "Factory Setting".
  std::string presets() const;

private:
  std::string port(unsigned index) const;
  std::string messagePort(unsigned index) const;
  std::string uiDescription() const;

  CVeltranParameterTable parameters;
};
