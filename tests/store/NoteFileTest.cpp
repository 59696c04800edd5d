// Note files: the comment as RTF in code page 936, read back as plain text.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "store/NoteFile.h"
#include "support/TestSupport.h"

TEST(NoteFile, WrittenAsGbkRtfAndReadBack) {
  TempProgramDir dir;
  const std::string path = dir.file("n.rtf");
  struct Case {
    const char* text;  // UTF-8
    const char* bytes;  // must stand in the file
  } cases[] = {
      {"张三", "\\'d5\\'c5"},  // GBK fallback bytes, not UTF-8
      {"第一行\r\n第二行", "\\par"},
      {"it's {x} \\y", "\\{x\\}"},
      {"", "{\\rtf1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(WriteNoteFile(path, G(c.text)));
    std::string data;
    ASSERT_TRUE(files::ReadFile(path, data));
    EXPECT_EQ(data.rfind("{\\rtf1\\ansi\\ansicpg936", 0), 0u);
    EXPECT_NE(data.find(c.bytes), std::string::npos) << data;
    AnsiString back;
    ASSERT_TRUE(ReadNoteText(path, back));
    EXPECT_EQ(U(back), c.text);
  }
  AnsiString none = "kept";
  EXPECT_FALSE(ReadNoteText(dir.file("missing.rtf"), none));
}

TEST(NoteFile, WritingIntoAMissingNoteFolderCreatesIt) {
  TempProgramDir dir;
  const std::string path = dir.file("LiuRen_f/a.rtf");
  ASSERT_FALSE(files::DirectoryExists(dir.file("LiuRen_f")));
  ASSERT_TRUE(WriteNoteFile(path, G("评语")));
  AnsiString back;
  ASSERT_TRUE(ReadNoteText(path, back));
  EXPECT_EQ(U(back), "评语");
}
