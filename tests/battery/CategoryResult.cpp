#include "tests/battery/CategoryResult.h"

#include "tests/battery/Format.h"

namespace {

constexpr size_t kKeptFailures = 6;

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += "; ";
    out += part;
  }
  return out;
}

}  // namespace

void CategoryResult::fail(const std::string& text) {
  for (Failure& failure : failures)
    if (failure.text == text) {
      ++failure.count;
      return;
    }
  if (failures.size() < kKeptFailures)
    failures.push_back({text, 1});
  else
    ++droppedFailures;
}

std::string CategoryResult::line() const {
  const char* status = failed() ? "FAIL" : skipped() ? "SKIP" : "PASS";
  std::vector<std::string> found;
  for (const Failure& failure : failures)
    found.push_back("FAULT " + failure.text + (failure.count > 1 ? format(" (x%ld)", failure.count) : ""));
  if (droppedFailures) found.push_back(format("%ld further faults", droppedFailures));
  if (!skipReason.empty()) found.push_back(skipReason);
  for (const std::string& text : notes) found.push_back(text);
  std::string ranText = ranParts.empty() ? "nothing" : joined(ranParts);
  std::string foundText = found.empty() ? "nothing wrong" : joined(found);
  return format("%d %s: %s", number, name.c_str(), status) + " | ran: " + ranText + " | found: " + foundText;
}
