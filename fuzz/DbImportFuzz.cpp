// A store file brought from elsewhere, given to the import (添加db文件): any SQLite file or
// the file an SQL script makes (wrong schemas and types, NULLs, blobs, long texts, missing
// tables). Checks: the import returns, never changes the file it reads, leaves the own
// store openable with exactly the cases it reports, and writes nothing outside the
// program folder.
#include <cstddef>
#include <cstdint>

#include "FuzzStoreFiles.h"
#include "store/Recordbase.h"

using namespace fuzzstore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WorkDir& w = Work("dbimportfuzz");
  const std::string store = ResetProgramFolder(w);
  const std::string source = w.root + "source.db";
  MakeDbFile(data, size, source);
  const std::string before = ReadAll(source);

  MRecordBase own;
  Check(own.OpenBase(store, false) == 0);
  const int count = own.ImportBase(source, nullptr);
  Check(count >= 0);
  Check(ReadAll(source) == before);

  MRecordBase again;
  Check(again.OpenBase(store, false) == 0);
  int stored = 0;
  Check(again.OpenDb());
  TRecordData rec;
  for (int id = 1; id <= again.GetPrimaryId(); ++id)
    if (again.GetCaseOpened(id, rec)) ++stored;
  Check(again.CloseDb());
  Check(stored == count);

  Check(OnlyEntries(w.root, {"prog", "source.db", "source.db-journal", "source.db-wal", "source.db-shm"}));
  Check(OnlyEntries(w.prog, {"dat", "LiuRen_f"}));
  return 0;
}
