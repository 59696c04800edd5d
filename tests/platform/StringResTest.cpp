// The program's string resources: the shipped table with the user's own file over it.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/StringRes.h"
#include "support/TestSupport.h"

// Each case gets a fresh program folder, writes both, one or neither of the string files there,
// loads the table and compares three ids.
TEST(StringResTest, TheUsersFileInDatComesBeforeTheShippedStrings) {
  // The doubled backslashes put the escapes themselves in the file; the table must return a real
  // CR LF. Only id 101 is in both files, so its text shows which file won.
  const std::string shipped = "# shipped\n100\t甲子日第一局\\r\\n\n101\tshipped 101\n";
  const std::string user = "101\t毕法云：自己的\n102\tuser 102\n";
  struct Case {
    const char* name;
    bool hasShipped, hasUser;
    std::vector<std::string> texts;  // ids 100, 101, 102 (UTF-8)
  } cases[] = {
      {"both", true, true, {"甲子日第一局\r\n", "毕法云：自己的", "user 102"}},
      {"shipped only", true, false, {"甲子日第一局\r\n", "shipped 101", ""}},
      {"user only", false, true, {"", "毕法云：自己的", "user 102"}},
      {"neither", false, false, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempProgramDir dir;
    ASSERT_TRUE(files::ForceDirectories(dir.file("resources")));
    if (c.hasShipped) ASSERT_TRUE(files::WriteFile(dir.file("resources/strings.txt"), shipped));
    if (c.hasUser) ASSERT_TRUE(files::WriteFile(dir.file("dat/strings.txt"), user));
    const TStringTable table = ProgramStringTable(dir.path());
    std::vector<std::string> got;
    // An id that no file defines must give empty text, as 102 does with the shipped file alone.
    for (int id = 100; id <= 102; ++id) got.push_back(U(table.Get(id)));
    EXPECT_EQ(got, c.texts);
  }
}
