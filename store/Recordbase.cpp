#include "store/Recordbase.h"

#include <algorithm>
#include <cstdarg>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/Files.h"
#include "store/SqlConn.h"
#include "store/StoreInternal.h"

const AnsiString ValueSeparator = " ";
const AnsiString StoreBaseName = "LiuRen";

namespace {

const AnsiString kMsgCannotCreateDb = gbk::FromUtf8("无法创建或者打开数据库！");
const AnsiString kMsgCannotCreateData = gbk::FromUtf8("无法创建数据主表！");
const AnsiString kMsgCannotCreateExtra = gbk::FromUtf8("无法创建额外表！");
const AnsiString kMsgCannotWriteExtra = gbk::FromUtf8("无法往额外表写入数据！");
const AnsiString kMsgCannotReadId = gbk::FromUtf8("无法读取额外表的主键id！");
const AnsiString kMsgCannotAdd = gbk::FromUtf8("无法保存案例！");
const AnsiString kMsgCannotUpdateId = gbk::FromUtf8("无法更新主键id！");
const AnsiString kMsgCannotUpdate = gbk::FromUtf8("无法修改案例！");
const AnsiString kMsgCannotDelete = gbk::FromUtf8("无法删除案例！");
const AnsiString kMsgCannotSetClasses = gbk::FromUtf8("无法更新案例类别！");

const AnsiString kDefaultClass = gbk::FromUtf8("临时保存");
const AnsiString kDefaultEvent = gbk::FromUtf8("要问的事情。");
const AnsiString kDefaultRemark = gbk::FromUtf8("输入自己的评语：");
const AnsiString kBlankToken = gbk::FromUtf8("甲");
const std::string kDefaultClassesUtf8 = "开业 进宅 结婚 阳宅风水 阴宅 求财 催丁 临时保存";

const char kCreateData[] =
    "create table case_data(id integer primary key,name char(20),sex integer,className char(20),dateY "
    "integer,dateNum char(30),dateStyle char(5),addrInd char(30),addrName varchar(150),addrNum char(40),"
    "remarkFile char(50),tag1 varchar(100),tag2 varchar(100),event varchar(150),keStyle varchar(10),"
    "otherKe varchar(30),masterDate varchar(30),remarkText text);";
const char kCreateExtra[] = "create table case_extra(PlatformId,verCode,primaryId,className,baseType);";
const char kInsertExtra[] =
    "insert into case_extra(PlatformId,verCode,primaryId,className,baseType) values (0, 1000, ?, ?, "
    "'LiuRenData');";
const char kSelectTable[] = "select name from sqlite_master where type='table' and name=?;";
const char kSelectPrimaryId[] = "select primaryId from case_extra";
const char kSelectBaseType[] = "select baseType from case_extra;";
const char kSelectClasses[] = "select className from case_extra;";
const char kUpdateClasses[] = "update case_extra set className=?;";
const char kInsertCase[] = "insert into case_data values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
const char kUpdateCounter[] = "update case_extra set primaryId=?;";
const char kUpdateCase[] =
    "update case_data set name=?,sex=?,className=?,dateY=?,dateNum=?,dateStyle=?,addrInd=?,addrName=?,"
    "addrNum=?,remarkFile=?,tag1=?,tag2=?,event=?,keStyle=?,otherKe=?,masterDate=?,remarkText=? where id=?;";
const char kDeleteCase[] = "delete from case_data where id = ?;";
const char kSelectCase[] = "select * from case_data where id=?;";
// Every id that "where id=?" can match with an integer reads back as that integer here,
// whatever type a file from elsewhere gave the column.
const char kSelectHighestId[] = "select max(cast(id as integer)) as highest from case_data;";
// The same reading of the id: every row that "where id=?" finds for an id k gives k here,
// so the ids of a walk are never fewer than the rows it can read.
const char kSelectCaseIds[] = "select cast(id as integer) from case_data where cast(id as integer) between 1 and ?;";
// The highest id that a case can be given and found under.
const char kSelectHighestUsableId[] =
    "select max(cast(id as integer)) as highest from case_data where cast(id as integer) between 1 and 2147483647;";
// Every row, whatever its id (none, a text, 0, negative, beyond the counter), in id order.
// The rowid finds the row again.
const char kSelectRowKeys[] = "select rowid, id, cast(id as integer) from case_data order by cast(id as integer), rowid;";
const char kSelectRow[] = "select * from case_data where rowid=?;";

// Columns written as bare numbers; the others are texts.
bool IsNumberColumn(int c) { return c == 0 || c == 2 || c == 4; }
bool IsTextColumn(int c) { return c == 1 || c == 3 || c == 8 || c == 10 || c == 13 || c == 17; }

// A decimal integer (leading blanks allowed), or def when the text is not one.
long long DecimalDef(std::string_view s, long long def) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i < s.size() && s[i] == '+') ++i;
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || p == s.data() + i) return def;
  if (v < INT32_MIN || v > INT32_MAX) return def;
  return v;
}

double FloatDef(std::string_view s, double def) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i < s.size() && s[i] == '+') ++i;
  double v = 0;
  auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || p == s.data() + i) return def;
  return v;
}

// The longest start of s of at most n bytes that does not cut a double-byte character.
std::string_view CutBytes(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t len = gbk::CharLen(s, i);
    if (i + len > n) break;
    i += len;
  }
  return s.substr(0, i);
}

void CopyText(char* field, std::size_t width, std::string_view text) {
  std::string_view cut = CutBytes(text, width - 1);
  std::memcpy(field, cut.data(), cut.size());
  field[cut.size()] = 0;
}


// "%1.6f" with a decimal point whatever the C locale says: the window toolkit switches
// the process to the user's locale, which may write a comma.
std::string FixedSix(float value) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 6);
  return ec == std::errc() ? std::string(buf, p) : std::string("0.000000");
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const char* const kCaseColumnNames[18] = {"id",        "name",    "sex",      "className", "dateY",      "dateNum",
                                          "dateStyle", "addrInd", "addrName", "addrNum",   "remarkFile", "tag1",
                                          "tag2",      "event",   "keStyle",  "otherKe",   "masterDate", "remarkText"};

bool SameTextAnsi(const AnsiString& a, const AnsiString& b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size()) {
    std::size_t la = gbk::CharLen(a, i), lb = gbk::CharLen(b, i);
    if (la != lb) return false;
    if (la == 1) {
      if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    } else if (a.compare(i, la, b, i, lb) != 0) {
      return false;
    }
    i += la;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Core

MRecordBase::MRecordBase() = default;
MRecordBase::~MRecordBase() = default;

void MRecordBase::SetSqlError(TSqlConn& conn) { LastMessage = gbk::FromUtf8(conn.ErrorText()); }

bool MRecordBase::OpenConn(TSqlConn& conn, bool create) { return conn.Open(DbPath, create && !ReadOnly, ReadOnly); }

int MRecordBase::OpenBase(const std::string& path, bool convertOld) {
  DbPath = path;
  AppDir = files::IncludeTrailingSlash(files::ProgramDir());
  ReadOnly = false;
  Ready = false;
  // Before the file is looked at: an interrupted restore may still have to put it back.
  if (IsOwnStoreFile()) {
    FinishInterruptedSwap();
    FinishInterruptedCompaction();
  }
  bool good = true;
  if (files::FileExists(DbPath)) {
    if (!TableExists("case_data")) CreateDataTable();
    if (!TableExists("case_extra")) CreateExtraTable();
  } else {
    TSqlConn conn;
    if (!OpenConn(conn, true)) {
      LastMessage = kMsgCannotCreateDb;
      return -1;
    }
    conn.Close();
    good = CreateDataTable() && CreateExtraTable();
  }
  if (good) {
    int id = ReadPrimaryId();
    if (id == -1)
      good = false;
    else
      PrimaryId = RaiseCounterToCases(id);
  }
  Ready = good;
  if (good && IsOwnStoreFile()) ClearLeftovers();
  if (good && convertOld) return ConvertOldBase();
  return good ? 0 : -1;
}

// Binds to an existing store file without creating anything and without ever writing to
// it: the source of an import and the store of a backup are only read. Such a file may
// come from elsewhere with any counter, and the walks over it visit every id up to
// PrimaryId: a counter beyond the highest case id is taken down to that id, so a corrupt
// counter cannot make a walk run for hours over ids that hold nothing.
int MRecordBase::OpenExistingReadOnly(const std::string& path) {
  DbPath = path;
  AppDir = files::IncludeTrailingSlash(files::ProgramDir());
  ReadOnly = true;
  if (!files::FileExists(DbPath)) return -1;
  if (!TableExists("case_data") || !TableExists("case_extra")) return -1;
  int id = ReadPrimaryId();
  if (id == -1) return -1;
  TSqlConn conn;
  TContentValues rows;
  if (!OpenConn(conn, false) || !conn.Query(kSelectHighestId, {}, rows)) {
    SetSqlError(conn);
    return -1;
  }
  if (!rows.empty()) {
    const auto it = rows[0].find("highest");
    // Read in full: an id beyond the 32-bit range leaves the counter as it is.
    const long long highest = it == rows[0].end() ? 0 : std::strtoll(it->second.c_str(), nullptr, 10);
    if (highest < id) id = static_cast<int>(std::max(0LL, highest));
  }
  PrimaryId = id;
  Ready = true;
  return 0;
}

// A counter below the highest case id (a store written elsewhere, or repaired by hand)
// hides the cases above it from every walk, and each new case would take the id of one of
// them and fail. The counter is raised to that id; nothing else is touched. When the
// counter cannot be stored, the raised value is still used in memory: the next insert
// stores its own id as the counter.
int MRecordBase::RaiseCounterToCases(int counter) {
  TSqlConn conn;
  TContentValues rows;
  if (!OpenConn(conn, false) || !conn.Query(kSelectHighestUsableId, {}, rows) || rows.empty()) return counter;
  const auto it = rows[0].find("highest");
  if (it == rows[0].end()) return counter;
  const long long highest = DecimalDef(it->second, -1);
  if (highest <= counter) return counter;
  conn.Exec(kUpdateCounter, {std::int64_t{highest}});
  return static_cast<int>(highest);
}

bool MRecordBase::TableExists(const AnsiString& name) {
  TSqlConn conn;
  TContentValues rows;
  if (!OpenConn(conn, true) || !conn.Query(kSelectTable, {gbk::ToUtf8(name)}, rows)) {
    SetSqlError(conn);
    return false;
  }
  return !rows.empty() && !rows[0].empty();
}

bool MRecordBase::CreateDataTable() {
  TSqlConn conn;
  if (!OpenConn(conn, true) || !conn.Exec(kCreateData)) {
    LastMessage = kMsgCannotCreateData;
    return false;
  }
  return true;
}

bool MRecordBase::CreateExtraTable() {
  TSqlConn conn;
  if (!OpenConn(conn, true) || !conn.Exec(kCreateExtra)) {
    LastMessage = kMsgCannotCreateExtra;
    return false;
  }
  if (!conn.Exec(kInsertExtra, {std::int64_t{PrimaryId}, kDefaultClassesUtf8})) {
    LastMessage = kMsgCannotWriteExtra;
    return false;
  }
  return true;
}

int MRecordBase::ReadPrimaryId() {
  TSqlConn conn;
  if (!OpenConn(conn, true)) {
    SetSqlError(conn);
    return -1;
  }
  return ReadPrimaryIdIn(conn);
}

int MRecordBase::ReadPrimaryIdIn(TSqlConn& conn) {
  TContentValues rows;
  if (!conn.Query(kSelectPrimaryId, {}, rows)) {
    SetSqlError(conn);
    return -1;
  }
  int id = -1;
  if (!rows.empty()) {
    auto it = rows[0].find("primaryId");
    if (it != rows[0].end()) id = static_cast<int>(DecimalDef(it->second, -1));
  }
  if (id == -1) LastMessage = kMsgCannotReadId;
  return id;
}

bool MRecordBase::IsBaseType(const AnsiString& type) {
  TSqlConn conn;
  TContentValues rows;
  if (!OpenConn(conn, true) || !conn.Query(kSelectBaseType, {}, rows)) {
    SetSqlError(conn);
    return false;
  }
  if (rows.empty()) return false;
  auto it = rows[0].find("baseType");
  std::string value = it == rows[0].end() ? std::string() : gbk::FromUtf8(it->second);
  return value == type;
}

bool MRecordBase::OpenDb() {
  if (!Db) Db = std::make_unique<TSqlConn>();
  BatchStartId = PrimaryId;
  if (!OpenConn(*Db, true)) {
    SetSqlError(*Db);
    return false;
  }
  if (!Db->Exec("begin;")) {
    // Without the transaction the batch's inserts would commit one by one, and a later
    // rollback of the counter would then hand out their ids again.
    SetSqlError(*Db);
    Db->Close();
    return false;
  }
  return true;
}

bool MRecordBase::CloseDb() {
  // No open batch (never opened, or its open failed): nothing was written, and the counter
  // of an earlier batch must not come back.
  if (!Db || !Db->IsOpen()) return false;
  // SQLite rolls the whole transaction back on some errors (a full disk, an I/O error);
  // nothing of the batch is stored then.
  bool ok = Db->InTransaction() && Db->Exec("commit;");
  if (!ok) {
    SetSqlError(*Db);
    Db->Exec("rollback;");
    PrimaryId = BatchStartId;
  }
  Db->Close();
  return ok;
}

bool MRecordBase::InBatch() const { return Db && Db->InTransaction(); }

void MRecordBase::AbortDb() {
  if (!Db || !Db->IsOpen()) return;
  Db->Exec("rollback;");
  PrimaryId = BatchStartId;
  Db->Close();
}

// ---------------------------------------------------------------------------------------
// Rows

void MRecordBase::CaseToValues(const TRecordData& rec, std::vector<AnsiString>& v) const {
  const std::string& sep = ValueSeparator;
  v.assign(18, std::string());
  v[0] = Fmt("%d", rec.id);
  v[1] = rec.name;
  v[2] = Fmt("%d", rec.male ? 1 : 0);
  v[3] = rec.className;
  v[4] = Fmt("%d", rec.date.year);
  v[5] = Fmt("%d%s%d%s%d%s%d", rec.date.month, sep.c_str(), rec.date.day, sep.c_str(), rec.date.hour, sep.c_str(),
             rec.date.minute);
  v[6] = std::string(rec.lunar ? "1" : "0") + sep + (rec.leap ? "1" : "0");
  v[7] = Fmt("%d%s%d", rec.prov, sep.c_str(), rec.city);
  for (int i = 0; i < 5 && rec.addrExtra[i] != -1; ++i) v[7] += Fmt("%s%d", sep.c_str(), rec.addrExtra[i]);
  v[8] = rec.addrName;
  v[9] = FixedSix(rec.lon) + sep + FixedSix(rec.lat) + Fmt("%s%d", sep.c_str(), 8);
  v[10] = rec.remarkFile;
  v[11] = " ";
  v[12] = " ";
  v[13] = rec.event;
  v[14] = Fmt("%d%s%d%s%d", rec.keStyle, sep.c_str(), rec.guiStyle, sep.c_str(), rec.zhanShi);
  v[15] = Fmt("%d%s%d%s%d%s", rec.ri1, sep.c_str(), rec.shi1, sep.c_str(), rec.yueJiang1, sep.c_str()) +
          Fmt("%d%s%d%s%d", rec.ri2, sep.c_str(), rec.ganShen2, sep.c_str(), rec.yueJiang2);
  v[16] = Fmt("%d", rec.birthYear);
  v[17] = rec.remarkText;
}

void MRecordBase::RowToValues(const TMapValue& row, std::vector<std::string>& values) const {
  values.assign(18, std::string());
  for (int c = 0; c < 18; ++c) {
    auto it = row.find(kCaseColumnNames[c]);
    if (it != row.end()) values[c] = it->second;
  }
}

void MRecordBase::SplitText(const AnsiString& text, std::vector<AnsiString>& list) {
  list.clear();
  std::string rest = text;
  for (;;) {
    std::size_t p = gbk::Find(rest, ValueSeparator);
    if (p == std::string::npos || p == 0) break;
    list.push_back(rest.substr(0, p));
    rest.erase(0, p + ValueSeparator.size());
  }
  if (!rest.empty()) list.push_back(rest);
}

namespace {

// The first kMaxParts items of a list value, split as SplitText splits; no column uses
// more.
constexpr std::size_t kMaxParts = 8;
struct TParts {
  std::string_view item[kMaxParts];
  std::size_t count = 0;
};

TParts SplitParts(std::string_view text) {
  TParts p;
  while (p.count < kMaxParts) {
    std::size_t pos = gbk::Find(text, ValueSeparator);
    if (pos == std::string_view::npos || pos == 0) {
      if (!text.empty()) p.item[p.count++] = text;
      break;
    }
    p.item[p.count++] = text.substr(0, pos);
    text.remove_prefix(pos + ValueSeparator.size());
  }
  return p;
}

long long Part(const TParts& p, std::size_t i, long long def) { return i < p.count ? DecimalDef(p.item[i], def) : def; }
// A flag reads 1 from a 1 or from a text that is no number.
std::uint8_t Flag(const TParts& p, std::size_t i) { return i < p.count && DecimalDef(p.item[i], 1) == 1 ? 1 : 0; }

}  // namespace

void DecodeCaseColumn(int column, std::string_view value, TRecordData& rec) {
  switch (column) {
    case 0:
      rec.id = static_cast<std::int32_t>(DecimalDef(value, 0));
      break;
    case 1:
      CopyText(rec.name, sizeof rec.name, gbk::FromUtf8(value));
      break;
    case 2:
      rec.male = value.empty() ? 1 : (DecimalDef(value, 1) == 1 ? 1 : 0);
      break;
    case 3:
      rec.className = value.empty() ? kDefaultClass : gbk::FromUtf8(value);
      break;
    case 4:
      rec.date.year = static_cast<std::int16_t>(value.empty() ? 1900 : DecimalDef(value, 1900));
      break;
    case 5: {
      TParts p = SplitParts(value);
      rec.date.month = static_cast<std::int16_t>(Part(p, 0, 1));
      rec.date.day = static_cast<std::int16_t>(Part(p, 1, 1));
      rec.date.hour = static_cast<std::int16_t>(Part(p, 2, 1));
      rec.date.minute = static_cast<std::int16_t>(Part(p, 3, 1));
      break;
    }
    case 6: {
      TParts p = SplitParts(value);
      rec.lunar = Flag(p, 0);
      rec.leap = Flag(p, 1);
      break;
    }
    case 7: {
      TParts p = SplitParts(value);
      rec.prov = static_cast<std::int16_t>(Part(p, 0, 0));
      rec.city = static_cast<std::int16_t>(Part(p, 1, 0));
      for (int i = 0; i < 5; ++i) rec.addrExtra[i] = static_cast<std::int32_t>(Part(p, 2 + static_cast<std::size_t>(i), -1));
      break;
    }
    case 8:
      CopyText(rec.addrName, sizeof rec.addrName, gbk::FromUtf8(value));
      break;
    case 9: {
      TParts p = SplitParts(value);
      rec.lon = static_cast<float>(p.count > 0 ? FloatDef(p.item[0], 120.0) : 120.0);
      rec.lat = static_cast<float>(p.count > 1 ? FloatDef(p.item[1], 30.0) : 30.0);
      break;
    }
    case 10:
      rec.remarkFile = value.empty() ? std::string(" ") : gbk::FromUtf8(value);
      break;
    case 13:
      CopyText(rec.event, sizeof rec.event, value.empty() ? kDefaultEvent : gbk::FromUtf8(value));
      break;
    case 14: {
      TParts p = SplitParts(value);
      rec.keStyle = static_cast<std::uint8_t>(Part(p, 0, 0));
      rec.guiStyle = static_cast<std::uint8_t>(Part(p, 1, 0));
      rec.zhanShi = static_cast<std::uint8_t>(Part(p, 2, 0));
      break;
    }
    case 15: {
      TParts p = SplitParts(value);
      std::uint8_t* bytes[6] = {&rec.ri1, &rec.shi1, &rec.yueJiang1, &rec.ri2, &rec.ganShen2, &rec.yueJiang2};
      for (int i = 0; i < 6; ++i) *bytes[i] = static_cast<std::uint8_t>(Part(p, static_cast<std::size_t>(i), 0));
      break;
    }
    case 16:
      rec.birthYear = static_cast<std::int16_t>(value.empty() ? 1978 : DecimalDef(value, 1978));
      break;
    case 17:
      rec.remarkText = value.empty() ? kDefaultRemark : gbk::FromUtf8(value);
      break;
    default:  // tag1, tag2: not read
      break;
  }
}

bool DecodeCaseInteger(int column, long long value, TRecordData& rec) {
  // What DecimalDef makes of the value's decimal text.
  auto decimal = [value](long long def) { return value < INT32_MIN || value > INT32_MAX ? def : value; };
  switch (column) {
    case 0:
      rec.id = static_cast<std::int32_t>(decimal(0));
      return true;
    case 2:
      rec.male = decimal(1) == 1 ? 1 : 0;
      return true;
    case 4:
      rec.date.year = static_cast<std::int16_t>(decimal(1900));
      return true;
    default:
      return false;
  }
}

void MRecordBase::ValuesToCase(const std::vector<std::string>& in, TRecordData& rec) const {
  for (int c = 0; c < 18; ++c)
    DecodeCaseColumn(c, c < static_cast<int>(in.size()) ? std::string_view(in[c]) : std::string_view(), rec);
}

namespace {

// The 18 values as statement parameters: numbers bare, texts in UTF-8.
void CaseBinds(const std::vector<AnsiString>& v, TSqlValue* out) {
  for (int c = 0; c < 18; ++c) {
    if (IsNumberColumn(c))
      out[c] = static_cast<std::int64_t>(std::strtoll(v[c].c_str(), nullptr, 10));
    else
      out[c] = IsTextColumn(c) ? gbk::ToUtf8(v[c]) : v[c];
  }
}

}  // namespace

bool MRecordBase::AddCaseIn(TSqlConn& conn, TRecordData& rec) {
  // The counter at the largest id leaves no id for a new case.
  if (PrimaryId == INT32_MAX) {
    rec.id = PrimaryId;
    LastMessage = kMsgCannotAdd;
    return false;
  }
  rec.id = PrimaryId + 1;
  std::vector<AnsiString> v;
  CaseToValues(rec, v);
  TSqlValue binds[18];
  CaseBinds(v, binds);
  // The row and its counter go in together or not at all.
  if (!conn.Exec("savepoint addcase;")) {
    LastMessage = kMsgCannotAdd;
    return false;
  }
  if (!conn.ExecBound(kInsertCase, binds, 18)) {
    conn.Exec("rollback to addcase;");
    conn.Exec("release addcase;");
    LastMessage = kMsgCannotAdd;
    return false;
  }
  if (!conn.Exec(kUpdateCounter, {std::int64_t{rec.id}}) || !conn.Exec("release addcase;")) {
    conn.Exec("rollback to addcase;");
    conn.Exec("release addcase;");
    LastMessage = kMsgCannotUpdateId;
    return false;
  }
  PrimaryId = rec.id;
  return true;
}

int MRecordBase::AddCase(TRecordData& rec) {
  TSqlConn conn;
  if (!OpenConn(conn, true)) {
    rec.id = PrimaryId + 1;
    LastMessage = kMsgCannotAdd;
    return -1;
  }
  return AddCaseIn(conn, rec) ? rec.id : -1;
}

int MRecordBase::AddCaseOpened(TRecordData& rec) {
  if (!InBatch()) {
    rec.id = PrimaryId + 1;
    LastMessage = kMsgCannotAdd;
    return -1;
  }
  return AddCaseIn(*Db, rec) ? rec.id : -1;
}

bool MRecordBase::UpdateCaseIn(TSqlConn& conn, int id, const TRecordData& rec) {
  std::vector<AnsiString> v;
  CaseToValues(rec, v);
  TSqlValue binds[18];
  CaseBinds(v, binds);
  // Columns 1 to 17, then the id of the row.
  TSqlValue ordered[18];
  for (int c = 1; c < 18; ++c) ordered[c - 1] = binds[c];
  ordered[17] = std::int64_t{id};
  if (!conn.ExecBound(kUpdateCase, ordered, 18)) {
    LastMessage = kMsgCannotUpdate;
    return false;
  }
  return true;
}

int MRecordBase::UpdateCase(int id, const TRecordData& rec) {
  TSqlConn conn;
  if (!OpenConn(conn, true)) {
    LastMessage = kMsgCannotUpdate;
    return 0;
  }
  return UpdateCaseIn(conn, id, rec) ? 1 : 0;
}

int MRecordBase::UpdateCaseOpened(int id, const TRecordData& rec) {
  if (!InBatch()) {
    LastMessage = kMsgCannotUpdate;
    return 0;
  }
  return UpdateCaseIn(*Db, id, rec) ? 1 : 0;
}

int MRecordBase::DeleteCase(int id) {
  TSqlConn conn;
  if (!OpenConn(conn, true) || !conn.Exec(kDeleteCase, {std::int64_t{id}})) {
    LastMessage = kMsgCannotDelete;
    return 0;
  }
  return 1;
}

int MRecordBase::DeleteCaseOpened(int id) {
  if (!InBatch() || !Db->Exec(kDeleteCase, {std::int64_t{id}})) {
    LastMessage = kMsgCannotDelete;
    return 0;
  }
  return 1;
}

int MRecordBase::ReadCaseIn(TSqlConn& conn, int id, TRecordData& rec) { return ReadRowIn(conn, kSelectCase, id, rec); }

int MRecordBase::ReadRowIn(TSqlConn& conn, const char* sql, std::int64_t key, TRecordData& rec) {
  TContentValues rows;
  if (!conn.Query(sql, {key}, rows)) {
    SetSqlError(conn);
    return -1;
  }
  if (rows.empty()) return 0;
  std::vector<std::string> values;
  RowToValues(rows[0], values);
  ValuesToCase(values, rec);
  return 1;
}

bool MRecordBase::CaseIdsIn(TSqlConn& conn, int upTo, std::vector<int>& ids) {
  ids.clear();
  if (upTo < 1) return true;
  const TSqlValue bind = std::int64_t{upTo};
  const bool ok = conn.EachRow(kSelectCaseIds, &bind, 1, [&](sqlite3_stmt* st) {
    ids.push_back(static_cast<int>(sqlite3_column_int64(st, 0)));
    return true;
  });
  if (!ok) {
    SetSqlError(conn);
    ids.clear();
    return false;
  }
  // A file from elsewhere may hold an id twice, or not in order; its own rows come sorted.
  if (!std::is_sorted(ids.begin(), ids.end())) std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return true;
}

bool MRecordBase::RowKeysOpened(std::vector<TRowKey>& keys, int& highest) {
  keys.clear();
  highest = 0;
  if (!Db) Db = std::make_unique<TSqlConn>();
  const bool ok = Db->EachRow(kSelectRowKeys, nullptr, 0, [&](sqlite3_stmt* st) {
    const unsigned char* id = sqlite3_column_text(st, 1);
    keys.push_back({sqlite3_column_int64(st, 0), id ? reinterpret_cast<const char*>(id) : "NULL"});
    const std::int64_t n = sqlite3_column_int64(st, 2);
    if (n > highest && n <= INT32_MAX) highest = static_cast<int>(n);
    return true;
  });
  if (!ok) {
    SetSqlError(*Db);
    keys.clear();
  }
  return ok;
}

int MRecordBase::ReadRowOpened(std::int64_t rowid, TRecordData& rec) {
  if (!Db) Db = std::make_unique<TSqlConn>();
  return ReadRowIn(*Db, kSelectRow, rowid, rec);
}

bool MRecordBase::CaseIdsOpened(std::vector<int>& ids) {
  if (!Db) Db = std::make_unique<TSqlConn>();
  return CaseIdsIn(*Db, PrimaryId, ids);
}

bool MRecordBase::GetCaseIds(std::vector<int>& ids) {
  TSqlConn conn;
  if (!OpenConn(conn, false)) {
    SetSqlError(conn);
    ids.clear();
    return false;
  }
  return CaseIdsIn(conn, PrimaryId, ids);
}

bool MRecordBase::GetCaseIn(TSqlConn& conn, int id, TRecordData& rec) { return ReadCaseIn(conn, id, rec) == 1; }

bool MRecordBase::GetCase(int id, TRecordData& rec) {
  TSqlConn conn;
  if (!OpenConn(conn, true)) {
    SetSqlError(conn);
    return false;
  }
  return GetCaseIn(conn, id, rec);
}

bool MRecordBase::GetCaseOpened(int id, TRecordData& rec) {
  if (!Db) Db = std::make_unique<TSqlConn>();
  return GetCaseIn(*Db, id, rec);
}

bool MRecordBase::GetClassNames(std::vector<AnsiString>& names) {
  TSqlConn conn;
  TContentValues rows;
  if (!OpenConn(conn, true) || !conn.Query(kSelectClasses, {}, rows)) {
    SetSqlError(conn);
    return false;
  }
  if (rows.empty()) return false;
  auto it = rows[0].find("className");
  SplitText(it == rows[0].end() ? std::string() : gbk::FromUtf8(it->second), names);
  return true;
}

bool MRecordBase::SetClassNamesIn(TSqlConn& conn, const std::vector<AnsiString>& names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) joined += (i ? ValueSeparator : std::string()) + names[i];
  if ((&conn == Db.get() && !InBatch()) || !conn.Exec(kUpdateClasses, {gbk::ToUtf8(joined)})) {
    LastMessage = kMsgCannotSetClasses;
    return false;
  }
  return true;
}

int MRecordBase::SetClassNames(const std::vector<AnsiString>& names) {
  TSqlConn conn;
  if (!OpenConn(conn, true)) {
    LastMessage = kMsgCannotSetClasses;
    return 0;
  }
  return SetClassNamesIn(conn, names) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// Text cleaner and note names

bool CleanText(AnsiString& text, int max) {
  if (text.empty()) {
    text = kBlankToken;
    return true;
  }
  static const char* const kRemove[] = {"\"", "*", "<", ">", "?", "\\", "/", "|", ":", "'"};
  bool changed = false;
  for (bool found = true; found;) {
    found = false;
    for (const char* r : kRemove) {
      std::size_t p = gbk::Find(text, r);
      if (p != std::string::npos) {
        text.erase(p, 1);
        found = true;
      }
    }
    std::size_t p = gbk::Find(text, ValueSeparator);
    if (p != std::string::npos) {
      text.erase(p, ValueSeparator.size());
      found = true;
    }
    changed = changed || found;
  }
  if (max > 0 && gbk::CharCount(text) > static_cast<std::size_t>(max)) {
    text = gbk::CutChars(text, max);
    changed = true;
  }
  return changed;
}

bool MRecordBase::IsSafeRemarkName(const AnsiString& base) {
  // A blank name would give every such case the same file.
  if (base.find_first_not_of(" \t\r\n") == std::string::npos) return false;
  if (base.find('\0') != std::string::npos) return false;
  // Only a name that can leave the folder is refused; older programs and other stores made
  // names such as "a..b", whose notes must still be found.
  if (base == "." || base == "..") return false;
  // "/" and "\" as characters of their own; a trail byte 0x5C belongs to its character.
  return base.find('/') == std::string::npos && gbk::Find(base, "\\") == std::string::npos;
}

std::string MRecordBase::RemarkDir() const { return AppDir + StoreBaseName + "_f/"; }

std::string MRecordBase::RemarkFilePath(const AnsiString& base) const {
  if (!IsSafeRemarkName(base)) return std::string();
  return RemarkDir() + gbk::ToUtf8(base) + ".rtf";
}

std::string FreeRemarkName(const std::string& noteDir, const TRecordData& rec, AnsiString& base) {
  std::string name = rec.name;
  std::string stem = name + Fmt("_%04d%02d%02d%02d%02d", rec.date.year, rec.date.month, rec.date.day, rec.date.hour,
                                rec.date.minute);
  if (!MRecordBase::IsSafeRemarkName(stem)) {
    // A name that never went through the cleaner (an imported or restored row) must not
    // lead the note out of its folder.
    CleanText(name, 10);
    stem = name + Fmt("_%04d%02d%02d%02d%02d", rec.date.year, rec.date.month, rec.date.day, rec.date.hour,
                      rec.date.minute);
  }
  std::string path;
  int counter = -1;
  do {
    base = stem;
    if (counter >= 0) base += Fmt("_%d", counter);
    path = noteDir + gbk::ToUtf8(base) + ".rtf";
    ++counter;
  } while (files::FileExists(path));
  return path;
}

std::string MRecordBase::MakeRemarkFileName(const TRecordData& rec, AnsiString& base) const {
  return FreeRemarkName(RemarkDir(), rec, base);
}

std::string Fmt(const char* format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return std::string(buf, n < 0 ? 0 : std::min<int>(n, sizeof buf - 1));
}
