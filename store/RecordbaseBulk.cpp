// Note files and the operations on the store as a whole: writing missing notes, backup,
// restore, delete-all, import, export, compaction, and the conversion of the previous
// version's case file.
//
// Each operation that rewrites the store either completes or leaves the store file and
// the note folder as they were: new content is built beside them (in a transaction, a
// side file or a staging folder), checked, and then put in place by a rename.
#include <algorithm>
#include <cstdio>
#include <filesystem>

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
const AnsiString kMsgCannotReadNote = gbk::FromUtf8("无法读取评语文件！");
const AnsiString kMsgCannotWriteMarker = gbk::FromUtf8("无法写入备份标记文件！");
const AnsiString kMsgCannotDeleteDb = gbk::FromUtf8("无法删除数据库文件！");
const AnsiString kMsgCannotDeleteNotes = gbk::FromUtf8("无法删除评语文件！");
const AnsiString kMsgBadBackupDb = gbk::FromUtf8("备份的db文件无法打开，或者不是本软件的数据库！");
const AnsiString kMsgImportSelf = gbk::FromUtf8("不能导入正在使用的数据库文件！");
const AnsiString kMsgCannotRemoveStale = gbk::FromUtf8("无法删除上次留下的临时文件！");
const AnsiString kMsgCompactIncomplete = gbk::FromUtf8("整理出的案例不完整，原数据库没有改动！");
const AnsiString kMsgConvertFailed = gbk::FromUtf8("旧版数据库转换失败，旧版数据文件已保留！");

const AnsiString kBaseType = "LiuRenData";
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

// Removes a folder the store made for itself (staging) with the files in it.
void RemoveOwnDir(const std::string& dir) {
  if (!files::DirectoryExists(dir)) return;
  for (const std::string& f : files::FindFiles(dir, "*")) files::DeleteFile(files::IncludeTrailingSlash(dir) + f);
  files::RemoveDir(dir);
}

bool DeleteIfExists(const std::string& path) { return !files::FileExists(path) || files::DeleteFile(path); }

void DeleteFiles(const std::vector<std::string>& paths) {
  for (const std::string& p : paths) files::DeleteFile(p);
}

std::string NotePathIn(const std::string& noteDir, const AnsiString& base) {
  if (!MRecordBase::IsSafeRemarkName(base)) return std::string();
  return noteDir + gbk::ToUtf8(base) + ".rtf";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Note files

// Writes the note of every case in noteDir that has none; a case whose base name cannot
// stand for a file there first gets a free one. Either every missing note is written and
// the renames are stored, or nothing: the notes written are removed again.
int MRecordBase::WriteMissingNotes(const std::string& noteDir, std::vector<std::string>* created) {
  int n = ReadPrimaryId();
  if (n == -1) return 0;
  std::vector<std::string> written;
  bool ok = true;
  ok = OpenDb();
  TRecordData rec;
  for (int id = 1; id <= n && ok; ++id) {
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
    if (!WriteNoteFile(path, rec.remarkText)) {
      LastMessage = kMsgCannotWriteNote;
      ok = false;
      break;
    }
    written.push_back(path);
  }
  if (ok) {
    ok = CloseDb();
  } else {
    AbortDb();
  }
  if (!ok) {
    DeleteFiles(written);
    return 0;
  }
  if (created) created->insert(created->end(), written.begin(), written.end());
  return 1;
}

int MRecordBase::WriteRemarkFiles() { return WriteMissingNotes(RemarkDir(), nullptr); }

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
  if (!files::WriteFile(target + "/save.txt", "save\r\n")) {
    LastMessage = kMsgCannotWriteMarker;
    return 0;
  }
  return 1;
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

  // 2. Build the restored store beside the current one: a staged store file and a staged
  // note folder with the backup's notes, the other files of the current note folder and
  // the notes the restored cases are missing.
  const std::string noteDir = AppDir + StoreBaseName + "_f";
  const std::string staging = AppDir + StoreBaseName + "_f_restore";
  const std::string oldDir = AppDir + StoreBaseName + "_f_old";
  const std::string stagedDb = files::IncludeTrailingSlash(files::ExtractFilePath(DbPath)) + StoreBaseName + "_restore.db";
  RemoveOwnDir(staging);
  RemoveOwnDir(oldDir);
  if (files::DirectoryExists(staging) || files::DirectoryExists(oldDir) || !DeleteIfExists(stagedDb)) {
    LastMessage = kMsgCannotRemoveStale;
    return 0;
  }
  auto fail = [&](const AnsiString& msg) {
    LastMessage = msg;
    RemoveOwnDir(staging);
    DeleteIfExists(stagedDb);
    return 0;
  };
  if (!files::CreateDir(staging)) return fail(kMsgCannotMakeNoteDir);
  // The backup's notes go over the current folder's files; every other file stays.
  if (files::DirectoryExists(noteDir)) {
    for (const std::string& f : files::FindFiles(noteDir, "*"))
      if (!files::CopyFile(noteDir + "/" + f, staging + "/" + f)) return fail(kMsgCannotCopyNote);
  }
  for (const std::string& f : notes)
    if (!files::CopyFile(srcNotes + "/" + f, staging + "/" + f)) return fail(kMsgCannotCopyNote);
  if (!files::CopyFile(srcDb, stagedDb)) return fail(kMsgCannotCopyDb);
  {
    MRecordBase staged;
    if (staged.OpenBase(stagedDb, false) != 0) return fail(staged.LastMessage);
    if (!staged.WriteMissingNotes(staging + "/", nullptr)) return fail(staged.LastMessage);
  }

  // 3. Put both in place; a failed rename undoes the ones before it.
  const bool hadNotes = files::DirectoryExists(noteDir);
  if (hadNotes && !files::RenameFile(noteDir, oldDir)) return fail(kMsgCannotRename);
  if (!files::RenameFile(staging, noteDir)) {
    if (hadNotes) files::RenameFile(oldDir, noteDir);
    return fail(kMsgCannotRename);
  }
  if (!files::RenameFile(stagedDb, DbPath)) {
    files::RenameFile(noteDir, staging);
    if (hadNotes) files::RenameFile(oldDir, noteDir);
    return fail(kMsgCannotRename);
  }
  RemoveOwnDir(oldDir);
  return 1;
}

bool MRecordBase::DeleteAllData() {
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
  const int n = src.GetPrimaryId();
  int count = 0;
  std::vector<std::string> created;
  if (!src.OpenDb()) {
    LastMessage = kMsgCannotOpenImport;
    return 0;
  }
  if (!OpenDb()) {  // SQLite's message
    src.CloseDb();
    return 0;
  }
  TRecordData rec;
  for (int i = 1; i <= n; ++i) {
    if (!src.GetCaseOpened(i, rec)) continue;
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
      if (ok && !WriteNoteFile(path, rec.remarkText)) {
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
    }
    Progress(progress, kImportPrefix, count, n);
  }
  src.CloseDb();
  if (count > 0 && !SetClassNamesIn(*Db, classes)) {
    AbortDb();
    DeleteFiles(created);
    return 0;
  }
  if (!CloseDb()) {
    LastMessage = kMsgCannotAdd;
    DeleteFiles(created);
    return 0;
  }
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
  if (ok && !OpenDb()) ok = false, ownFailed = true;
  TRecordData rec;
  for (int id = 1; id <= n && ok; ++id) {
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
  const std::string back = files::IncludeTrailingSlash(files::ExtractFilePath(DbPath)) + StoreBaseName + "_back.db";
  // A compaction file left by an earlier attempt would add its cases to this one.
  if (!DeleteIfExists(back)) {
    LastMessage = kMsgCannotRemoveStale;
    return 0;
  }
  int count = 0, read = 0;
  bool ok;
  {
    MRecordBase dst;
    if (dst.OpenBase(back, false) != 0) {
      LastMessage = dst.LastMessage;
      DeleteIfExists(back);
      return 0;
    }
    std::vector<AnsiString> classes;
    const int n = PrimaryId;
    // Every case must be read: a case that cannot be read would be lost.
    ok = dst.OpenDb() && OpenDb();
    TRecordData rec;
    for (int id = 1; id <= n && ok; ++id) {
      int got = ReadCaseIn(*Db, id, rec);
      if (got == -1) ok = false;
      if (got != 1) continue;
      ++read;
      if (dst.AddCaseOpened(rec) != -1) {
        ++count;
        AddUnique(classes, rec.className);
      }
      Progress(progress, kCompactPrefix, count, n);
    }
    CloseDb();
    ok = ok && read == count && dst.SetClassNamesIn(*dst.Db, classes);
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
    DeleteIfExists(back);
    return 0;
  }
  if (!files::RenameFile(back, DbPath)) {
    LastMessage = kMsgCannotRename;
    DeleteIfExists(back);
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
// category list. False (and nothing stored, no note left behind) when any step fails.
bool MRecordBase::ConvertRecords(const std::string& oldPath, int& count, std::vector<std::string>& created) {
  count = 0;
  MDataBase dat;
  dat.OpenDatFile(AppDir, 0);
  if (dat.GetPath() != oldPath || !dat.OpenRead()) return false;
  std::vector<AnsiString> classes;
  const int n = dat.GetRecCount();
  bool ok = true;
  OpenDb();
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
      if (!ReadNoteText(oldNote, text)) {
        LastMessage = kMsgCannotReadNote;
        ok = false;
        break;
      }
      text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
      rec.remarkText = text;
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
    if (!files::FileExists(note)) {
      if (!WriteNoteFile(note, rec.remarkText)) {
        LastMessage = kMsgCannotWriteNote;
        ok = false;
        break;
      }
      created.push_back(note);
    }
  }
  dat.CloseDat();
  if (ok) {
    for (const AnsiString& c : DefaultClasses()) AddUnique(classes, c);
    ok = SetClassNamesIn(*Db, classes);
  }
  if (ok)
    ok = CloseDb();
  else
    AbortDb();
  if (!ok) count = 0;
  return ok;
}

int MRecordBase::ConvertOldBase() {
  const std::string oldPath = AppDir + "dat/" + StoreBaseName + ".dat";
  if (!files::FileExists(oldPath)) return 0;
  int count = 0;
  std::vector<std::string> created;
  if (!ConvertRecords(oldPath, count, created)) {
    // The old file stays, so the next start converts it again from the beginning.
    DeleteFiles(created);
    LastMessage = kMsgConvertFailed;
    return -1;
  }
  if (count > 0) WriteRemarkFiles();
  files::DeleteFile(oldPath);
  if (count > 0) {
    LastMessage = gbk::FromUtf8(Fmt(kMsgConvertedUtf8, count));
    return 1;
  }
  return 0;
}
