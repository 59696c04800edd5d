// Note files and the operations on the store as a whole: writing missing notes, backup,
// restore, delete-all, import, export, compaction, and the conversion of the previous
// version's case file.
//
// Each operation that rewrites the store either completes or leaves the store file and
// the note folder as they were: new content is built beside them (in a transaction, a
// side file or a staging folder), checked, and then put in place by a rename. What a
// killed run leaves (a half-done folder swap, staging files, notes written for cases whose
// transaction never committed) is put right the next time the store is opened.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/Files.h"
#include "store/Database.h"
#include "store/NoteFile.h"
#include "store/Recordbase.h"
#include "store/SqlConn.h"
#include "store/StoreInternal.h"

namespace {

const AnsiString kMsgCannotCopyDb = gbk::FromUtf8("无法复制db文件！");
const AnsiString kMsgCannotMakeNoteDir = gbk::FromUtf8("无法创建目的评语文件夹！");
const AnsiString kMsgNoNotes = gbk::FromUtf8("找不到评语文件！");
const AnsiString kMsgNoSourceDb = gbk::FromUtf8("没有源db文件！");
const AnsiString kMsgNoSourceNoteDir = gbk::FromUtf8("没有源评语文件夹！");
const AnsiString kMsgNoSourceNotes = gbk::FromUtf8("找不到源评语文件！");
const AnsiString kMsgCannotOpenImport = gbk::FromUtf8("无法打开导入的数据库文件！");
const AnsiString kMsgWrongBaseType = gbk::FromUtf8("不是相同的数据库类型，无法导入！");
const AnsiString kMsgCannotRename = gbk::FromUtf8("无法更改文件名！");
const AnsiString kMsgCannotAdd = gbk::FromUtf8("无法保存案例！");
const char kMsgConvertedUtf8[] = "已经把旧版数据库转换到新版，共转换 %d 个案例！";
// Failures the original steps did not report.
const AnsiString kMsgCannotCopyNote = gbk::FromUtf8("无法复制评语文件！");
const AnsiString kMsgCannotWriteNote = gbk::FromUtf8("无法写入评语文件！");
const AnsiString kMsgCannotWriteMarker = gbk::FromUtf8("无法写入备份标记文件！");
const AnsiString kMsgCannotDeleteDb = gbk::FromUtf8("无法删除数据库文件！");
const AnsiString kMsgCannotDeleteNotes = gbk::FromUtf8("无法删除评语文件！");
const AnsiString kMsgBadBackupDb = gbk::FromUtf8("备份的db文件无法打开，或者不是本软件的数据库！");
const AnsiString kMsgImportSelf = gbk::FromUtf8("不能导入正在使用的数据库文件！");
const AnsiString kMsgCannotRemoveStale = gbk::FromUtf8("无法删除上次留下的临时文件！");
const AnsiString kMsgCompactIncomplete = gbk::FromUtf8("整理出的案例不完整，原数据库没有改动！");
const AnsiString kMsgConvertFailed = gbk::FromUtf8("旧版数据库转换失败，旧版数据文件已保留！");
const AnsiString kMsgCompactUnreadable = gbk::FromUtf8("无法读取数据库，没有整理！");
const AnsiString kMsgNothingToCompact = gbk::FromUtf8("没有可整理的案例");
const AnsiString kMsgNoCasesToImport = gbk::FromUtf8("导入的数据库中没有案例！");
const AnsiString kMsgStoreInUse = gbk::FromUtf8("数据库正被其他程序使用，请关闭后再试！");
const AnsiString kMsgCannotWriteSwapRecord = gbk::FromUtf8("无法写入还原记录文件！");
const AnsiString kMsgNotesNotWritten = gbk::FromUtf8("以下案例的评语文件无法写入：");
const AnsiString kMsgCasesNotImported = gbk::FromUtf8("以下案例未能导入：");
const AnsiString kMsgRowsNotRead = gbk::FromUtf8("导入的数据库中以下编号的案例无法读取：");
const char kMsgConvertedNotesMissingUtf8[] = "已经把旧版数据库转换到新版，共转换 %d 个案例，但以下案例的评语文件无法写入：";
const AnsiString kMsgOldNotesUnread = gbk::FromUtf8("以下案例的旧评语文件无法读取，评语未能转入：");
const AnsiString kMsgNotesNotChecked = gbk::FromUtf8("但无法写入缺少的评语文件！");
const AnsiString kMsgOldFileNotDeleted = gbk::FromUtf8("无法删除旧版数据文件dat/LiuRen.dat，请手动删除！");
const AnsiString kMsgConvertedBeforeNotDeleted =
    gbk::FromUtf8("旧版数据文件dat/LiuRen.dat已经转换过，但无法删除，请手动删除！");
// Joins the case names of a failure list; at most kListedNames names are shown.
const AnsiString kNameSeparator = gbk::FromUtf8("、");
const char kMoreNamesUtf8[] = "等共 %d 个案例";
const AnsiString kListEnd = gbk::FromUtf8("！");
// Around the note file named after a case.
const AnsiString kNoteNameOpen = gbk::FromUtf8("（");
const AnsiString kNoteNameClose = gbk::FromUtf8("）");
const std::size_t kListedNames = 10;

const AnsiString kBaseType = "LiuRenData";
// Written into the backup's note folder as the last step of a backup.
const char kBackupMarker[] = "save.txt";
const char kBackupMarkerText[] = "save\r\n";
const AnsiString kDefaultClass = gbk::FromUtf8("临时保存");
const AnsiString kDefaultRemark = gbk::FromUtf8("输入自己的评语：");
const AnsiString kImportPrefix = gbk::FromUtf8("导入进度：");
const AnsiString kExportPrefix = gbk::FromUtf8("导出进度：");
const AnsiString kCompactPrefix = gbk::FromUtf8("整理进度：");
const AnsiString kPercent = gbk::FromUtf8("％");

const std::vector<AnsiString>& DefaultClasses() {
  static const std::vector<AnsiString> list = [] {
    std::vector<AnsiString> v;
    for (const char* c : {"开业", "进宅", "结婚", "阳宅风水", "阴宅", "求财", "催丁", "临时保存"})
      v.push_back(gbk::FromUtf8(c));
    return v;
  }();
  return list;
}

bool HasText(const std::vector<AnsiString>& list, const AnsiString& item) {
  return std::any_of(list.begin(), list.end(), [&](const AnsiString& s) { return SameTextAnsi(s, item); });
}

void AddUnique(std::vector<AnsiString>& list, const AnsiString& item) {
  if (!HasText(list, item)) list.push_back(item);
}

// Replaces the progress text when the percentage copied is a multiple of ten.
void Progress(TProgressText* progress, const AnsiString& prefix, int count, int n) {
  if (!progress || n <= 0) return;
  long long pct = static_cast<long long>(count) * 100 / n;
  if (pct % 10 == 0) progress->SetProgressText(prefix + Fmt("%lld", pct) + kPercent);
}

bool IsLink(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec));
}

// Removes a folder the store made or moved aside for itself, whole: its files, its
// subfolders and the folder. A link, the folder itself or one inside, is removed, never
// followed: what it points to stays. True when the folder is gone.
bool RemoveTree(const std::string& dir) {
  if (IsLink(dir)) return files::DeleteFile(dir) && !files::DirectoryExists(dir);
  if (!files::DirectoryExists(dir)) return true;
  const std::string d = files::IncludeTrailingSlash(dir);
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(d, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string path = it->path().string();
    if (!IsLink(path) && files::DirectoryExists(path))
      RemoveTree(path);
    else
      files::DeleteFile(path);
  }
  files::RemoveDir(dir);
  return !files::DirectoryExists(dir);
}

// Moves every entry of the folder from into the folder to and removes from. Where to has
// an entry of the same name, that one was saved later and stays; the older one goes.
// A link is only removed, so nothing it points to is moved or deleted. True when from is
// gone.
bool MergeTree(const std::string& from, const std::string& to) {
  if (IsLink(from)) return RemoveTree(from);
  const std::string src = files::IncludeTrailingSlash(from), dst = files::IncludeTrailingSlash(to);
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(src, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec) return false;
  for (const std::string& name : names) {
    const std::string a = src + name, b = dst + name;
    std::error_code sec;
    const bool taken = std::filesystem::exists(std::filesystem::symlink_status(b, sec));
    if (!taken) {
      files::RenameFile(a, b);
    } else if (!IsLink(a) && !IsLink(b) && files::DirectoryExists(a) && files::DirectoryExists(b)) {
      MergeTree(a, b);
    } else if (!IsLink(a) && files::DirectoryExists(a)) {
      RemoveTree(a);
    } else {
      files::DeleteFile(a);
    }
  }
  files::RemoveDir(from);
  return !files::DirectoryExists(from);
}

// Copies every file and subfolder of from into the folder to (which exists); links are
// copied as links. The entries of from named in skip (its own level only) stay behind.
// False when anything could not be copied.
bool CopyTree(const std::string& from, const std::string& to, const std::set<std::string>& skip = {}) {
  const std::string src = files::IncludeTrailingSlash(from), dst = files::IncludeTrailingSlash(to);
  std::error_code ec;
  bool ok = true;
  for (auto it = std::filesystem::directory_iterator(src, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string path = src + name;
    if (skip.count(name)) continue;
    if (IsLink(path)) {
      std::error_code lec;
      if (files::Faulted(files::Op::Copy, dst + name)) {
        ok = false;
      } else {
        std::filesystem::copy_symlink(path, dst + name, lec);
        ok = ok && !lec;
      }
    } else if (files::DirectoryExists(path)) {
      ok = files::CreateDir(dst + name) && CopyTree(path, dst + name) && ok;
    } else {
      ok = files::CopyFile(path, dst + name) && ok;
    }
  }
  return ok && !ec;
}

bool DeleteIfExists(const std::string& path) { return !files::FileExists(path) || files::DeleteFile(path); }

// A store file made for a moment, with what SQLite may have left beside it: a hot journal
// left next to a removed file would be played into the next file of that name.
bool DeleteDbFile(const std::string& path) {
  bool ok = DeleteIfExists(path + "-journal") && DeleteIfExists(path + "-wal") && DeleteIfExists(path + "-shm");
  return DeleteIfExists(path) && ok;
}

// An exclusive lock on a store file through a connection of its own, held while the
// object lives: no other connection, of this program or another, reads or writes the file
// meanwhile, so none has a transaction that a rename or delete of the file would lose.
// A file that SQLite cannot open or read as a database cannot be in use by another
// connection either; the lock then reports it unusable, and holds nothing.
class TStoreLock {
 public:
  enum class State { Held, InUse, Unusable };
  explicit TStoreLock(const std::string& path) {
    if (!conn_.Open(path, false, false)) return;
    if (conn_.Exec("begin exclusive;")) {
      state_ = State::Held;
      return;
    }
    if (conn_.Busy()) state_ = State::InUse;
    conn_.Close();
  }
  ~TStoreLock() {
    if (state_ == State::Held) conn_.Exec("rollback;");
  }
  TStoreLock(const TStoreLock&) = delete;
  TStoreLock& operator=(const TStoreLock&) = delete;

  State GetState() const { return state_; }
  // While another connection holds the file: true, with the message for the user.
  bool Refused(AnsiString& message) const {
    if (state_ != State::InUse) return false;
    message = kMsgStoreInUse;
    return true;
  }
  // Reads the locked file; only while held.
  TSqlConn& Conn() { return conn_; }

 private:
  TSqlConn conn_;
  State state_ = State::Unusable;
};

// The temporary files a killed atomic write of path leaves in its folder.
void DeleteWriteTemps(const std::string& path) {
  const std::string dir = files::ExtractFilePath(path);
  const std::string prefix = "." + files::ExtractFileName(path) + ".";
  for (const std::string& f : files::FindFiles(dir, ".*"))
    if (f.size() == prefix.size() + 6 && f.compare(0, prefix.size(), prefix) == 0) files::DeleteFile(dir + f);
}

// "name1、name2！", at most kListedNames names, then how many there were in all.
AnsiString NameList(const std::vector<AnsiString>& names) {
  AnsiString out;
  for (std::size_t i = 0; i < names.size() && i < kListedNames; ++i)
    out += (i ? kNameSeparator : AnsiString()) + names[i];
  if (names.size() > kListedNames) out += gbk::FromUtf8(Fmt(kMoreNamesUtf8, static_cast<int>(names.size())));
  return out + kListEnd;
}

// 64-bit FNV-1a of the bytes, as 16 hex digits: enough to know a file again.
std::string Checksum(const std::string& data) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : data) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return Fmt("%016llx", static_cast<unsigned long long>(h));
}

// The files that the store keeps beside the store file and the note folder while an
// operation runs.
struct TSidePaths {
  std::string noteDir, staging, oldDir;  // note folder, restore's staging, the folder moved aside
  std::string stagedDb, swapRecord, back, journal;
  TSidePaths(const std::string& appDir, const std::string& dbPath) {
    const std::string storeDir = files::IncludeTrailingSlash(files::ExtractFilePath(dbPath));
    noteDir = appDir + StoreBaseName + "_f";
    staging = appDir + StoreBaseName + "_f_restore";
    oldDir = appDir + StoreBaseName + "_f_old";
    stagedDb = storeDir + StoreBaseName + "_restore.db";
    swapRecord = storeDir + StoreBaseName + "_restore.txt";
    back = storeDir + StoreBaseName + "_back.db";
    journal = storeDir + StoreBaseName + "_newnotes.txt";
  }
};

// What the record of a restore's swap says: its presence is what counts, the folders and
// files tell how far the swap got. Only a swap that began without a note folder says so
// (its note folder in place can only be the staged one); any other text stands for a swap
// that moved the note folder aside.
const char kSwapRecordText[] =
    "restore: LiuRen_f -> LiuRen_f_old, LiuRen_f_restore -> LiuRen_f, LiuRen_restore.db -> LiuRen.db\n";
const char kSwapRecordNoNotesText[] = "restore: LiuRen_f_restore -> LiuRen_f, LiuRen_restore.db -> LiuRen.db\n";

// The names of the note files an unfinished operation writes into the note folder, each
// written down before its file is made and ended by a NUL (no note name holds one). When
// the run is killed before its transaction commits, the next open removes the files no
// case refers to.
class TNoteJournal {
 public:
  explicit TNoteJournal(std::string path) : path_(std::move(path)) {}
  ~TNoteJournal() { CloseFd(); }
  TNoteJournal(const TNoteJournal&) = delete;
  TNoteJournal& operator=(const TNoteJournal&) = delete;

  bool Start() {
    if (files::Faulted(files::Op::Write, path_)) return false;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    return fd_ >= 0;
  }
  bool Add(const std::string& noteBase) {
    if (fd_ < 0 || files::Faulted(files::Op::Write, path_)) return false;
    std::string line = noteBase;
    line.push_back('\0');
    return ::write(fd_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }
  // After the commit or after the failed run removed its own notes.
  void Finish() {
    CloseFd();
    files::DeleteFile(path_);
  }

 private:
  void CloseFd() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  std::string path_;
  int fd_ = -1;
};

void DeleteFiles(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) files::DeleteFile(p);
}

std::string NotePathIn(const std::string& noteDir, const AnsiString& base) {
  if (!MRecordBase::IsSafeRemarkName(base)) return std::string();
  return noteDir + gbk::ToUtf8(base) + ".rtf";
}

// The previous version's case files that were converted into a store: the table exists
// only in a store that converted one, made in the conversion's transaction.
const char kConvertedTable[] = "converted_old_file";
const char kCreateConverted[] = "create table if not exists converted_old_file(size integer,checksum text);";
const char kInsertConverted[] = "insert into converted_old_file(size,checksum) values (?, ?);";
const char kSelectConverted[] = "select size,checksum from converted_old_file;";
const char kSelectTableNamed[] = "select name from sqlite_master where type='table' and name=?;";

// Carries the marks of converted old files into a compacted copy, so that it does not
// convert the same file again.
bool CopyConvertedMarks(TSqlConn& from, TSqlConn& to) {
  TContentValues tables, rows;
  if (!from.Query(kSelectTableNamed, {std::string(kConvertedTable)}, tables)) return false;
  if (tables.empty()) return true;
  if (!from.Query(kSelectConverted, {}, rows) || !to.Exec(kCreateConverted)) return false;
  for (auto& r : rows)
    if (!to.Exec(kInsertConverted, {static_cast<std::int64_t>(std::atoll(r["size"].c_str())), r["checksum"]}))
      return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Note files

// Writes the note of every case in noteDir that has none; a case whose base name cannot
// stand for a file there first gets a free one. A note that cannot be written (a name too
// long for the file system, a full disk) does not stop the others: the names of those
// cases go into failed. 0 when the store cannot be read or the renames cannot be stored
// (the notes written are removed again), else 1.
int MRecordBase::WriteMissingNotes(const std::string& noteDir, std::vector<AnsiString>& failed) {
  int n = ReadPrimaryId();
  if (n == -1) return 0;
  // Only the note folder of this store needs the journal; a staging folder goes whole.
  const bool own = noteDir == RemarkDir();
  TNoteJournal journal(TSidePaths(AppDir, DbPath).journal);
  if (own && !journal.Start()) {
    LastMessage = kMsgCannotWriteNote;
    return 0;
  }
  std::vector<std::string> written;
  std::vector<AnsiString> notWritten;
  std::vector<int> ids;
  bool ok = OpenDb() && CaseIdsIn(*Db, n, ids);
  TRecordData rec;
  for (std::size_t i = 0; i < ids.size() && ok; ++i) {
    const int id = ids[i];
    int got = ReadCaseIn(*Db, id, rec);
    if (got == -1) ok = false;
    if (got != 1) continue;
    std::string path = NotePathIn(noteDir, rec.remarkFile);
    if (path.empty()) {
      path = FreeRemarkName(noteDir, rec, rec.remarkFile);
      if (!UpdateCaseOpened(id, rec)) {
        ok = false;
        break;
      }
    }
    if (files::FileExists(path)) continue;
    if ((own && !journal.Add(gbk::ToUtf8(rec.remarkFile))) || !WriteNoteFile(path, rec.remarkText)) {
      notWritten.push_back(rec.name);
      continue;
    }
    written.push_back(path);
  }
  if (ok) {
    ok = CloseDb();
  } else {
    AbortDb();
  }
  if (!ok) DeleteFiles(written);
  if (own) journal.Finish();
  if (!ok) return 0;
  failed.insert(failed.end(), notWritten.begin(), notWritten.end());
  return 1;
}

int MRecordBase::WriteRemarkFiles() {
  std::vector<AnsiString> failed;
  if (!WriteMissingNotes(RemarkDir(), failed)) return 0;
  if (failed.empty()) return 1;
  LastMessage = kMsgNotesNotWritten + NameList(failed);
  return 0;
}

// ---------------------------------------------------------------------------------------
// Backup, restore, delete-all

int MRecordBase::BackupTo(const std::string& folderIn) {
  const std::string folder = files::IncludeTrailingSlash(folderIn);
  if (!files::CopyFile(DbPath, folder + StoreBaseName + ".db")) {
    LastMessage = kMsgCannotCopyDb;
    return 0;
  }
  const std::string target = folder + StoreBaseName + "_f";
  if (!files::DirectoryExists(target) && !files::CreateDir(target)) {
    LastMessage = kMsgCannotMakeNoteDir;
    return 0;
  }
  std::vector<std::string> notes = files::FindFiles(RemarkDir(), "*.rtf");
  if (notes.empty()) {
    LastMessage = kMsgNoNotes;
    return 0;
  }
  bool ok = true;
  for (const std::string& f : notes)
    if (!files::CopyFile(RemarkDir() + f, target + "/" + f)) ok = false;
  if (!ok) {
    LastMessage = kMsgCannotCopyNote;
    return 0;
  }
  if (!files::WriteFile(target + "/" + kBackupMarker, kBackupMarkerText)) {
    LastMessage = kMsgCannotWriteMarker;
    return 0;
  }
  return 1;
}

bool MRecordBase::BackupFinished(const std::string& folder) {
  return files::FileExists(files::IncludeTrailingSlash(folder) + StoreBaseName + "_f/" + kBackupMarker);
}

int MRecordBase::RestoreFrom(const std::string& folderIn) {
  const std::string folder = files::IncludeTrailingSlash(folderIn);
  const std::string srcDb = folder + StoreBaseName + ".db";
  const std::string srcNotes = folder + StoreBaseName + "_f";
  // 1. The backup must be complete and usable before anything of the store is touched.
  if (!files::FileExists(srcDb)) {
    LastMessage = kMsgNoSourceDb;
    return 0;
  }
  {
    MRecordBase probe;
    if (probe.OpenExistingReadOnly(srcDb) != 0 || !probe.IsBaseType(kBaseType)) {
      LastMessage = kMsgBadBackupDb;
      return 0;
    }
  }
  if (!files::DirectoryExists(srcNotes)) {
    LastMessage = kMsgNoSourceNoteDir;
    return 0;
  }
  std::vector<std::string> notes = files::FindFiles(srcNotes, "*.rtf");
  if (notes.empty()) {
    LastMessage = kMsgNoSourceNotes;
    return 0;
  }

  // No other connection may hold the store until the restored one has replaced it.
  TStoreLock lock(DbPath);
  if (lock.Refused(LastMessage)) return 0;

  // 2. Put right what an earlier, interrupted restore left, then build the restored store
  // beside the current one: a staged store file and a staged note folder with what the
  // current folder holds besides its notes (subfolders, other files), the backup's notes
  // and the notes the restored cases are missing. The current notes stay out: they belong
  // to cases the restored store does not have, and one of them could pass for the note of
  // a restored case of the same name.
  const TSidePaths side(AppDir, DbPath);
  FinishInterruptedSwap();
  if (!files::FileExists(side.swapRecord)) {
    // The staged store first: a staged store without its staged folder and without a
    // record is what only an older version's swap leaves (see FinishInterruptedSwap).
    DeleteDbFile(side.stagedDb);
    RemoveTree(side.staging);
    // The folder moved aside by a finished swap; never the only copy of the notes, which
    // FinishInterruptedSwap has put back. What it still holds (a subfolder an older swap
    // did not carry along) joins the note folder and so goes along with this restore.
    if (files::DirectoryExists(side.noteDir) && files::DirectoryExists(side.oldDir))
      MergeTree(side.oldDir, side.noteDir);
  }
  if (files::FileExists(side.swapRecord) || files::DirectoryExists(side.staging) ||
      files::DirectoryExists(side.oldDir) || files::FileExists(side.stagedDb)) {
    LastMessage = kMsgCannotRemoveStale;
    return 0;
  }
  auto fail = [&](const AnsiString& msg) {
    LastMessage = msg;
    DeleteDbFile(side.stagedDb);
    RemoveTree(side.staging);
    return 0;
  };
  if (!files::CreateDir(side.staging)) return fail(kMsgCannotMakeNoteDir);
  if (files::DirectoryExists(side.noteDir)) {
    const std::vector<std::string> current = files::FindFiles(side.noteDir, "*.rtf");
    if (!CopyTree(side.noteDir, side.staging, {current.begin(), current.end()})) return fail(kMsgCannotCopyNote);
  }
  for (const std::string& f : notes)
    if (!files::CopyFile(srcNotes + "/" + f, side.staging + "/" + f)) return fail(kMsgCannotCopyNote);
  if (!files::CopyFile(srcDb, side.stagedDb)) return fail(kMsgCannotCopyDb);
  std::vector<AnsiString> notWritten;
  {
    MRecordBase staged;
    if (staged.OpenBase(side.stagedDb, false) != 0) return fail(staged.LastMessage);
    if (!staged.WriteMissingNotes(side.staging + "/", notWritten)) return fail(staged.LastMessage);
  }

  // 3. Put both in place. The swap record, written before the first rename, lets the next
  // open finish or undo a swap that was cut off; a failed rename undoes the ones before it.
  // The store's rename decides: before it the current pair stays, after it the restored.
  const bool hadNotes = files::DirectoryExists(side.noteDir);
  if (!files::AtomicWriteFile(side.swapRecord, hadNotes ? kSwapRecordText : kSwapRecordNoNotesText))
    return fail(kMsgCannotWriteSwapRecord);
  auto undo = [&] {
    FinishInterruptedSwap();
    if (!files::FileExists(side.swapRecord)) return fail(kMsgCannotRename);
    // The undo did not go through: every piece stays for the next open to complete it.
    LastMessage = kMsgCannotRename;
    return 0;
  };
  if (hadNotes && !files::RenameFile(side.noteDir, side.oldDir)) return undo();
  if (!files::RenameFile(side.staging, side.noteDir)) return undo();
  if (!files::RenameFile(side.stagedDb, DbPath)) return undo();
  if (RemoveTree(side.oldDir)) files::DeleteFile(side.swapRecord);
  if (!notWritten.empty()) LastMessage = kMsgNotesNotWritten + NameList(notWritten);
  return 1;
}

// A restore's swap that was cut off (its record is still there, or see below): undone
// while the staged store file has not replaced the store yet, finished once it has. Each
// step looks at what is on disk, so this can itself be cut off and run again. The folder
// moved aside is removed only while a note folder stands in its place.
void MRecordBase::FinishInterruptedSwap() {
  const TSidePaths side(AppDir, DbPath);
  const bool recorded = files::FileExists(side.swapRecord);
  if (!recorded) {
    // No swap record, yet a folder moved aside: a swap cut off by an older version of the
    // program, which wrote none. With the note folder missing, those are the store's
    // notes. With the staged store file still there but not its staged folder, that
    // folder was renamed into place and the store never replaced: the note folder in
    // place is the backup's and the moved-aside one goes back (undone below). This
    // program never leaves either state without its record.
    if (!files::DirectoryExists(side.noteDir) && files::DirectoryExists(side.oldDir)) {
      files::RenameFile(side.oldDir, side.noteDir);
      return;
    }
    if (!files::DirectoryExists(side.oldDir) || !files::FileExists(side.stagedDb) ||
        files::DirectoryExists(side.staging))
      return;
  }
  if (files::FileExists(side.stagedDb)) {
    // The store is still the current one: the current notes go back.
    if (!files::DirectoryExists(side.staging) && files::DirectoryExists(side.noteDir)) {
      std::string record;
      const bool beganWithoutNotes =
          recorded && files::ReadFile(side.swapRecord, record) && record == kSwapRecordNoNotesText;
      if (!beganWithoutNotes && !files::DirectoryExists(side.oldDir)) {
        // No folder to put back (the moved-aside one is gone, or the record does not
        // belong to these folders): the note folder in place may be the only copy of the
        // notes, so it is not taken for the staged one. It stays, and so does the store.
        if (recorded) files::DeleteFile(side.swapRecord);
        return;
      }
      if (!files::RenameFile(side.noteDir, side.staging)) return;
    }
    // With the staged folder back under its own name, a note folder in place was made
    // after the swap was cut off (a note saved while the moved-aside folder could not go
    // back): the moved-aside notes join it.
    if (files::DirectoryExists(side.noteDir) && files::DirectoryExists(side.oldDir) &&
        !MergeTree(side.oldDir, side.noteDir))
      return;
    if (!files::DirectoryExists(side.noteDir) && files::DirectoryExists(side.oldDir) &&
        !files::RenameFile(side.oldDir, side.noteDir))
      return;
  } else {
    // The restored store is in place: the restored notes go with it.
    if (!files::DirectoryExists(side.noteDir) && files::DirectoryExists(side.staging) &&
        !files::RenameFile(side.staging, side.noteDir))
      return;
    if (!files::DirectoryExists(side.noteDir) || !RemoveTree(side.oldDir)) return;
  }
  if (recorded) files::DeleteFile(side.swapRecord);
}

// A compaction file with no store file beside it is the only copy of the cases: a
// compaction that removed the store before its rename failed (older programs compacted
// so). When it is a store of this program it is put in place; this program's own
// compaction never removes the store, so its leftovers always have one beside them.
void MRecordBase::FinishInterruptedCompaction() {
  const std::string back = TSidePaths(AppDir, DbPath).back;
  // A journal left by the removed store would be played into the copy, and a copy with a
  // journal of its own was cut off while being written.
  if (files::FileExists(DbPath) || files::FileExists(DbPath + "-journal") || !files::FileExists(back) ||
      files::FileExists(back + "-journal"))
    return;
  {
    MRecordBase probe;
    if (probe.OpenExistingReadOnly(back) != 0 || !probe.IsBaseType(kBaseType)) return;
  }
  files::RenameFile(back, DbPath);
}

// The program's store file, dat/LiuRen.db in the program folder: the one whose note folder,
// staging folders and side files these are. Other store files (a backup, an import source,
// an export or compaction target) never get their neighbours cleared.
bool MRecordBase::IsOwnStoreFile() const {
  std::error_code ec1, ec2;
  const auto own = std::filesystem::weakly_canonical(AppDir + "dat/" + StoreBaseName + ".db", ec1);
  const auto mine = std::filesystem::weakly_canonical(DbPath, ec2);
  return !ec1 && !ec2 && own == mine;
}

// What killed runs left beside a store that opened: restore's staging files (unless a
// swap is still to be finished), a compaction file, and notes written for cases whose
// transaction never committed. Nothing the store refers to is touched.
void MRecordBase::ClearLeftovers() {
  const TSidePaths side(AppDir, DbPath);
  if (!files::FileExists(side.swapRecord)) {
    DeleteDbFile(side.stagedDb);
    RemoveTree(side.staging);
    DeleteWriteTemps(side.stagedDb);
    DeleteWriteTemps(side.swapRecord);
  }
  // Compaction renames its file over the store; one left beside it is never the store.
  DeleteDbFile(side.back);
  ClearOrphanNotes();
  // A note write killed before its rename (a save of the comment pane, an import) leaves
  // its new file ".<name>.rtf.XXXXXX" beside the note, which is whole, old or new; such a
  // file is never a note of its own.
  const std::string tail = ".rtf.XXXXXX";
  for (const std::string& f : files::FindFiles(RemarkDir(), ".*"))
    if (f.size() > tail.size() + 1 && f.compare(f.size() - tail.size(), 5, ".rtf.") == 0)
      files::DeleteFile(RemarkDir() + f);
}

void MRecordBase::ClearOrphanNotes() {
  const std::string journal = TSidePaths(AppDir, DbPath).journal;
  std::string data;
  if (!files::FileExists(journal) || !files::ReadFile(journal, data)) return;
  std::set<std::string> used;
  {
    TSqlConn conn;
    TContentValues rows;
    if (!OpenConn(conn, false) || !conn.Query("select remarkFile from case_data;", {}, rows)) return;
    for (auto& row : rows) used.insert(row["remarkFile"]);
  }
  std::size_t start = 0;
  for (std::size_t end; (end = data.find('\0', start)) != std::string::npos; start = end + 1) {
    const std::string name = data.substr(start, end - start);
    // Only names that stand for a file of the note folder (in UTF-8 no byte of a longer
    // character is a "/" or "\").
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) continue;
    if (!used.count(name)) DeleteIfExists(RemarkDir() + name + ".rtf");
  }
  files::DeleteFile(journal);
}

bool MRecordBase::DeleteAllData() {
  TStoreLock lock(DbPath);
  if (lock.Refused(LastMessage)) return false;
  // The store first: when it cannot be removed, its notes stay with it.
  if (!DeleteIfExists(DbPath)) {
    LastMessage = kMsgCannotDeleteDb;
    return false;
  }
  bool ok = true;
  for (const std::string& f : files::FindFiles(RemarkDir(), "*.rtf"))
    if (!files::DeleteFile(RemarkDir() + f)) ok = false;
  if (!ok) LastMessage = kMsgCannotDeleteNotes;
  return ok;
}

// ---------------------------------------------------------------------------------------
// Import, export, compaction

int MRecordBase::ImportBase(const std::string& file, TProgressText* progress) {
  std::error_code ec;
  if (std::filesystem::equivalent(file, DbPath, ec)) {
    LastMessage = kMsgImportSelf;
    return 0;
  }
  MRecordBase src;
  if (src.OpenExistingReadOnly(file) != 0) {
    LastMessage = kMsgCannotOpenImport;
    return 0;
  }
  if (!src.IsBaseType(kBaseType)) {
    LastMessage = kMsgWrongBaseType;
    return 0;
  }
  std::vector<AnsiString> classes;
  if (!GetClassNames(classes)) return 0;  // SQLite's message; the list must not be lost
  int count = 0, seen = 0;
  std::vector<std::string> created;
  std::vector<AnsiString> notImported, notRead;
  TNoteJournal journal(TSidePaths(AppDir, DbPath).journal);
  if (!journal.Start()) {
    LastMessage = kMsgCannotWriteNote;
    return 0;
  }
  if (!src.OpenDb()) {
    journal.Finish();
    LastMessage = kMsgCannotOpenImport;
    return 0;
  }
  if (!OpenDb()) {  // SQLite's message
    src.CloseDb();
    journal.Finish();
    return 0;
  }
  // Every row the source holds, not the ids up to its counter: a file from elsewhere may
  // have cases beyond it, or under the ids 0 and below.
  std::vector<TRowKey> keys;
  int highest = 0;
  if (!src.RowKeysOpened(keys, highest)) {
    src.CloseDb();
    AbortDb();
    journal.Finish();
    LastMessage = kMsgCannotOpenImport;
    return 0;
  }
  // The percentage as against the highest id, never above 100.
  const int n = std::max({src.GetPrimaryId(), highest, static_cast<int>(keys.size())});
  TRecordData rec;
  for (const TRowKey& key : keys) {
    if (src.ReadRowOpened(key.rowid, rec) != 1) {
      notRead.push_back(gbk::FromUtf8(key.idText));
      continue;
    }
    ++seen;
    const int before = PrimaryId;
    // The case, its renamed note and the note file go in together.
    bool ok = InBatch() && Db->Exec("savepoint importcase;") && AddCaseOpened(rec) != -1;
    bool noteWritten = false;
    if (ok) {
      std::string path = RemarkFilePath(rec.remarkFile);
      if (path.empty() || files::FileExists(path)) {
        path = MakeRemarkFileName(rec, rec.remarkFile);
        ok = UpdateCaseOpened(rec.id, rec) == 1;
      }
      if (ok && (!journal.Add(gbk::ToUtf8(rec.remarkFile)) || !WriteNoteFile(path, rec.remarkText))) {
        LastMessage = kMsgCannotWriteNote;
        ok = false;
      }
      if (ok) {
        created.push_back(path);
        noteWritten = true;
      }
    }
    if (ok && Db->Exec("release importcase;")) {
      ++count;
      AddUnique(classes, rec.className);
    } else {
      if (noteWritten) {
        files::DeleteFile(created.back());
        created.pop_back();
      }
      Db->Exec("rollback to importcase;");
      Db->Exec("release importcase;");
      PrimaryId = before;
      notImported.push_back(rec.name);
    }
    Progress(progress, kImportPrefix, count, n);
  }
  src.CloseDb();
  auto failAll = [&] {
    DeleteFiles(created);
    journal.Finish();
    return 0;
  };
  if (count > 0 && !SetClassNamesIn(*Db, classes)) {
    AbortDb();
    return failAll();
  }
  if (!CloseDb()) {
    LastMessage = kMsgCannotAdd;
    return failAll();
  }
  journal.Finish();
  AnsiString missed;
  if (!notImported.empty()) missed = kMsgCasesNotImported + NameList(notImported);
  if (!notRead.empty()) missed += kMsgRowsNotRead + NameList(notRead);
  if (!missed.empty())
    LastMessage = missed;
  else if (seen == 0)
    LastMessage = kMsgNoCasesToImport;
  return count;
}

int MRecordBase::ExportBase(const std::string& file, const std::vector<AnsiString>& categories, bool all,
                            TProgressText* progress) {
  const bool existed = files::FileExists(file);
  MRecordBase dst;
  if (dst.OpenBase(file, false) != 0) {
    LastMessage = dst.LastMessage;
    return 0;
  }
  std::vector<AnsiString> exported;
  const int n = PrimaryId;
  int count = 0;
  bool ownFailed = false;  // the message is then the own store's
  bool ok = dst.OpenDb();
  std::vector<int> ids;
  if (ok && !(OpenDb() && CaseIdsIn(*Db, n, ids))) ok = false, ownFailed = true;
  TRecordData rec;
  for (std::size_t i = 0; i < ids.size() && ok; ++i) {
    const int id = ids[i];
    int got = ReadCaseIn(*Db, id, rec);
    if (got == -1) ok = false, ownFailed = true;
    if (got != 1) continue;
    if (!all && !HasText(categories, rec.className)) continue;
    if (dst.AddCaseOpened(rec) != -1) {
      ++count;
      AddUnique(exported, rec.className);
    }
    Progress(progress, kExportPrefix, count, n);
  }
  CloseDb();
  ok = ok && (count == 0 || dst.SetClassNamesIn(*dst.Db, exported));
  if (ok) {
    ok = dst.CloseDb();
    if (!ok) dst.LastMessage = kMsgCannotAdd;
  } else {
    dst.AbortDb();
  }
  if (!ok) {
    if (!ownFailed) LastMessage = dst.LastMessage;
    if (!existed) files::DeleteFile(file);
    return 0;
  }
  if (count > 0 && progress) progress->SetProgressText(kExportPrefix + "100" + kPercent);
  return count;
}

int MRecordBase::CompactBase(TProgressText* progress) {
  // The compacted copy replaces the store file: only a store that opened, whose counter
  // and whose number of cases could be read, may be replaced. An unreadable file would
  // otherwise give an empty copy that passes every check. The store is read under its
  // lock, held until the copy has replaced it: no other connection can change it
  // meanwhile, nor commit into the file that the rename takes away.
  if (!Ready) {
    LastMessage = kMsgCompactUnreadable;
    return 0;
  }
  TStoreLock lock(DbPath);
  if (lock.Refused(LastMessage)) return 0;
  TSqlConn& own = lock.Conn();
  long long total = -1;
  int stored = -1;
  if (lock.GetState() == TStoreLock::State::Held) {
    TContentValues rows;
    if (own.Query("select count(*) as n from case_data;", {}, rows) && rows.size() == 1)
      total = std::atoll(rows[0]["n"].c_str());
    stored = ReadPrimaryIdIn(own);
  }
  if (total < 0 || stored == -1) {
    LastMessage = kMsgCompactUnreadable;
    return 0;
  }
  if (total == 0) {
    LastMessage = kMsgNothingToCompact;
    return 0;
  }
  const std::string back = TSidePaths(AppDir, DbPath).back;
  // A compaction file left by an earlier attempt would add its cases to this one.
  if (!DeleteDbFile(back)) {
    LastMessage = kMsgCannotRemoveStale;
    return 0;
  }
  int count = 0, read = 0;
  bool ok;
  {
    MRecordBase dst;
    if (dst.OpenBase(back, false) != 0) {
      LastMessage = dst.LastMessage;
      DeleteDbFile(back);
      return 0;
    }
    std::vector<AnsiString> classes;
    const int n = std::max(stored, PrimaryId);
    // Every case must be read: a case that cannot be read would be lost.
    std::vector<int> ids;
    ok = dst.OpenDb() && CaseIdsIn(own, n, ids);
    TRecordData rec;
    for (std::size_t i = 0; i < ids.size() && ok; ++i) {
      const int id = ids[i];
      int got = ReadCaseIn(own, id, rec);
      if (got == -1) ok = false;
      if (got != 1) continue;
      ++read;
      if (dst.AddCaseOpened(rec) != -1) {
        ++count;
        AddUnique(classes, rec.className);
      }
      Progress(progress, kCompactPrefix, count, n);
    }
    ok = ok && read == count && read == total && dst.SetClassNamesIn(*dst.Db, classes) &&
         CopyConvertedMarks(own, *dst.Db);
    if (ok)
      ok = dst.CloseDb();
    else
      dst.AbortDb();
  }
  // The compacted file must hold exactly the cases read, numbered 1 to count.
  if (ok) {
    MRecordBase check;
    ok = check.OpenExistingReadOnly(back) == 0 && check.GetPrimaryId() == count;
    if (ok) {
      TSqlConn conn;
      TContentValues rows;
      ok = conn.Open(back, false, true) &&
           conn.Query("select count(*) as n, ifnull(max(id), 0) as m from case_data;", {}, rows) &&
           rows.size() == 1 && rows[0]["n"] == Fmt("%d", count) && rows[0]["m"] == Fmt("%d", count);
    }
  }
  if (!ok) {
    LastMessage = kMsgCompactIncomplete;
    DeleteDbFile(back);
    return 0;
  }
  if (!files::RenameFile(back, DbPath)) {
    LastMessage = kMsgCannotRename;
    DeleteDbFile(back);
    return 0;
  }
  if (progress) progress->SetProgressText(kCompactPrefix + "100" + kPercent);
  return count;
}

// ---------------------------------------------------------------------------------------
// The previous version's case file

bool MRecordBase::CleanOldCase(TRecordData& rec) {
  AnsiString addr = rec.addrName;
  CleanText(addr, 150);
  std::snprintf(rec.addrName, sizeof rec.addrName, "%s", addr.c_str());
  CleanText(rec.className, 10);
  // A category of removed characters only cannot stand in the category list.
  if (rec.className.empty()) rec.className = kDefaultClass;
  AnsiString name = rec.name;
  bool changed = CleanText(name, 10);
  if (changed) {
    std::snprintf(rec.name, sizeof rec.name, "%s", name.c_str());
    std::string old = RemarkFilePath(rec.remarkFile);
    if (!old.empty() && files::FileExists(old)) files::DeleteFile(old);
    MakeRemarkFileName(rec, rec.remarkFile);
  }
  return changed;
}

// Adds every valid old record, with its note file, in one transaction together with the
// category list and the mark of this old file (its size and checksum), so that the file is
// never converted twice. False (and nothing stored, no note left behind) when a case
// cannot be stored; a note that cannot be written is left for WriteRemarkFiles to report.
// An old note that cannot be read gives its case the default comment, as a missing one
// does, and stays as it is; the case goes into unread with the note's file name.
bool MRecordBase::ConvertRecords(const std::string& oldPath, long long size, const std::string& checksum, int& count,
                                 std::vector<std::string>& created, std::vector<AnsiString>& unread) {
  count = 0;
  MDataBase dat;
  dat.OpenDatFile(AppDir, 0);
  if (dat.GetPath() != oldPath || !dat.OpenRead()) return false;
  TNoteJournal journal(TSidePaths(AppDir, DbPath).journal);
  if (!journal.Start()) {
    LastMessage = kMsgCannotWriteNote;
    return false;
  }
  std::vector<AnsiString> classes;
  const int n = dat.GetRecCount();
  bool ok = OpenDb();
  unsigned char buf[kOldRecordSize];
  for (int i = 0; i < n && ok; ++i) {
    if (!dat.ReadRec(i, buf)) continue;
    TRecordData rec;
    InitRecordData(rec);
    OldRecordToCase(buf, rec);
    const std::string oldNote = RemarkFilePath(rec.remarkFile);
    if (CleanOldCase(rec)) {
      rec.remarkText = kDefaultRemark;
    } else if (!oldNote.empty() && files::FileExists(oldNote)) {
      AnsiString text;
      if (ReadNoteText(oldNote, text)) {
        text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
        rec.remarkText = text;
      } else {
        rec.remarkText = kDefaultRemark;
        unread.push_back(AnsiString(rec.name) + kNoteNameOpen + rec.remarkFile + ".rtf" + kNoteNameClose);
      }
    } else {
      rec.remarkText = kDefaultRemark;
    }
    if (!IsSafeRemarkName(rec.remarkFile)) MakeRemarkFileName(rec, rec.remarkFile);
    for (auto& a : rec.addrExtra) a = -1;
    AddUnique(classes, rec.className);
    if (AddCaseOpened(rec) == -1) {
      ok = false;
      break;
    }
    ++count;
    const std::string note = RemarkFilePath(rec.remarkFile);
    if (!files::FileExists(note) && journal.Add(gbk::ToUtf8(rec.remarkFile)) && WriteNoteFile(note, rec.remarkText))
      created.push_back(note);
  }
  dat.CloseDat();
  if (ok) {
    for (const AnsiString& c : DefaultClasses()) AddUnique(classes, c);
    ok = SetClassNamesIn(*Db, classes);
  }
  if (ok && !(Db->Exec(kCreateConverted) && Db->Exec(kInsertConverted, {static_cast<std::int64_t>(size), checksum}))) {
    SetSqlError(*Db);
    ok = false;
  }
  if (ok)
    ok = CloseDb();
  else
    AbortDb();
  if (!ok) {
    count = 0;
    DeleteFiles(created);
    created.clear();
  }
  journal.Finish();
  return ok;
}

// 1 when the store holds the mark of an old file of this size and checksum, 0 when not,
// -1 when the store cannot be read.
int MRecordBase::ConvertedBefore(long long size, const std::string& checksum) {
  TSqlConn conn;
  TContentValues tables, rows;
  if (!OpenConn(conn, false) || !conn.Query(kSelectTableNamed, {std::string(kConvertedTable)}, tables)) return -1;
  if (tables.empty()) return 0;
  if (!conn.Query(kSelectConverted, {}, rows)) return -1;
  const std::string sizeText = Fmt("%lld", size);
  for (auto& r : rows)
    if (r["size"] == sizeText && r["checksum"] == checksum) return 1;
  return 0;
}

int MRecordBase::ConvertOldBase() {
  const std::string oldPath = AppDir + "dat/" + StoreBaseName + ".dat";
  if (!files::FileExists(oldPath)) return 0;
  std::string data;
  const bool read = files::ReadFile(oldPath, data);
  const long long size = static_cast<long long>(data.size());
  const std::string checksum = Checksum(data);
  const int before = read ? ConvertedBefore(size, checksum) : -1;
  if (before == -1) {
    LastMessage = kMsgConvertFailed;
    return -1;
  }
  if (before == 1) {
    // Converted by an earlier start that could not delete it, or was cut off before the
    // delete: its cases are in the store already.
    if (files::DeleteFile(oldPath)) return 0;
    LastMessage = kMsgConvertedBeforeNotDeleted;
    return -1;
  }
  int count = 0;
  std::vector<std::string> created;
  std::vector<AnsiString> unread;
  if (!ConvertRecords(oldPath, size, checksum, count, created, unread)) {
    // The old file stays, so the next start converts it again from the beginning.
    LastMessage = kMsgConvertFailed;
    return -1;
  }
  std::vector<AnsiString> notWritten;
  const bool notesWalked = count == 0 || WriteMissingNotes(RemarkDir(), notWritten);
  const bool deleted = files::DeleteFile(oldPath);
  if (count > 0) {
    if (!notesWalked)
      LastMessage = gbk::FromUtf8(Fmt(kMsgConvertedUtf8, count)) + kMsgNotesNotChecked;
    else if (notWritten.empty())
      LastMessage = gbk::FromUtf8(Fmt(kMsgConvertedUtf8, count));
    else
      LastMessage = gbk::FromUtf8(Fmt(kMsgConvertedNotesMissingUtf8, count)) + NameList(notWritten);
    if (!unread.empty()) LastMessage += kMsgOldNotesUnread + NameList(unread);
    if (!deleted) LastMessage += kMsgOldFileNotDeleted;
    return 1;
  }
  if (deleted) return 0;
  LastMessage = kMsgOldFileNotDeleted;
  return -1;
}
