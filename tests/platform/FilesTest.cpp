/*
 * Runs the files functions on real files in temporary folders: copy, rename, delete and search,
 * path splitting, and the write that replaces a file in one step. Each test builds its own
 * TempProgramDir and makes its paths from it. The fault hook is shared by later calls, so the test
 * that sets it must clear it again before it ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"
#include "support/TestSupport.h"

TEST(Files, CopyRenameDeleteAndFind) {
  TempProgramDir dir;
  std::string a = dir.file("a.txt"), b = dir.file("sub/b.txt");
  ASSERT_TRUE(files::WriteFile(a, "one"));
  ASSERT_TRUE(files::ForceDirectories(dir.file("sub/deeper")));
  ASSERT_TRUE(files::CopyFile(a, b));
  // b still holds "one" here, so reading "two" from it below proves that the second CopyFile did
  // overwrite.
  ASSERT_TRUE(files::WriteFile(a, "two"));
  EXPECT_FALSE(files::CopyFile(a, b, true));  // target exists
  ASSERT_TRUE(files::CopyFile(a, b));         // overwrite
  std::string data;
  ASSERT_TRUE(files::ReadFile(b, data));
  EXPECT_EQ(data, "two");
  // The match ignores case, and the results are bare names without their folder.
  EXPECT_EQ(files::FindFiles(dir.file("sub"), "*.TXT"), (std::vector<std::string>{"b.txt"}));
  // The pattern * would fit b.txt as well, so this shows that FindDirs returns folders alone.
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
  // The step for which the hook returns true fails, so both calls get as far as their rename and
  // stop there.
  files::SetFaultHook([](files::Op op, const std::string&) { return op == files::Op::Rename; });
  EXPECT_FALSE(files::AtomicWriteFile(a, "new"));
  EXPECT_FALSE(files::CopyFile(a, b));
  files::SetFaultHook({});
  std::string data;
  files::ReadFile(a, data);
  EXPECT_EQ(data, "old");
  files::ReadFile(b, data);
  EXPECT_EQ(data, "keep");
  // Just the two names: the failed calls left no half-written file behind.
  EXPECT_EQ(files::FindFiles(dir.path(), "*"), (std::vector<std::string>{"a", "b"}));
}

// Replacing a file through a new one must leave what the user set up around it: a link
// to the file keeps pointing at it and the file it names gets the content; the file keeps
// its access rights (a private note stays private).
TEST(Files, AtomicWriteKeepsLinksAndAccessRights) {
  struct Case {
    const char* name;
    // When true, the file lives in elsewhere and notes/a.rtf is a symbolic link to it; when false,
    // real and written are the same path.
    bool linked;
    mode_t mode;
  } cases[] = {
      {"plain file, private", false, 0600},
      {"plain file, shared", false, 0644},
      {"link to a file in another folder", true, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramDir dir;
    ASSERT_TRUE(files::ForceDirectories(dir.file("notes")) && files::ForceDirectories(dir.file("elsewhere")));
    const std::string real = dir.file(c.linked ? "elsewhere/a.rtf" : "notes/a.rtf");
    const std::string written = dir.file("notes/a.rtf");
    ASSERT_TRUE(files::WriteFile(real, "old"));
    // The rights of a newly made file depend on the umask, so the case sets them itself.
    ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
    if (c.linked) {
      ASSERT_EQ(::symlink(real.c_str(), written.c_str()), 0);
    }
    ASSERT_TRUE(files::AtomicWriteFile(written, "new"));
    struct stat st;
    // lstat does not follow links, so it shows whether the name itself is still a link; stat
    // further down reads the rights of the file.
    ASSERT_EQ(::lstat(written.c_str(), &st), 0);
    EXPECT_EQ(S_ISLNK(st.st_mode), c.linked);
    std::string data;
    ASSERT_TRUE(files::ReadFile(real, data));
    EXPECT_EQ(data, "new");
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    // No new file is left beside either.
    EXPECT_EQ(files::FindFiles(dir.file("notes"), "*"), std::vector<std::string>{"a.rtf"});
    EXPECT_EQ(files::FindFiles(dir.file("elsewhere"), "*").size(), c.linked ? 1u : 0u);
  }
}
