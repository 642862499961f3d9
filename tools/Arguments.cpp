#include "tools/Arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool Arguments::parse(int argc, char** argv, int first, const std::vector<std::string>& accepted,
                      std::string& error, const std::vector<std::string>& flags) {
  for (int i = first; i < argc; ++i) {
    std::string word = argv[i];
    if (word.size() < 3 || word.compare(0, 2, "--") != 0) {
      words.push_back(word);
      continue;
    }
    std::string name = word.substr(2);
    std::string text;
    const size_t equals = name.find('=');
    bool inlineValue = equals != std::string::npos;
    if (inlineValue) {
      text = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    bool flag = false;
    for (const std::string& option : flags) flag = flag || name == option;
    if (flag) {
      if (inlineValue) {
        error = "option --" + name + " takes no value";
        return false;
      }
      options[name].push_back("");
      continue;
    }
    bool known = false;
    for (const std::string& option : accepted) known = known || name == option;
    if (!known) {
      error = "unknown option --" + name;
      return false;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) {
        error = "option --" + name + " needs a value";
        return false;
      }
      text = argv[++i];
    }
    options[name].push_back(text);
  }
  return true;
}

std::string Arguments::value(const std::string& option, const std::string& fallback) const {
  auto found = options.find(option);
  return found == options.end() ? fallback : found->second.back();
}

std::vector<std::string> Arguments::values(const std::string& option) const {
  auto found = options.find(option);
  return found == options.end() ? std::vector<std::string>{} : found->second;
}

bool parseInteger(const std::string& text, long long minimum, long long maximum, long long& result) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != 0 || parsed < minimum || parsed > maximum) return false;
  result = parsed;
  return true;
}

bool parseNumber(const std::string& text, double& result) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != 0 || !std::isfinite(parsed)) return false;
  result = parsed;
  return true;
}
