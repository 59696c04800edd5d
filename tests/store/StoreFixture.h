#pragma once
// A fresh program folder with the note folder and an opened store dat/LiuRen.db, and
// helpers to make cases and look at notes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "store/NoteFile.h"
#include "store/Recordbase.h"
#include "support/TestSupport.h"

inline TRecordData MakeCase(const std::string& gbkName, int y, int mo, int d, int h, int mi,
                            const std::string& gbkClass = G("求财"), const std::string& gbkRemark = G("评语")) {
  TRecordData r;
  std::snprintf(r.name, sizeof r.name, "%s", gbkName.c_str());
  r.date = {static_cast<std::int16_t>(y), static_cast<std::int16_t>(mo), static_cast<std::int16_t>(d),
            static_cast<std::int16_t>(h), static_cast<std::int16_t>(mi)};
  r.male = 1;
  r.lon = 116.4f;
  r.lat = 39.9f;
  r.birthYear = 1975;
  std::snprintf(r.event, sizeof r.event, "%s", G("问事").c_str());
  std::snprintf(r.addrName, sizeof r.addrName, "%s", G("北京市-北京,").c_str());
  r.className = gbkClass;
  r.remarkText = gbkRemark;
  r.remarkFile = gbkName + "_note";
  return r;
}

// Every file and folder under root, as paths relative to it, sorted.
inline std::vector<std::string> Listing(const std::string& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    out.push_back(std::filesystem::relative(it->path(), root).string());
  std::sort(out.begin(), out.end());
  return out;
}

// A case as the store keeps it: everything but the id.
inline std::string CaseKey(const TRecordData& r) {
  return std::string(r.name) + "|" + std::to_string(r.date.year) + "-" + std::to_string(r.date.month) + "-" +
         std::to_string(r.date.day) + " " + std::to_string(r.date.hour) + ":" + std::to_string(r.date.minute) + "|" +
         r.className + "|" + r.remarkText + "|" + r.event + "|" + r.addrName;
}

// One record of the previous version's case file: name, category "cat", the moment
// 2000-01-01 01:01 and the note base name; everything else zero.
inline std::string SmallOldRecord(const char* name, const char* note) {
  std::string b(200, '\0');
  std::memcpy(&b[5], name, std::strlen(name));
  std::memcpy(&b[16], "cat", 3);
  b[30] = static_cast<char>(0xD0);  // 2000
  b[31] = 0x07;
  b[32] = b[34] = b[36] = b[38] = 1;
  std::memcpy(&b[163], note, std::strlen(note));
  return b;
}

// A backup folder (path ending in "/") of another state: the cases x and y, and only x
// has its note in the backup.
inline void MakeTwoCaseBackup(const std::string& bak) {
  files::ForceDirectories(bak + "LiuRen_f");
  MRecordBase other;
  ASSERT_EQ(other.OpenBase(bak + "LiuRen.db", false), 0);
  TRecordData a = MakeCase("x", 2001, 1, 1, 1, 1, G("求财"), "X");
  TRecordData b = MakeCase("y", 2001, 1, 1, 1, 1, G("求财"), "Y");
  other.AddCase(a);
  other.AddCase(b);
  ASSERT_TRUE(WriteNoteFile(bak + "LiuRen_f/x_note.rtf", "X"));
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files::SetFaultHook({});
    files::ForceDirectories(dir.file("LiuRen_f"));
    dbPath = dir.file("dat/LiuRen.db");
    ASSERT_EQ(base.OpenBase(dbPath, false), 0) << U(base.LastMessage);
  }
  void TearDown() override { files::SetFaultHook({}); }

  // Adds a case and writes its note file, as saving a new case does.
  int Add(TRecordData r) {
    int id = base.AddCase(r);
    EXPECT_GT(id, 0) << U(base.LastMessage);
    std::string path = base.RemarkFilePath(r.remarkFile);
    EXPECT_TRUE(WriteNoteFile(path, r.remarkText));
    return id;
  }

  // Every case of the store with its note text, in id order.
  std::vector<std::string> Snapshot(MRecordBase& b) {
    std::vector<std::string> out;
    int n = b.ReadPrimaryId();
    for (int id = 1; id <= n; ++id) {
      TRecordData r;
      if (!b.GetCase(id, r)) continue;
      AnsiString note;
      bool has = ReadNoteText(b.RemarkFilePath(r.remarkFile), note);
      out.push_back(CaseKey(r) + "|note:" + (has ? note : std::string("<missing>")));
    }
    return out;
  }

  TempProgramDir dir;
  std::string dbPath;
  MRecordBase base;
};
