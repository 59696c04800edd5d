// Conversion of the previous version's case file dat/LiuRen.dat.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "StoreFixture.h"
#include "store/Database.h"

namespace {

// One old record before encoding. The defaults make a record that gets converted (status 0, dated
// 2008-05-12 14:28), so a test changes just the fields it checks. The tests below use status 1, 3
// and 0xFF for records that must be skipped.
struct OldRec {
  std::uint8_t status = 0;
  std::string name, cls;  // GBK
  std::int16_t date[5] = {2008, 5, 12, 14, 28};
  std::uint8_t lunar = 0, leap = 0, male = 1;
  std::int16_t prov = 3, city = 4;
  float lon = 116.5f, lat = 40.25f;
  std::string event, addr, note;
  std::uint8_t gui = 2, zhanShi = 5;
  std::int16_t birth = 1970;
};

// Writes the low byte first, whatever the host's byte order: 2008 is 0x07D8 and is stored as D8
// 07. The caller must leave room for two bytes at off.
void Put16(std::string& b, int off, std::int16_t v) {
  b[off] = static_cast<char>(v & 0xFF);
  b[off + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Copies at most size bytes and adds no terminator. A shorter text ends at the zero bytes Encode
// filled in; a text as long as its field has no terminator at all, which
// TextsWithoutTerminatorEndAtTheirField depends on.
void PutText(std::string& b, int off, int size, const std::string& t) {
  std::memcpy(&b[off], t.data(), std::min<std::size_t>(t.size(), size));
}

// Builds the fixed 200-byte record, so record n of a file starts at byte 200 * n. The offsets here
// are the format the conversion reads; moving one makes the tests feed it wrong data.
std::string Encode(const OldRec& r) {
  std::string b(200, '\0');
  b[0] = 'j';  // unread bytes hold junk
  b[4] = static_cast<char>(r.status);
  PutText(b, 5, 11, r.name);
  PutText(b, 16, 14, r.cls);
  for (int i = 0; i < 5; ++i) Put16(b, 30 + 2 * i, r.date[i]);
  b[40] = static_cast<char>(r.lunar);
  b[41] = static_cast<char>(r.leap);
  b[42] = static_cast<char>(r.male);
  Put16(b, 44, r.prov);
  Put16(b, 46, r.city);
  // The float's bytes are copied in the host's order, unlike the 16-bit values, whose order Put16
  // sets itself.
  std::memcpy(&b[52], &r.lon, 4);
  std::memcpy(&b[56], &r.lat, 4);
  // The three texts lie back to back: 60 + 52 = 112, 112 + 51 = 163, 163 + 30 = 193. A reader that
  // misses the end of one runs straight into the next.
  PutText(b, 60, 52, r.event);
  PutText(b, 112, 51, r.addr);
  PutText(b, 163, 30, r.note);
  b[193] = static_cast<char>(r.gui);
  b[194] = static_cast<char>(r.zhanShi);
  Put16(b, 196, r.birth);
  return b;
}

// The note argument is the base name of the note file, without folder or extension; WriteOldNote
// takes the same name to create that file.
OldRec Old(const char* name, const char* cls, const char* note) {
  OldRec r;
  r.name = G(name);
  r.cls = G(cls);
  r.note = G(note);
  r.event = G("问事");
  r.addr = G("北京市-北京,");
  return r;
}

class ConvertTest : public StoreTest {
 protected:
  std::string oldPath() { return dir.file("dat/LiuRen.dat"); }
  // The tail follows the last whole record, which gives a file whose size is no multiple of 200. A
  // failed ASSERT here leaves just this helper, and the calling test goes on.
  void WriteOld(const std::vector<OldRec>& recs, const std::string& tail = "") {
    std::string data;
    for (const auto& r : recs) data += Encode(r);
    ASSERT_TRUE(files::WriteFile(oldPath(), data + tail));
  }
  // The parameter base hides the fixture's store object of the same name inside this method.
  void WriteOldNote(const char* base, const std::string& gbkText) {
    ASSERT_TRUE(WriteNoteFile(dir.file("LiuRen_f/") + base + ".rtf", gbkText));
  }
  std::vector<std::string> Classes() {
    std::vector<AnsiString> names;
    base.GetClassNames(names);
    std::vector<std::string> u;
    for (auto& n : names) u.push_back(U(n));
    return u;
  }
};

}  // namespace

// With no old file even the category list stays. Compare
// OnlyInvalidRecordsGiveTheDefaultCategories, where a file without a usable record replaces it.
TEST_F(ConvertTest, NoOldFileChangesNothing) {
  base.SetClassNames({"x"});
  EXPECT_EQ(base.ConvertOldBase(), 0);
  EXPECT_EQ(Classes(), std::vector<std::string>{"x"});
}

TEST_F(ConvertTest, RecordsBecomeCasesWithTheirNotes) {
  OldRec a = Old("张三", "求财", "zs");
  OldRec b = Old("李四", "婚姻", "ls");
  b.lunar = 1;
  b.leap = 1;
  b.male = 0;
  OldRec skipped = Old("王五", "开业", "ww");
  skipped.status = 1;
  // 3 * 200 + 50 = 650 bytes: three whole records and a rest of 50.
  WriteOld({a, skipped, b}, std::string(50, 'x'));  // a short tail is ignored
  WriteOldNote("zs", "it's " + G("好"));
  // The result 1 says that a conversion took place; it is not the number of cases, which appears
  // in the message. 0 means nothing was converted, -1 that there was a problem.
  EXPECT_EQ(base.ConvertOldBase(), 1);
  EXPECT_EQ(U(base.LastMessage), "已经把旧版数据库转换到新版，共转换 2 个案例！");
  EXPECT_FALSE(files::FileExists(oldPath()));
  // The skipped record between the two uses up no id, so b becomes case 2.
  EXPECT_EQ(base.GetPrimaryId(), 2);
  TRecordData r;
  ASSERT_TRUE(base.GetCase(1, r));
  EXPECT_EQ(U(r.name), "张三");
  EXPECT_EQ(U(r.className), "求财");
  EXPECT_EQ(r.date.year, 2008);
  EXPECT_EQ(r.date.minute, 28);
  EXPECT_EQ(r.prov, 3);
  EXPECT_EQ(r.city, 4);
  EXPECT_FLOAT_EQ(r.lon, 116.5f);
  EXPECT_FLOAT_EQ(r.lat, 40.25f);
  EXPECT_EQ(r.guiStyle, 2);
  EXPECT_EQ(r.zhanShi, 5);
  EXPECT_EQ(r.birthYear, 1970);
  // OldRec has no field for this value or for addrExtra; the conversion has to fill in 0 and -1
  // itself.
  EXPECT_EQ(r.keStyle, 0);
  EXPECT_EQ(r.addrExtra[0], -1);
  EXPECT_EQ(r.remarkFile, "zs");
  EXPECT_EQ(r.remarkText, "its " + G("好"));  // quotes removed from the comment
  AnsiString note;
  ASSERT_TRUE(ReadNoteText(dir.file("LiuRen_f/zs.rtf"), note));
  EXPECT_EQ(note, "it's " + G("好"));  // the old note keeps them
  ASSERT_TRUE(base.GetCase(2, r));
  EXPECT_EQ(r.lunar, 1);
  EXPECT_EQ(r.leap, 1);
  EXPECT_EQ(r.male, 0);
  EXPECT_EQ(U(r.remarkText), "输入自己的评语：");  // no old note
  ASSERT_TRUE(ReadNoteText(dir.file("LiuRen_f/ls.rtf"), note));
  EXPECT_EQ(U(note), "输入自己的评语：");
  EXPECT_EQ(Classes(), (std::vector<std::string>{"求财", "婚姻", "开业", "进宅", "结婚", "阳宅风水", "阴宅", "催丁",
                                                 "临时保存"}));
}

TEST_F(ConvertTest, CleanedNameGetsNewNoteAndDefaultComment) {
  // The space is removed from the name, and a changed name also changes the note: it is named
  // after the cleaned name and the date, 张三 plus 200805121428, and the text of old.rtf is not
  // taken over.
  OldRec a = Old("张 三", "求财", "old");
  // An empty name becomes 甲, and the category loses its ? and : so that "a" is left.
  OldRec empty = Old("", "a?:", "old2");
  // A different year shows that the generated note name uses the record's own date: 199905121428.
  empty.date[0] = 1999;
  WriteOld({a, empty});
  WriteOldNote("old", G("旧评语"));
  WriteOldNote("old2", G("旧评语2"));
  EXPECT_EQ(base.ConvertOldBase(), 1);
  TRecordData r;
  ASSERT_TRUE(base.GetCase(1, r));
  EXPECT_EQ(U(r.name), "张三");
  EXPECT_EQ(U(r.remarkFile), "张三_200805121428");
  EXPECT_EQ(U(r.remarkText), "输入自己的评语：");
  EXPECT_FALSE(files::FileExists(dir.file("LiuRen_f/old.rtf")));
  AnsiString note;
  ASSERT_TRUE(ReadNoteText(dir.file("LiuRen_f/张三_200805121428.rtf"), note));
  EXPECT_EQ(U(note), "输入自己的评语：");
  ASSERT_TRUE(base.GetCase(2, r));
  EXPECT_EQ(U(r.name), "甲");
  EXPECT_EQ(U(r.remarkFile), "甲_199905121428");
  EXPECT_EQ(U(r.className), "a");
}

TEST_F(ConvertTest, CategoryOfRemovedCharactersOnlyGoesToTheDefault) {
  // Nothing is left of this category after cleaning, so the case must land in 临时保存 instead of
  // under an empty name.
  WriteOld({Old("a", "???", "n")});
  EXPECT_EQ(base.ConvertOldBase(), 1);
  TRecordData r;
  ASSERT_TRUE(base.GetCase(1, r));
  EXPECT_EQ(U(r.className), "临时保存");
}

TEST_F(ConvertTest, OnlyInvalidRecordsGiveTheDefaultCategories) {
  OldRec a = Old("a", "求财", "n");
  a.status = 3;
  WriteOld({a});
  // Set beforehand so that the replacement shows: afterwards the list holds eight names, although
  // the result is 0 and no case was added.
  base.SetClassNames({"x"});
  EXPECT_EQ(base.ConvertOldBase(), 0);
  EXPECT_FALSE(files::FileExists(oldPath()));
  EXPECT_EQ(Classes().size(), 8u);
  EXPECT_EQ(base.GetPrimaryId(), 0);
}

TEST_F(ConvertTest, HostileNoteNameInTheOldFileStaysInTheFolder) {
  WriteOld({Old("a", "求财", "../../../escape")});
  files::WriteFile(dir.file("escape.rtf"), "outside");
  EXPECT_EQ(base.ConvertOldBase(), 1);
  TRecordData r;
  ASSERT_TRUE(base.GetCase(1, r));
  // A note name with path parts is replaced by one made from case name and date, while dots inside
  // a plain name are kept, as NoteNameWithDotsInsideKeepsItsNote checks.
  EXPECT_EQ(r.remarkFile, "a_200805121428");
  EXPECT_EQ(U(r.remarkText), "输入自己的评语：");  // the file outside was not read
  std::string data;
  files::ReadFile(dir.file("escape.rtf"), data);
  EXPECT_EQ(data, "outside");
}

TEST_F(ConvertTest, OpenBaseConvertsWhenAsked) {
  WriteOld({Old("a", "求财", "n"), Old("b", "求财", "m"), Old("c", "求财", "o")});
  MRecordBase other;
  // The new store lies in the same dat folder as the old file, and the flag true asks for the
  // conversion during the open. Starting from an empty store, the three records get the ids 1 to
  // 3.
  EXPECT_EQ(other.OpenBase(dir.file("dat/second.db"), true), 1);
  EXPECT_EQ(U(other.LastMessage), "已经把旧版数据库转换到新版，共转换 3 个案例！");
  EXPECT_EQ(other.GetPrimaryId(), 3);
}

TEST_F(ConvertTest, FailedAddKeepsTheOldFileAndAddsNothing) {
  WriteOld({Old("a", "求财", "n"), Old("b", "求财", "m")});
  Add(MakeCase("own", 2000, 1, 1, 1, 1));
  auto before = Snapshot(base);
  sqlite3* db;
  sqlite3_open(dbPath.c_str(), &db);
  // The trigger lets a in and aborts at b, so the failure comes after one insert that has to be
  // undone.
  sqlite3_exec(db, "create trigger stop before insert on case_data when new.name='b' begin select raise(abort,'no'); end;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(base.ConvertOldBase(), -1);
  EXPECT_EQ(U(base.LastMessage), "旧版数据库转换失败，旧版数据文件已保留！");
  EXPECT_TRUE(files::FileExists(oldPath()));
  EXPECT_EQ(base.GetPrimaryId(), 1);
  // Equal snapshots show that the insert of a was rolled back, and the missing n.rtf below that
  // its note was not left behind.
  EXPECT_EQ(Snapshot(base), before);
  EXPECT_FALSE(files::FileExists(dir.file("LiuRen_f/n.rtf")));
  // Once the insert works, the next start converts everything.
  sqlite3_open(dbPath.c_str(), &db);
  sqlite3_exec(db, "drop trigger stop;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(base.ConvertOldBase(), 1);
  // The own case plus the two converted ones: the failed attempt used up no ids.
  EXPECT_EQ(base.GetPrimaryId(), 3);
  EXPECT_FALSE(files::FileExists(oldPath()));
}

TEST(OldCaseFile, RecordCountAndValidity) {
  TempProgramDir dir;
  std::string data = Encode(Old("a", "b", "c"));
  OldRec bad = Old("x", "y", "z");
  bad.status = 0xFF;
  // 200 + 200 + 50 = 450 bytes. The count comes from the size alone, so it includes the invalid
  // record and gives 2.
  data += Encode(bad) + std::string(50, '\0');
  files::WriteFile(dir.file("dat/LiuRen.dat"), data);
  MDataBase db;
  db.OpenDatFile(dir.path(), 0);
  EXPECT_EQ(db.GetPath(), dir.file("dat/LiuRen.dat"));
  EXPECT_EQ(db.GetRecCount(), 2);
  ASSERT_TRUE(db.OpenRead());
  // Must hold one whole record of 200 bytes.
  unsigned char buf[200];
  EXPECT_TRUE(db.ReadRec(0, buf));
  // Three refusals: a record with an invalid status, the index just past the last record, and a
  // negative index.
  EXPECT_FALSE(db.ReadRec(1, buf));
  EXPECT_FALSE(db.ReadRec(2, buf));
  EXPECT_FALSE(db.ReadRec(-1, buf));
  db.CloseDat();
}

TEST(OldCaseFile, TextsWithoutTerminatorEndAtTheirField) {
  OldRec r = Old("", "", "");
  // Each text fills its field exactly, so no zero byte separates it from what follows. Name takes
  // bytes 5 to 15 and the category starts at 16; a reader looking for a terminator would return
  // n's followed by c's.
  r.name = std::string(11, 'n');
  r.cls = std::string(14, 'c');
  r.event = std::string(52, 'e');
  r.addr = std::string(51, 'a');
  r.note = std::string(30, 'f');
  std::string b = Encode(r);
  TRecordData rec;
  OldRecordToCase(reinterpret_cast<const unsigned char*>(b.data()), rec);
  EXPECT_EQ(std::string(rec.name), std::string(11, 'n'));
  EXPECT_EQ(rec.className, std::string(14, 'c'));
  EXPECT_EQ(std::string(rec.event), std::string(52, 'e'));
  EXPECT_EQ(std::string(rec.addrName), std::string(51, 'a'));
  EXPECT_EQ(rec.remarkFile, std::string(30, 'f'));
}

TEST(OldCaseFile, MissingFileIsCreatedEmpty) {
  TempProgramDir dir;
  MDataBase db;
  // Opening creates the file when it is missing; 0 bytes then give 0 records.
  db.OpenDatFile(dir.path(), 0);
  EXPECT_TRUE(files::FileExists(dir.file("dat/LiuRen.dat")));
  EXPECT_EQ(db.GetRecCount(), 0);
}

// An old file that cannot be deleted (a read-only folder, an immutable file) is converted
// once: later starts find its mark in the store, try the delete again and say when it
// fails. Compaction keeps the mark.
TEST_F(ConvertTest, AnUndeletableOldFileIsConvertedOnce) {
  // With 30 own cases, one conversion of three records gives 33. A second one would give 36, so
  // the id counter reveals it.
  for (int i = 1; i <= 30; ++i) Add(MakeCase("own" + std::to_string(i), 2000, 1, 1, 1, i));
  WriteOld({Old("a", "求财", "n"), Old("b", "求财", "m"), Old("c", "求财", "o")});
  const std::string old = oldPath();
  // Returning true makes the file step fail. Just the delete of this one path is hit; reading the
  // file and writing the store work normally.
  files::SetFaultHook([&](files::Op op, const std::string& p) { return op == files::Op::Delete && p == old; });
  struct Start {
    const char* what;
    int result;
    const char* message;
  };
  const std::vector<Start> starts = {
      {"first start", 1, "已经把旧版数据库转换到新版，共转换 3 个案例！无法删除旧版数据文件dat/LiuRen.dat，请手动删除！"},
      {"second start", -1, "旧版数据文件dat/LiuRen.dat已经转换过，但无法删除，请手动删除！"},
      {"after a compaction", -1, "旧版数据文件dat/LiuRen.dat已经转换过，但无法删除，请手动删除！"},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(s.what);
    // Compaction rewrites the store, so it could lose the mark; it runs here with conversion
    // switched off, and the open below must still recognise the old file.
    if (std::string(s.what) == "after a compaction") {
      MRecordBase b;
      ASSERT_EQ(b.OpenBase(dbPath, false), 0);
      ASSERT_EQ(b.CompactBase(nullptr), 33) << U(b.LastMessage);
    }
    MRecordBase b;
    // The -1 of the later starts reports the failed delete; the store is open all the same and its
    // 33 cases can be used.
    EXPECT_EQ(b.OpenBase(dbPath, true), s.result);
    EXPECT_EQ(U(b.LastMessage), s.message);
    EXPECT_EQ(b.GetPrimaryId(), 33);
    EXPECT_TRUE(files::FileExists(old));
  }
  // The hook refers to the local variable old and stays set until replaced, so it is cleared
  // before the start that has to delete the file.
  files::SetFaultHook({});
  MRecordBase b;
  // The delete now succeeds, and 0 says that nothing was converted again.
  EXPECT_EQ(b.OpenBase(dbPath, true), 0);
  EXPECT_EQ(b.GetPrimaryId(), 33);
  EXPECT_FALSE(files::FileExists(old));
  // Another old file put there later is new content, and is converted.
  WriteOld({Old("d", "求财", "p")});
  MRecordBase again;
  EXPECT_EQ(again.OpenBase(dbPath, true), 1);
  EXPECT_EQ(again.GetPrimaryId(), 34);
}

// A note that cannot be written does not stop the conversion or the other notes, and the
// count message does not claim that everything went through.
TEST_F(ConvertTest, ANoteThatCannotBeWrittenIsNamed) {
  WriteOld({Old("a", "求财", "n"), Old("b", "求财", "m"), Old("c", "求财", "o")});
  const std::string blocked = dir.file("LiuRen_f/m.rtf");
  // Fails the write of the second note of three, so the check of o.rtf shows that the notes after
  // it are still written.
  files::SetFaultHook([&](files::Op op, const std::string& p) { return op == files::Op::Write && p == blocked; });
  EXPECT_EQ(base.ConvertOldBase(), 1);
  files::SetFaultHook({});
  // The message names the case, b, and not its note file m.
  EXPECT_EQ(U(base.LastMessage), "已经把旧版数据库转换到新版，共转换 3 个案例，但以下案例的评语文件无法写入：b！");
  EXPECT_EQ(base.GetPrimaryId(), 3);
  EXPECT_TRUE(files::FileExists(dir.file("LiuRen_f/n.rtf")));
  EXPECT_TRUE(files::FileExists(dir.file("LiuRen_f/o.rtf")));
  EXPECT_FALSE(files::FileExists(blocked));
  EXPECT_FALSE(files::FileExists(oldPath()));
}

// An old note that cannot be read (a file of another user without read rights) does not
// stop the conversion: its case gets the default comment, the message names the case
// and its note, the note stays as it was, and the old case file goes.
TEST_F(ConvertTest, AnUnreadableOldNoteIsNamedAndTheRestIsConverted) {
  WriteOld({Old("a", "求财", "n"), Old("b", "求财", "m"), Old("c", "求财", "o")});
  WriteOldNote("n", G("甲评"));
  WriteOldNote("m", G("乙评"));
  WriteOldNote("o", G("丙评"));
  const std::string unreadable = dir.file("LiuRen_f/m.rtf");
  std::string before;
  // Read before the hook is set, because the hook would make this open fail too.
  ASSERT_TRUE(files::ReadFile(unreadable, before));
  files::SetFaultHook([&](files::Op op, const std::string& p) { return op == files::Op::Open && p == unreadable; });
  MRecordBase b;
  EXPECT_EQ(b.OpenBase(dbPath, true), 1);
  files::SetFaultHook({});
  EXPECT_EQ(U(b.LastMessage),
            "已经把旧版数据库转换到新版，共转换 3 个案例！以下案例的旧评语文件无法读取，评语未能转入：b（m.rtf）！");
  EXPECT_FALSE(files::FileExists(oldPath()));
  std::vector<std::string> comments;
  for (int id = 1; id <= 3; ++id) {
    TRecordData r;
    ASSERT_TRUE(b.GetCase(id, r));
    comments.push_back(U(r.name) + ":" + U(r.remarkText));
  }
  // The neighbours a and c get their old comments; b falls back to the default text.
  EXPECT_EQ(comments, (std::vector<std::string>{"a:甲评", "b:输入自己的评语：", "c:丙评"}));
  std::string after;
  ASSERT_TRUE(files::ReadFile(unreadable, after));
  // The default comment of b went into the store without overwriting the note that could not be
  // read.
  EXPECT_EQ(after, before);
}

// Old note names with dots inside are the names of real files: the case keeps its name
// and its comment.
TEST_F(ConvertTest, NoteNameWithDotsInsideKeepsItsNote) {
  WriteOld({Old("a", "求财", "x..y")});
  WriteOldNote("x..y", G("旧评语"));
  EXPECT_EQ(base.ConvertOldBase(), 1);
  TRecordData r;
  ASSERT_TRUE(base.GetCase(1, r));
  EXPECT_EQ(r.remarkFile, "x..y");
  EXPECT_EQ(U(r.remarkText), "旧评语");
  // The folder holds just this one file, so no second note under a generated name was written
  // beside it.
  EXPECT_EQ(files::FindFiles(dir.file("LiuRen_f"), "*"), std::vector<std::string>{"x..y.rtf"});
}
