// A backup folder whose store file comes from elsewhere, given to the restore (还原案例数据):
// any SQLite file or the file an SQL script makes. The program folder holds a store of one
// case with its note. Checks: the restore returns; when it fails, the store file and the
// note folder are as they were; when it succeeds, the store opens; either way the backup
// is not changed, nothing of the restore's own is left behind and nothing is written
// outside the program folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzStoreFiles.h"
#include "store/NoteFile.h"
#include "store/Recordbase.h"

using namespace fuzzstore;

namespace {

// The store of one case with its note, made fresh for every input.
std::string MakeOwnStore(const WorkDir& w) {
  const std::string store = ResetProgramFolder(w);
  MRecordBase own;
  Check(own.OpenBase(store, false) == 0);
  TRecordData rec;
  InitRecordData(rec);
  std::snprintf(rec.name, sizeof rec.name, "own");
  rec.className = "own";
  rec.remarkFile = "own_note";
  rec.remarkText = "own note";
  Check(own.AddCase(rec) == 1);
  Check(WriteNoteFile(w.prog + "LiuRen_f/own_note.rtf", rec.remarkText));
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WorkDir& w = Work("dbrestorefuzz");
  const std::string store = MakeOwnStore(w);
  const std::string backup = w.root + "backup/";
  std::filesystem::create_directories(backup + "LiuRen_f");
  MakeDbFile(data, size, backup + "LiuRen.db");
  Check(WriteNoteFile(backup + "LiuRen_f/backup_note.rtf", "backup note"));
  const std::string storeBefore = ReadAll(store);
  const auto notesBefore = Snapshot(w.prog + "LiuRen_f");
  const std::string backupBefore = ReadAll(backup + "LiuRen.db");

  MRecordBase own;
  Check(own.OpenBase(store, false) == 0);
  const int result = own.RestoreFrom(backup);
  Check(result == 0 || result == 1);
  if (result == 0) {
    Check(ReadAll(store) == storeBefore);
    Check(Snapshot(w.prog + "LiuRen_f") == notesBefore);
  } else {
    MRecordBase restored;
    Check(restored.OpenBase(store, false) == 0);
  }
  Check(ReadAll(backup + "LiuRen.db") == backupBefore);

  Check(OnlyEntries(w.root, {"prog", "backup"}));
  Check(OnlyEntries(w.prog, {"dat", "LiuRen_f"}));
  Check(OnlyEntries(w.prog + "dat", {"LiuRen.db", "LiuRen.db-journal", "LiuRen.db-wal", "LiuRen.db-shm"}));
  Check(OnlyEntries(backup, {"LiuRen.db", "LiuRen.db-journal", "LiuRen.db-wal", "LiuRen.db-shm", "LiuRen_f"}));
  return 0;
}
