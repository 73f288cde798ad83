// The bytes of a fixture under tests/fixtures, read once by a test before its jobs start.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace concurrent {

inline std::string FixtureBytes(const std::string& relative) {
  std::ifstream in(std::string(BRIVANA_FIXTURE_DIR) + "/" + relative, std::ios::binary);
  EXPECT_TRUE(in.good()) << relative;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace concurrent
