// The previous version's case file on disk, as the start-up conversion finds it: the input
// is dat/LiuRen.dat, read through the file path (OpenDatFile, GetRecCount, OpenRead,
// ReadRec) and converted by OpenBase with the conversion on; the note folder holds two
// notes the records may name ("a" and "b"). Checks: the reader counts whole records, the
// conversion returns, the old file is gone unless the conversion failed (then it is kept
// unchanged), the store opens with a note file for every case, and nothing is written
// outside the program folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzStoreFiles.h"
#include "store/Database.h"
#include "store/NoteFile.h"
#include "store/Recordbase.h"

using namespace fuzzstore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WorkDir& w = Work("oldcasefilefuzz");
  const std::string store = ResetProgramFolder(w);
  const std::string old = w.prog + "dat/LiuRen.dat";
  Check(WriteNoteFile(w.prog + "LiuRen_f/a.rtf", "note a 'quoted'"));
  Check(WriteNoteFile(w.prog + "LiuRen_f/b.rtf", "note b\r\nsecond line"));
  WriteAll(old, data, size);

  MDataBase dat;
  dat.OpenDatFile(w.prog, static_cast<std::uint8_t>(size));
  Check(dat.GetPath() == old);
  Check(dat.GetRecCount() == static_cast<int>(size / kOldRecordSize));
  Check(dat.OpenRead());
  unsigned char buf[kOldRecordSize];
  Check(!dat.ReadRec(-1, buf) && !dat.ReadRec(dat.GetRecCount(), buf));
  for (int i = 0; i < dat.GetRecCount(); ++i) Check(dat.ReadRec(i, buf) == (data[i * kOldRecordSize + 4] == 0));
  dat.CloseDat();

  MRecordBase base;
  const int result = base.OpenBase(store, true);
  Check(result >= -1 && result <= 1);
  if (result == -1)
    Check(ReadAll(old) == std::string(reinterpret_cast<const char*>(data), size));
  else
    Check(!files::FileExists(old));

  MRecordBase again;
  Check(again.OpenBase(store, false) == 0);
  TRecordData rec;
  for (int id = 1; id <= again.GetPrimaryId(); ++id)
    if (again.GetCase(id, rec)) Check(files::FileExists(again.RemarkFilePath(rec.remarkFile)));

  Check(OnlyEntries(w.root, {"prog"}));
  Check(OnlyEntries(w.prog, {"dat", "LiuRen_f"}));
  Check(OnlyEntries(w.prog + "dat", {"LiuRen.db", "LiuRen.db-journal", "LiuRen.dat"}));
  return 0;
}
