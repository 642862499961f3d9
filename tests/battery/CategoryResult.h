// One category's outcome: what ran, what was found, and whether any finding is a failure.
// Its line is the battery's output format, read by CI and by the results-table script.
#pragma once

#include <string>
#include <vector>

class CategoryResult {
public:
  CategoryResult(int number, const char* name) : number(number), name(name) {}

  /// Adds a part to the description of what ran (counts, rates, sizes).
  void ran(const std::string& text) { ranParts.push_back(text); }
  /// Adds a finding that is not a failure (a measurement or an observation).
  void note(const std::string& text) { notes.push_back(text); }
  /// Records a failure; the same text is counted, not repeated, and only the first few distinct
  /// texts are kept so one systematic fault does not flood the line.
  void fail(const std::string& text);
  /// The category did not apply to this build or target.
  void skip(const std::string& reason) { skipReason = reason; }

  bool failed() const { return !failures.empty(); }
  bool skipped() const { return !skipReason.empty() && failures.empty(); }
  /// "N name: PASS | ran: ... | found: ..."
  std::string line() const;

private:
  struct Failure {
    std::string text;
    long count;
  };
  int number;
  std::string name;
  std::vector<std::string> ranParts;
  std::vector<std::string> notes;
  std::vector<Failure> failures;
  long droppedFailures = 0;
  std::string skipReason;
};
