#pragma once
// The case store: every case in one SQLite file (tables case_data and case_extra), each
// comment also in an RTF note file in the note folder, plus the bulk operations (backup,
// restore, delete-all, import, export, compaction), the two searches and the conversion
// of the previous version's case file. The window shows the messages this object leaves
// in LastMessage; it never talks to the user itself.
//
// Paths handed to and returned by the store are file-system paths (UTF-8 on Linux); the
// texts of a case are GBK and go into SQLite as UTF-8. Values reach SQL only as bound
// parameters. A batch (OpenDb .. CloseDb) runs in one transaction.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chart/RecordData.h"
#include "platform/Gbk.h"

// Joins the parts of a list-valued column and the items of the category list.
extern const AnsiString ValueSeparator;  // " "
// Base name of the store file, the note folder, the backup copy and the compaction file.
extern const AnsiString StoreBaseName;   // "LiuRen"

// One query result row: column name -> value text, both UTF-8 as SQLite returns them
// (NULL reads as the empty text).
using TMapValue = std::map<std::string, std::string>;
using TContentValues = std::vector<TMapValue>;

// Where the long walks report their progress (the main window's comment pane): each call
// replaces the whole text.
class TProgressText {
 public:
  virtual ~TProgressText() = default;
  virtual void SetProgressText(const AnsiString& gbkText) = 0;
};

// Conditions of the condition search; the search dialog fills it.
struct SearchCriteria {
  char Name[21] = {};
  char Category[21] = {};
  char Question[201] = {};
  char Remark[41] = {};
  unsigned char Male = 0;
  short YearFrom = 0;
  short YearTo = 0;
  short Province = -1;          // -1: any
  unsigned char NameMode = 0;   // 0 off, 1 contains, 2 equals ignoring case
  unsigned char CategoryMode = 0;
  unsigned char QuestionOn = 0;
  unsigned char RemarkOn = 0;
  unsigned char SexOn = 0;
  unsigned char YearOn = 0;
};

class TSqlConn;

class MRecordBase {
 public:
  MRecordBase();
  ~MRecordBase();
  MRecordBase(const MRecordBase&) = delete;
  MRecordBase& operator=(const MRecordBase&) = delete;

  // Binds the object to a store file, creating the file, its tables and the default
  // case_extra row when missing, and reads the id counter. 0 ready, -1 failure; with
  // convertOld the result of ConvertOldBase (1 converted, 0 nothing to convert, -1 the old
  // file could not be dealt with: message in LastMessage, the store itself is ready).
  // Opening the program's own store file first puts right what an interrupted restore,
  // import, compaction or conversion left behind. A counter below the highest case id is
  // raised to that id.
  int OpenBase(const std::string& path, bool convertOld);
  bool TableExists(const AnsiString& name);
  bool CreateDataTable();
  bool CreateExtraTable();
  int ReadPrimaryId();  // the stored counter, or -1
  int GetPrimaryId() const { return PrimaryId; }
  bool IsBaseType(const AnsiString& type);

  // A batch: one connection and one transaction for many Opened calls. OpenDb reports
  // whether the file opened; CloseDb commits and reports whether the commit went through.
  bool OpenDb();
  bool CloseDb();

  // Row mapping. CaseToValues gives the 18 column values in column order (texts GBK);
  // RowToValues the 18 texts of a row (UTF-8, empty for a missing column); ValuesToCase
  // reads such a list into a record.
  void CaseToValues(const TRecordData& rec, std::vector<AnsiString>& values) const;
  void RowToValues(const TMapValue& row, std::vector<std::string>& values) const;
  void ValuesToCase(const std::vector<std::string>& values, TRecordData& rec) const;
  static void SplitText(const AnsiString& text, std::vector<AnsiString>& list);

  int AddCase(TRecordData& rec);  // the new id, or -1
  int AddCaseOpened(TRecordData& rec);
  int UpdateCase(int id, const TRecordData& rec);  // 1, or 0
  int UpdateCaseOpened(int id, const TRecordData& rec);
  int DeleteCase(int id);  // 1, or 0
  int DeleteCaseOpened(int id);
  bool GetCase(int id, TRecordData& rec);
  bool GetCaseOpened(int id, TRecordData& rec);
  bool GetClassNames(std::vector<AnsiString>& names);

  // Walks over many cases, inside a batch. Each reads only the columns it is given (bit c
  // for the column of place c in case_data; the id is always read); the record's other
  // fields come out as an empty column leaves them.
  using TCaseColumns = std::uint32_t;
  // id, name, sex, className, dateY, dateNum, dateStyle, event: what a tree node shows.
  static constexpr TCaseColumns kTreeColumns = 1u << 0 | 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 5 |
                                               1u << 6 | 1u << 13;
  // Gets the id and the case; false ends the walk.
  using TCaseVisitor = std::function<bool(int id, const TRecordData& rec)>;
  // The cases of ids in the list's order, read with a few large statements; an id without
  // a case is skipped. False when a statement failed (LastMessage holds SQLite's text).
  bool ReadCasesOpened(const std::vector<int>& ids, TCaseColumns columns, const TCaseVisitor& fn);
  // Every case with an id from 1 to PrimaryId, ascending.
  bool ReadAllCasesOpened(TCaseColumns columns, const TCaseVisitor& fn);
  // The ids from 1 to PrimaryId that hold a row, ascending, read with one statement; every
  // walk over the cases visits these. The counter itself may lie far beyond the highest
  // case (a store from elsewhere), and a walk over every number up to it would run for
  // hours. CaseIdsOpened reads inside the open batch, GetCaseIds with a connection of its
  // own. False when the statement failed (ids empty, LastMessage holds SQLite's text).
  bool CaseIdsOpened(std::vector<int>& ids);
  bool GetCaseIds(std::vector<int>& ids);
  // Every row of case_data inside the open batch, whatever its id, in id order: the walk of
  // an import, which takes every case a file holds. idText is the id as stored ("NULL" for
  // none), to name a row that cannot be read; highest is the highest id from 1 to the
  // largest 32-bit id (0 when none). False when the statement failed (LastMessage holds
  // SQLite's text).
  struct TRowKey {
    std::int64_t rowid;
    std::string idText;
  };
  bool RowKeysOpened(std::vector<TRowKey>& keys, int& highest);
  int ReadRowOpened(std::int64_t rowid, TRecordData& rec);  // 1 read, 0 no such row, -1 failure
  int SetClassNames(const std::vector<AnsiString>& names);

  // Note files and bulk operations. None may run while a batch is open.
  // 1 when every missing note was written; 0 when the store cannot be read or some notes
  // could not be written (LastMessage names those cases; the others are written).
  int WriteRemarkFiles();
  // Restore, delete-all and compaction first lock the store file against every other
  // connection and refuse, changing nothing, while another one uses it.
  int BackupTo(const std::string& folder);    // folder ends in "/"; 1, or 0
  int RestoreFrom(const std::string& folder);  // 1, or 0
  bool DeleteAllData();
  // The backup in folder went through to its end: its note folder holds the marker file
  // that a backup writes last.
  static bool BackupFinished(const std::string& folder);
  int ImportBase(const std::string& file, TProgressText* progress);
  int ExportBase(const std::string& file, const std::vector<AnsiString>& categories, bool all,
                 TProgressText* progress);
  int CompactBase(TProgressText* progress);

  // Searches: ids of the hits, ascending.
  void SearchCases(const SearchCriteria& criteria, std::vector<int>& ids);
  void CaseToSearchText(const TRecordData& rec, std::vector<AnsiString>& texts) const;
  void FuzzySearch(const std::vector<AnsiString>& keywords, std::vector<int>& ids);
  // The tests of the two searches on one case, and the columns each test reads.
  static bool MeetsCriteria(const SearchCriteria& criteria, const TRecordData& rec);
  static TCaseColumns CriteriaColumns(const SearchCriteria& criteria);
  bool HasKeywords(const std::vector<AnsiString>& keywords, const TRecordData& rec) const;
  // id, name, className, dateY, dateNum, addrName, remarkText: the eight search texts.
  static constexpr TCaseColumns kKeywordColumns = 1u << 0 | 1u << 1 | 1u << 3 | 1u << 4 | 1u << 5 | 1u << 8 |
                                                  1u << 17;

  // The previous version's case file.
  int ConvertOldBase();
  bool CleanOldCase(TRecordData& rec);

  // Writes the free note base name into base and returns the note file's full path.
  std::string MakeRemarkFileName(const TRecordData& rec, AnsiString& base) const;
  // Full path of the note file of a base name; empty when the name is not safe to use.
  std::string RemarkFilePath(const AnsiString& base) const;
  std::string RemarkDir() const;  // the note folder, with trailing "/"
  // A base name that can stand for a file of its own in the note folder: not blank, no NUL,
  // no "/" or "\" (so no absolute path), and not "." or "..". Dots inside are fine.
  static bool IsSafeRemarkName(const AnsiString& base);

  const std::string& GetDbPath() const { return DbPath; }
  const std::string& GetAppDir() const { return AppDir; }

  // Text of the last failure, or the conversion's count message; after an import or a
  // restore that went through, the cases whose notes or rows did not go in (else unchanged).
  AnsiString LastMessage;

 private:
  friend class TStoreWalk;
  bool OpenConn(TSqlConn& conn, bool create);
  int OpenExistingReadOnly(const std::string& path);
  bool AddCaseIn(TSqlConn& conn, TRecordData& rec);
  bool UpdateCaseIn(TSqlConn& conn, int id, const TRecordData& rec);
  bool GetCaseIn(TSqlConn& conn, int id, TRecordData& rec);
  int ReadPrimaryIdIn(TSqlConn& conn);
  int ReadCaseIn(TSqlConn& conn, int id, TRecordData& rec);  // 1 read, 0 no such row, -1 failure
  int ReadRowIn(TSqlConn& conn, const char* sql, std::int64_t key, TRecordData& rec);
  int RaiseCounterToCases(int counter);  // the counter to use
  // The ids from 1 to upTo that hold a row, ascending (see CaseIdsOpened).
  bool CaseIdsIn(TSqlConn& conn, int upTo, std::vector<int>& ids);
  bool ReadCasesById(const std::vector<int>& ids, const TCaseVisitor& fn);
  bool SetClassNamesIn(TSqlConn& conn, const std::vector<AnsiString>& names);
  void AbortDb();  // rolls the open batch back and closes it
  // The batch's transaction is still open. A write outside it would commit on its own.
  bool InBatch() const;
  void SetSqlError(TSqlConn& conn);
  int WriteMissingNotes(const std::string& noteDir, std::vector<AnsiString>& failed);
  // The old file is known by its size and checksum.
  bool ConvertRecords(const std::string& oldPath, long long size, const std::string& checksum, int& count,
                      std::vector<std::string>& created, std::vector<AnsiString>& unread);
  int ConvertedBefore(long long size, const std::string& checksum);  // 1 yes, 0 no, -1 cannot tell
  bool IsOwnStoreFile() const;
  void FinishInterruptedSwap();
  void FinishInterruptedCompaction();
  void ClearLeftovers();
  void ClearOrphanNotes();

  std::string AppDir;
  std::string DbPath;
  int PrimaryId = 0;
  int BatchStartId = 0;  // PrimaryId when the batch began, restored by a rollback
  bool ReadOnly = false;
  bool Ready = false;  // the file opened and its id counter was read
  std::unique_ptr<TSqlConn> Db;
};

// Removes the double quote, * < > ? \ / | : ' and the value separator (each only where it
// stands as a character of its own), turns an empty text into "甲" and cuts the text to
// max characters (0: no limit). True when anything changed.
bool CleanText(AnsiString& text, int max);
// Letters a..z equal to A..Z; a double-byte character compares whole.
bool SameTextAnsi(const AnsiString& a, const AnsiString& b);
