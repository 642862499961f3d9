#include "tools/ParameterAssignment.h"

#include <cctype>
#include <cstdio>

#include "tools/Arguments.h"
#include "tools/HostedPlugin.h"

namespace {

const std::string kPlainPrefix = "plain:";

std::string trimmedLower(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  std::string result;
  for (size_t i = begin; i < end; ++i)
    result += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  return result;
}

std::string formatPlain(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

bool ParameterAssignment::resolve(const std::string& text, const HostedPlugin& plugin,
                                  ParameterAssignment& result, std::string& error) {
  const size_t equals = text.rfind('=');
  if (equals == std::string::npos || equals == 0) {
    error = "--set '" + text + "': expected NAME_OR_INDEX=VALUE";
    return false;
  }
  const std::string key = text.substr(0, equals);
  const std::string valueText = text.substr(equals + 1);

  const std::string wanted = trimmedLower(key);
  int found = -1;
  for (int i = 0; i < plugin.numParams(); ++i) {
    if (trimmedLower(plugin.parameterName(i)) != wanted) continue;
    if (found >= 0) {
      error = "--set '" + text + "': several parameters are named '" + key + "'; give the index instead";
      return false;
    }
    found = i;
  }
  // Then the second names (LV2 symbols), which are unique.
  for (int i = 0; i < plugin.numParams() && found < 0; ++i)
    if (!plugin.parameterSymbol(i).empty() && trimmedLower(plugin.parameterSymbol(i)) == wanted) found = i;
  long long index = 0;
  if (found < 0 && parseInteger(wanted, 0, plugin.numParams() - 1, index)) found = static_cast<int>(index);
  if (found < 0) {
    error = "--set '" + text + "': the plug-in has no parameter named '" + key + "' (indices 0 to " +
            std::to_string(plugin.numParams() - 1) + "; see 'vsthost info')";
    return false;
  }

  double value = 0.0;
  if (valueText.compare(0, kPlainPrefix.size(), kPlainPrefix) == 0) {
    double min = 0.0, max = 0.0;
    if (!plugin.plainRange(found, min, max)) {
      error = "--set '" + text + "': this plug-in's values are normalised only (0 to 1), not plain";
      return false;
    }
    if (!parseNumber(valueText.substr(kPlainPrefix.size()), value) || value < min || value > max) {
      error = "--set '" + text + "': the plain value must be a number from " + formatPlain(min) + " to " +
              formatPlain(max);
      return false;
    }
    result.plain = true;
  } else if (!parseNumber(valueText, value) || value < 0.0 || value > 1.0) {
    error = "--set '" + text + "': the value must be a normalised number from 0 to 1 (or plain:VALUE)";
    return false;
  }
  result.index = found;
  result.value = value;
  return true;
}

bool ParameterAssignment::applyAll(const std::vector<std::string>& texts, HostedPlugin& plugin,
                                   std::string& error) {
  std::vector<ParameterAssignment> resolved(texts.size());
  for (size_t i = 0; i < texts.size(); ++i)
    if (!resolve(texts[i], plugin, resolved[i], error)) return false;
  for (const ParameterAssignment& assignment : resolved) {
    if (assignment.plain)
      plugin.setPlainValue(assignment.index, assignment.value);
    else
      plugin.setParameter(assignment.index, static_cast<float>(assignment.value));
  }
  return true;
}

void ParameterAssignment::printApplied(const std::vector<std::string>& texts, const HostedPlugin& plugin) {
  for (const std::string& text : texts) {
    ParameterAssignment assignment;
    std::string ignored;
    if (!resolve(text, plugin, assignment, ignored)) continue;
    const int i = assignment.index;
    std::string shown = plugin.parameterDisplay(i);
    const std::string label = plugin.parameterLabel(i);
    if (!label.empty()) shown += " " + label;
    std::printf("set:      #%d %s = %s%.6f (reads %.6f, \"%s\")\n", i, plugin.parameterName(i).c_str(),
                assignment.plain ? kPlainPrefix.c_str() : "", assignment.value, plugin.getParameter(i),
                shown.c_str());
  }
}
