/*
 * Checks the conversion of text to 32-bit and 64-bit integers: the Try forms report success, the
 * Def forms fall back to the caller's default.
 */
#include <gtest/gtest.h>

#include "platform/Convert.h"

#include <limits>

TEST(Convert, IntegersFromText) {
  struct Case {
    const char* text;
    bool ok;
    long long value;
  };
  const Case cases[] = {
      {"42", true, 42},          {"  -7 ", true, -7},         {"+3", true, 3},
      {"\t12\r\n", true, 12},    {"", false, 0},              {"   ", false, 0},
      {"-", false, 0},           {"1 2", false, 0},           {"12a", false, 0},
      {"0x10", false, 0},        {"2147483647", true, 2147483647LL},
      {"-2147483648", true, -2147483648LL},                   {"2147483648", false, 0},
      {"-2147483649", false, 0}, {"--1", false, 0},
  };
  for (const Case& c : cases) {
    int v = -99;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
    // The default -1 is not the value of any valid case, so getting it back can only mean the text
    // was refused.
    EXPECT_EQ(StrToIntDef(c.text, -1), c.ok ? c.value : -1) << c.text;
  }
  std::int64_t w = 0;
  EXPECT_TRUE(TryStrToInt64("-9223372036854775808", w));
  EXPECT_EQ(w, std::numeric_limits<std::int64_t>::min());
  // One past the largest 64-bit value, 9223372036854775807, must fail instead of wrapping round.
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", w));
  EXPECT_EQ(StrToInt64Def("123456789012345678", 0), 123456789012345678LL);
}
