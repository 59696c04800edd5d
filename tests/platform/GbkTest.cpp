#include <gtest/gtest.h>

#include "platform/Gbk.h"
#include "support/TestSupport.h"

TEST(Gbk, RoundTripsChineseAndAscii) {
  std::string g = G("求测人：张三 abc");
  EXPECT_EQ(g.size(), 16u);  // 6 CJK characters of 2 bytes, then " abc"
  EXPECT_EQ(U(g), "求测人：张三 abc");
  EXPECT_EQ(G("　"), std::string("\xA1\xA1"));
}

TEST(Gbk, UnencodableAndInvalidFollowThePolicy) {
  EXPECT_EQ(G("a\xF0\x9F\x98\x80z"), "a?z");   // an emoji has no GBK code
  EXPECT_EQ(G("a\xC3(z"), "a?(z");             // broken UTF-8
  EXPECT_EQ(U(std::string("a\x81")), "a\xEF\xBF\xBD");   // lone lead byte at the end
  EXPECT_EQ(U(std::string("\xFF" "b")), "\xEF\xBF\xBD" "b");
}

TEST(Gbk, CharacterAwareHelpers) {
  std::string s = G("甲子a乙");
  EXPECT_EQ(gbk::CharCount(s), 4u);
  EXPECT_EQ(gbk::CutChars(s, 2), G("甲子"));
  EXPECT_EQ(gbk::CutChars(s, 3), G("甲子a"));
  EXPECT_EQ(gbk::CutChars(s, 99), s);
  EXPECT_EQ(gbk::CharToByte(s, 3), 5u);
  EXPECT_TRUE(gbk::IsCharBoundary(s, 2));
  EXPECT_FALSE(gbk::IsCharBoundary(s, 1));
}

TEST(Gbk, FindNeverMatchesInsideACharacter) {
  // "\xB1\x5C" is one character whose trail byte equals '\'.
  std::string s = std::string("\xB1\x5C") + "x\\";
  EXPECT_EQ(gbk::Find(s, "\\"), 3u);
  // A needle made of the trail byte of one character and the lead byte of the next.
  std::string t = G("中国");
  std::string cross = t.substr(1, 2);
  EXPECT_EQ(gbk::Find(t, cross), std::string::npos);
  EXPECT_EQ(gbk::Find(t, G("国")), 2u);
  EXPECT_EQ(gbk::Find(t, G("国"), 1), 2u);
}
