#pragma once
// A store full of awkward cases for comparing two ways of reading it: deleted ids, lunar
// dates with and without a leap month that exists, years before the common era, empty and
// single-byte names, a name with a trail byte like "|", categories missing from the list
// or differing from a listed one in letter case, and rows whose values were written by
// hand (missing list parts, NULLs, texts that are no numbers).
#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "store/Recordbase.h"
#include "support/TestSupport.h"

// Stores n cases (ids 1..n) in base, deletes every seventh id and id 1, and rewrites a few
// rows by hand. The category list becomes 开业 求财 Work 临时保存.
inline void StoreVariedCases(MRecordBase& base, int n) {
  static const char* const kNames[] = {"张三", "李四", "王", "欧阳修文", "a", "A", "1", "", "曾", "赵钱", "億", "ab",
                                       "尹", "辛", "ｂ"};
  static const char* const kClasses[] = {"开业", "求财", "Work", "work", "外来", "临时保存"};
  static const char* const kEvents[] = {"求财", "问婚姻", "", "出行可否"};
  static const char* const kRemarks[] = {"评语", "应验了", "财运不错", "億萬", "", "张家口 子时"};
  static const char* const kPlaces[] = {"北京市-北京,", "福建省-厦门,", "", "张家口"};
  base.SetClassNames({G("开业"), G("求财"), G("Work"), G("临时保存")});
  std::mt19937 rng(20240607);
  base.OpenDb();
  for (int i = 0; i < n; ++i) {
    TRecordData r;
    std::snprintf(r.name, sizeof r.name, "%s", G(kNames[rng() % 15]).c_str());
    int year = static_cast<int>(1900 + rng() % 200);
    if (rng() % 40 == 0) year = -100 + static_cast<int>(rng() % 200);
    r.date = DateTimeRec{static_cast<std::int16_t>(year), static_cast<std::int16_t>(1 + rng() % 12),
                         static_cast<std::int16_t>(1 + rng() % 30), static_cast<std::int16_t>(rng() % 24),
                         static_cast<std::int16_t>(rng() % 60)};
    if (rng() % 10 == 0) r.date.year = 2001, r.date.month = 4;  // 2001 has a leap fourth month
    r.lunar = rng() % 4 == 0;
    r.leap = rng() % 3 == 0;
    r.male = rng() % 2;
    r.prov = static_cast<std::int16_t>(rng() % 36) - 1;
    std::snprintf(r.event, sizeof r.event, "%s", G(kEvents[rng() % 4]).c_str());
    std::snprintf(r.addrName, sizeof r.addrName, "%s", G(kPlaces[rng() % 4]).c_str());
    r.className = G(kClasses[rng() % 6]);
    r.remarkText = G(kRemarks[rng() % 6]);
    r.remarkFile = "n" + std::to_string(i);
    base.AddCaseOpened(r);
  }
  base.CloseDb();
  base.OpenDb();
  for (int id = 1; id <= n; ++id)
    if (id == 1 || id % 7 == 0) base.DeleteCaseOpened(id);
  base.CloseDb();
  sqlite3* db = nullptr;
  sqlite3_open(base.GetDbPath().c_str(), &db);
  sqlite3_exec(db,
               "update case_data set dateNum='5', dateStyle=NULL where id=3;"
               "update case_data set sex='abc', className=NULL where id=4;"
               "update case_data set name=NULL, event=NULL, remarkText=NULL where id=5;"
               "update case_data set dateStyle='1 x', dateY='year' where id=6;"
               "update case_data set addrInd='7', dateNum='1 2 3 4 5 6' where id=8;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// from, from + step, ... up to to (down to it for a negative step).
inline std::vector<int> Range(int from, int to, int step) {
  std::vector<int> v;
  for (int i = from; step > 0 ? i <= to : i >= to; i += step) v.push_back(i);
  return v;
}

// An id list to read, by name.
struct IdListCase {
  const char* label;
  std::vector<int> ids;
};
