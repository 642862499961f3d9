// One row of the benchmark: something that processes the bench signal and can be timed round by
// round, so that rounds of several subjects can take turns on one core.
#pragma once

#include <string>

class BenchSubject {
public:
  virtual ~BenchSubject() = default;

  /// The row's label.
  virtual std::string name() const = 0;
  /// Gets ready for rounds at block frames per call (reconfigures where needed).
  virtual bool prepare(int block, std::string& error) = 0;
  /// One round: an untimed pass over the signal, so that the subject's buffers, code and branch
  /// history are warm again after the other rows' rounds, then a timed pass. Returns that pass's
  /// nanoseconds per frame.
  virtual bool round(double& nsPerFrame, std::string& error) = 0;
};
