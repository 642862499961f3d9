// A subcommand's arguments: positional words, "--name value" (or "--name=value") options and
// "--name" flags. Repeating an option keeps every value in order.
#pragma once

#include <map>
#include <string>
#include <vector>

class Arguments {
public:
  /// Parses argv[first..argc); only the options named in accepted (each with a value) and the
  /// flags named in flags (without one) are allowed. On failure returns false with a message in
  /// error.
  bool parse(int argc, char** argv, int first, const std::vector<std::string>& accepted, std::string& error,
             const std::vector<std::string>& flags = {});

  const std::vector<std::string>& positional() const { return words; }
  /// Whether the option or flag was given.
  bool has(const std::string& option) const { return options.count(option) != 0; }
  /// The last value given for option, or fallback.
  std::string value(const std::string& option, const std::string& fallback) const;
  /// Every value given for option, in command-line order.
  std::vector<std::string> values(const std::string& option) const;

private:
  std::vector<std::string> words;
  std::map<std::string, std::vector<std::string>> options;
};

/// Parses a whole decimal integer within [minimum, maximum].
bool parseInteger(const std::string& text, long long minimum, long long maximum, long long& result);
/// Parses a whole finite decimal number.
bool parseNumber(const std::string& text, double& result);
