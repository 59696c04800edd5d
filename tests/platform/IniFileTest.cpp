/*
 * Tests the INI reader and writer against files on disk: tolerant lookup, writes that are visible
 * at once, deletion of repeated keys, and a write that fails. Several tests check the result
 * through the file or a second object, so a value kept only in memory would not pass.
 */
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

TEST(IniFile, ReadsWithProfileSemantics) {
  TempProgramDir dir;
  std::string path = dir.file("dat/t.ini");
  // The text mixes a comment, blanks round a key and its value, a quoted value, GBK names and a
  // last line ending in a bare line feed.
  ASSERT_TRUE(files::WriteFile(path, "; comment\r\n[Set]\r\n  iDate = 257 \r\nileft=abc\r\nhex=0x10\r\n"
                                     "neg=-3\r\nq=\"a b\"\r\n[" + G("福建省") + "]\r\n" + G("福州") + "=119:18*26:5\n"));
  TIniFile ini(path);
  // Section and key match in any letter case, and the blanks round 257 are dropped.
  EXPECT_EQ(ini.ReadInteger("set", "IDATE", 0), 257);
  EXPECT_EQ(ini.ReadInteger("set", "ileft", 7), 7);      // not a number
  EXPECT_EQ(ini.ReadInteger("set", "missing", -1), -1);
  EXPECT_EQ(ini.ReadInteger("set", "hex", 0), 16);
  EXPECT_EQ(ini.ReadInteger("set", "neg", 0), -3);
  EXPECT_TRUE(ini.ReadBool("set", "iDate", false));
  EXPECT_FALSE(ini.ReadBool("set", "missing", false));
  EXPECT_EQ(ini.ReadString("set", "q", ""), "a b");
  EXPECT_EQ(ini.ReadString(G("福建省"), G("福州"), ""), "119:18*26:5");
  // Lists keep the order and spelling of the file, whatever case the caller used.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Set", G("福建省")}));
  EXPECT_EQ(ini.ReadSection("set"), (std::vector<std::string>{"iDate", "ileft", "hex", "neg", "q"}));
}

TEST(IniFile, EveryWriteReachesTheDiskAtOnce) {
  TempProgramDir dir;
  std::string path = dir.file("dat/w.ini");
  TIniFile ini(path);
  EXPECT_FALSE(files::FileExists(path));
  ASSERT_TRUE(ini.WriteInteger("window", "ileft", 300));
  EXPECT_TRUE(files::FileExists(path));
  ASSERT_TRUE(ini.WriteString("WINDOW", "name", G("六壬")));
  // The existing line is updated under its first spelling, so the key list below shows ileft once,
  // now with the value 5.
  ASSERT_TRUE(ini.WriteInteger("window", "ILEFT", 5));  // same key, other case
  ASSERT_TRUE(ini.WriteBool("tree", "b", true));
  TIniFile again(path);
  EXPECT_EQ(again.ReadSection("window"), (std::vector<std::string>{"ileft", "name"}));
  EXPECT_EQ(again.ReadInteger("window", "ileft", 0), 5);
  EXPECT_EQ(again.ReadString("window", "name", ""), G("六壬"));
  EXPECT_EQ(again.ReadInteger("tree", "b", 0), 1);
  ASSERT_TRUE(again.DeleteKey("window", "name"));
  ASSERT_TRUE(again.EraseSection("tree"));
  // The object ini was created before again deleted these entries, so it must not answer from what
  // it wrote earlier.
  EXPECT_FALSE(ini.ValueExists("window", "name"));
  EXPECT_FALSE(ini.SectionExists("tree"));
}

TEST(IniFile, DeletingAKeyNamedTwiceRemovesEveryLineOfIt) {
  TempProgramDir dir;
  std::string path = dir.file("dat/d.ini");
  // k and K count as the same key, so one call must remove both lines from [p] while k in [q]
  // stays.
  ASSERT_TRUE(files::WriteFile(path, "[p]\r\nk=1\r\nother=2\r\nK=3\r\n[q]\r\nk=4\r\n"));
  TIniFile ini(path);
  ASSERT_TRUE(ini.DeleteKey("p", "k"));
  EXPECT_FALSE(ini.ValueExists("p", "k"));
  EXPECT_EQ(ini.ReadSection("p"), (std::vector<std::string>{"other"}));
  EXPECT_EQ(ini.ReadString("q", "k", ""), "4");  // another section keeps its own
}

TEST(IniFile, AFailedWriteIsReportedAndKeepsTheFile) {
  TempProgramDir dir;
  std::string path = dir.file("dat/f.ini");
  TIniFile ini(path);
  ASSERT_TRUE(ini.WriteString("a", "k", "1"));
  // With the rename refused the write reports false, and the earlier value 1 must still be
  // readable.
  files::SetFaultHook([](files::Op op, const std::string&) { return op == files::Op::Rename; });
  EXPECT_FALSE(ini.WriteString("a", "k", "2"));
  files::SetFaultHook({});
  EXPECT_EQ(ini.ReadString("a", "k", ""), "1");
  // A leftover temporary file would show up here beside f.ini.
  EXPECT_EQ(files::FindFiles(dir.file("dat"), "*"), (std::vector<std::string>{"f.ini"}));
}
