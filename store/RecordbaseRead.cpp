// Reading many cases at once. The tree's displays, the chooser of found cases and the two
// searches walk their rows with one statement over an id range, or with statements over
// large groups of ids, and decode only the columns they use: a query per id costs more
// than the row itself.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "store/Recordbase.h"
#include "store/SqlConn.h"
#include "store/StoreInternal.h"

namespace {

constexpr int kGroupSize = 500;  // ids bound into one statement of a group read
constexpr int kTimeColumn = 5;   // dateNum: month, day, hour and minute

// The columns of one read, with their places in case_data, and its statements.
struct TFieldSet {
  std::vector<int> places;
  std::string rangeAsc, rangeDesc, group;
};

TFieldSet MakeFieldSet(MRecordBase::TCaseColumns columns) {
  TFieldSet s;
  std::string list;
  columns |= 1u;  // the id comes first: the walks merge by it
  for (int c = 0; c < 18; ++c)
    if (columns & (1u << c)) {
      s.places.push_back(c);
      list += (list.empty() ? "" : ",") + std::string(kCaseColumnNames[c]);
    }
  const std::string head = "select " + list + " from case_data where id ";
  s.rangeAsc = head + "between ? and ? order by id;";
  s.rangeDesc = head + "between ? and ? order by id desc;";
  s.group = head + "in (?";
  for (int i = 1; i < kGroupSize; ++i) s.group += ",?";
  s.group += ");";
  return s;
}

// The statement texts of a column set are made once (from the fixed column names only)
// and kept: the connection keys its prepared statements by them. The loader thread reads
// too, hence the lock.
const TFieldSet& FieldSet(MRecordBase::TCaseColumns columns) {
  static std::mutex lock;
  static std::map<MRecordBase::TCaseColumns, std::unique_ptr<TFieldSet>> sets;
  std::lock_guard<std::mutex> hold(lock);
  std::unique_ptr<TFieldSet>& set = sets[columns | 1u];
  if (!set) set = std::make_unique<TFieldSet>(MakeFieldSet(columns));
  return *set;
}

// The month, day, hour and minute column as it is written, four numbers of one to nine
// digits between single blanks, read without the general splitting: every row of a
// display has one. False for any other text, which the general decoding then reads.
bool DecodePlainTime(std::string_view value, TRecordData& rec) {
  std::int32_t part[4];
  std::size_t i = 0;
  for (int k = 0; k < 4; ++k) {
    if (k > 0) {
      if (i >= value.size() || value[i] != ' ') return false;
      ++i;
    }
    const std::size_t start = i;
    std::int32_t v = 0;
    while (i < value.size() && i - start < 9 && value[i] >= '0' && value[i] <= '9') v = v * 10 + (value[i++] - '0');
    if (i == start) return false;
    part[k] = v;
  }
  if (i != value.size()) return false;
  rec.date.month = static_cast<std::int16_t>(part[0]);
  rec.date.day = static_cast<std::int16_t>(part[1]);
  rec.date.hour = static_cast<std::int16_t>(part[2]);
  rec.date.minute = static_cast<std::int16_t>(part[3]);
  return true;
}

// Turns the current row of a statement of a field set into a record. The fields of the
// other columns keep what Start gave them: the values of an empty column.
class TRowDecoder {
 public:
  explicit TRowDecoder(const TFieldSet& set) : set_(set) {}
  static void Start(TRecordData& rec) {
    for (int c = 0; c < 18; ++c) DecodeCaseColumn(c, std::string_view(), rec);
  }
  void Decode(sqlite3_stmt* st, TRecordData& rec) const {
    for (std::size_t c = 0; c < set_.places.size(); ++c) {
      const int col = static_cast<int>(c);
      if (sqlite3_column_type(st, col) == SQLITE_INTEGER &&
          DecodeCaseInteger(set_.places[c], sqlite3_column_int64(st, col), rec))
        continue;
      const unsigned char* text = sqlite3_column_text(st, col);
      const std::string_view value =
          text ? std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(st, col)))
               : std::string_view();
      if (set_.places[c] == kTimeColumn && DecodePlainTime(value, rec)) continue;
      DecodeCaseColumn(set_.places[c], value, rec);
    }
  }

 private:
  const TFieldSet& set_;
};

enum class TOrder { Ascending, Descending, Other };

TOrder OrderOf(const std::vector<int>& ids) {
  bool asc = true, desc = true;
  for (std::size_t i = 1; i < ids.size() && (asc || desc); ++i) {
    if (ids[i] <= ids[i - 1]) asc = false;
    if (ids[i] >= ids[i - 1]) desc = false;
  }
  return asc ? TOrder::Ascending : desc ? TOrder::Descending : TOrder::Other;
}

}  // namespace

bool MRecordBase::ReadCasesById(const std::vector<int>& ids, const TCaseVisitor& fn) {
  TRecordData rec;
  for (int id : ids) {
    const int got = ReadCaseIn(*Db, id, rec);
    if (got == -1) return false;
    if (got == 1 && !fn(id, rec)) break;
  }
  return true;
}

bool MRecordBase::ReadCasesOpened(const std::vector<int>& ids, TCaseColumns columns, const TCaseVisitor& fn) {
  if (!Db) Db = std::make_unique<TSqlConn>();
  if (ids.empty()) return true;
  const TFieldSet& set = FieldSet(columns);
  // A store file whose table lacks one of the columns reads them as empty, as a read of
  // the whole row by id does.
  if (!Db->Compiles(set.group.c_str())) {
    if (!Db->IsOpen()) {
      SetSqlError(*Db);
      return false;
    }
    return ReadCasesById(ids, fn);
  }
  TRowDecoder decoder(set);
  TRecordData rec;
  TRowDecoder::Start(rec);
  const TOrder order = OrderOf(ids);
  const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
  const long long span = static_cast<long long>(*hi) - *lo + 1;
  bool ok = true;
  if (order != TOrder::Other && static_cast<long long>(ids.size()) * 4 >= span) {
    // A dense run in one direction (show-all, the start-up window, hits in id order): one
    // scan over the range, merged with the list.
    const bool desc = order == TOrder::Descending;
    const TSqlValue binds[2] = {std::int64_t{*lo}, std::int64_t{*hi}};
    std::size_t i = 0;
    ok = Db->EachRow((desc ? set.rangeDesc : set.rangeAsc).c_str(), binds, 2, [&](sqlite3_stmt* st) {
      const long long id = sqlite3_column_int64(st, 0);
      while (i < ids.size() && (desc ? ids[i] > id : ids[i] < id)) ++i;
      if (i == ids.size()) return false;
      if (ids[i] != id) return true;
      ++i;
      decoder.Decode(st, rec);
      return fn(static_cast<int>(id), rec);
    });
  } else {
    // Any other list: groups of ids in the list's order, each read with one statement and
    // handed over in the list's order (an id listed twice is handed over twice).
    std::vector<TSqlValue> binds(kGroupSize);
    std::vector<std::pair<int, TRecordData>> got;
    got.reserve(kGroupSize);
    for (std::size_t start = 0; ok && start < ids.size(); start += kGroupSize) {
      const std::size_t end = std::min(ids.size(), start + kGroupSize);
      // The unused places repeat an id of the group: "in" ignores repeats.
      for (std::size_t j = 0; j < kGroupSize; ++j) binds[j] = std::int64_t{ids[std::min(start + j, end - 1)]};
      got.clear();
      ok = Db->EachRow(set.group.c_str(), binds.data(), kGroupSize, [&](sqlite3_stmt* st) {
        got.emplace_back(static_cast<int>(sqlite3_column_int64(st, 0)), rec);
        decoder.Decode(st, got.back().second);
        return true;
      });
      if (!ok) break;
      std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      bool go = true;
      for (std::size_t j = start; go && j < end; ++j) {
        auto f = std::lower_bound(got.begin(), got.end(), ids[j], [](const auto& a, int id) { return a.first < id; });
        if (f != got.end() && f->first == ids[j]) go = fn(ids[j], f->second);
      }
      if (!go) break;
    }
  }
  if (!ok) SetSqlError(*Db);
  return ok;
}

bool MRecordBase::ReadAllCasesOpened(TCaseColumns columns, const TCaseVisitor& fn) {
  std::vector<int> ids;
  return CaseIdsOpened(ids) && ReadCasesOpened(ids, columns, fn);
}
