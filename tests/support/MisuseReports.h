// Misuse reports in the tests of the exports. A program that includes this header fails each of
// its tests on any report the test did not ask for, so every test of correct use also shows that
// a checked build never refuses a correct call; MisuseLog collects the reports a test expects.
#pragma once

#include "api/ZoPhysics.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ZO {

struct MisuseReport {
  std::string function;
  std::string fault;
};

inline void FailOnMisuse(const char* function, const char* fault, void*) {
  ADD_FAILURE() << "a call was refused: " << function << ": " << fault;
}

class NoMisuseListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ZoDiagnostics_SetMisuseCallBack(FailOnMisuse, nullptr); }
};

inline const bool kNoMisuseListenerInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new NoMisuseListener);
  return true;
}();

// Collects the reports made while it lives; afterwards any report fails the test again.
class MisuseLog {
 public:
  MisuseLog() { ZoDiagnostics_SetMisuseCallBack(Collect, this); }
  ~MisuseLog() { ZoDiagnostics_SetMisuseCallBack(FailOnMisuse, nullptr); }
  MisuseLog(const MisuseLog&) = delete;
  MisuseLog& operator=(const MisuseLog&) = delete;

  std::vector<MisuseReport> Take() { return std::exchange(reports, {}); }

 private:
  static void Collect(const char* function, const char* fault, void* log) {
    static_cast<MisuseLog*>(log)->reports.push_back({function, fault});
  }
  std::vector<MisuseReport> reports;
};

}  // namespace ZO
