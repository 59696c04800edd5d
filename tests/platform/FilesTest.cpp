/*
 * Runs the file helpers on real files in a temporary program directory, first through a normal
 * copy, rename and delete, then with a rename forced to fail.
 */
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "support/TestSupport.h"

TEST(Files, CopyRenameDeleteAndFind) {
  TempProgramDir dir;
  std::string a = dir.file("a.txt"), b = dir.file("sub/b.txt");
  ASSERT_TRUE(files::WriteFile(a, "one"));
  ASSERT_TRUE(files::ForceDirectories(dir.file("sub/deeper")));
  ASSERT_TRUE(files::CopyFile(a, b));
  // Changing the source lets the final read tell the second copy from the first: the target holds
  // "one" until the overwrite brings "two".
  ASSERT_TRUE(files::WriteFile(a, "two"));
  EXPECT_FALSE(files::CopyFile(a, b, true));  // target exists
  ASSERT_TRUE(files::CopyFile(a, b));         // overwrite
  std::string data;
  ASSERT_TRUE(files::ReadFile(b, data));
  EXPECT_EQ(data, "two");
  // The upper-case pattern still finds b.txt, and results are bare names without their directory.
  EXPECT_EQ(files::FindFiles(dir.file("sub"), "*.TXT"), (std::vector<std::string>{"b.txt"}));
  EXPECT_EQ(files::FindDirs(dir.file("sub"), "*"), (std::vector<std::string>{"deeper"}));
  ASSERT_TRUE(files::RenameFile(b, dir.file("sub/c.txt")));
  EXPECT_FALSE(files::FileExists(b));
  EXPECT_TRUE(files::DeleteFile(dir.file("sub/c.txt")));
  EXPECT_FALSE(files::DeleteFile(dir.file("sub/c.txt")));
  EXPECT_EQ(files::FileSize(a), 3);
  EXPECT_EQ(files::ExtractFilePath("/x/y/z.db"), "/x/y/");
  EXPECT_EQ(files::ExtractFileName("/x/y/z.db"), "z.db");
  EXPECT_EQ(files::ProgramDir(), dir.path());
}

TEST(Files, FailedStepsChangeNothing) {
  TempProgramDir dir;
  std::string a = dir.file("a"), b = dir.file("b");
  ASSERT_TRUE(files::WriteFile(a, "old"));
  ASSERT_TRUE(files::WriteFile(b, "keep"));
  // The hook makes each rename fail until it is cleared, so only EXPECT is used in between: a
  // failing ASSERT would return with it still set.
  files::SetFaultHook([](files::Op op, const std::string&) { return op == files::Op::Rename; });
  EXPECT_FALSE(files::AtomicWriteFile(a, "new"));
  EXPECT_FALSE(files::CopyFile(a, b));
  files::SetFaultHook({});
  std::string data;
  files::ReadFile(a, data);
  EXPECT_EQ(data, "old");
  files::ReadFile(b, data);
  EXPECT_EQ(data, "keep");
  // The exact listing also proves that no temporary file stays behind.
  EXPECT_EQ(files::FindFiles(dir.path(), "*"), (std::vector<std::string>{"a", "b"}));
}
