// GBK text to QString: the direct conversion gives what the route through UTF-8 gives.
#include <gtest/gtest.h>

#include "platform/qt/QtText.h"
#include "support/TestSupport.h"

TEST(QtTextTest, EveryDoubleByteCodeConvertsAsThroughUtf8) {
  std::string all;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFF; ++trail) {  // 0x7F and 0xFF are no trail bytes
      all += static_cast<char>(lead);
      all += static_cast<char>(trail);
    }
  const QString direct = qtext::ToQ(all);
  EXPECT_EQ(direct, QString::fromStdString(gbk::ToUtf8(all)));
  EXPECT_GT(direct.size(), 20000);
}

TEST(QtTextTest, OddBytesConvertAsThroughUtf8) {
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"ascii with a NUL", std::string("a\0b", 3)},
      {"chinese and latin", G("求测人：张三 abc")},
      {"lone lead byte at the end", "a\x81"},
      {"lead byte before a non-trail byte", "\x81" "a"},
      {"0x80 and 0xFF", "\x80\xFF" "b"},
      {"ideographic space", "\xA1\xA1"},
  };
  for (const auto& [label, text] : cases) {
    SCOPED_TRACE(label);
    EXPECT_EQ(qtext::ToQ(text), QString::fromStdString(gbk::ToUtf8(text)));
  }
}
