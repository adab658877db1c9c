// What the checks' tests share: whether a check reported the rule it was
// made to break.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "checks.h"

namespace mironea::fuzz {

// Whether check breaks a rule whose message holds rule; with rule empty,
// whether it breaks none.
inline testing::AssertionResult Reports(const std::function<void()>& check,
                                        std::string_view rule) {
  const std::string fault = FaultIn(check);
  if (rule.empty() ? fault.empty() : fault.find(rule) != std::string::npos) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << (fault.empty() ? "no rule broken" : "broken: \"" + fault + "\"")
         << (rule.empty() ? std::string(", expected none")
                          : ", expected \"" + std::string(rule) + "\"");
}

inline testing::AssertionResult Passes(const std::function<void()>& check) {
  return Reports(check, "");
}

}  // namespace mironea::fuzz
