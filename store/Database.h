#pragma once
// The previous version's case file "dat/LiuRen.dat": fixed 200-byte records without a
// header, read only to convert them into the store. Numbers are little-endian, texts GBK
// ending at a NUL or at the end of their field.
#include <cstdint>
#include <string>

#include "chart/RecordData.h"

constexpr int kOldRecordSize = 200;

class MDataBase {
 public:
  MDataBase() = default;
  virtual ~MDataBase() = default;

  // Dir := dir; Path := dir + "dat/" + the base name of index + ".dat"; creates an empty
  // file there when none exists.
  void OpenDatFile(const std::string& dir, std::uint8_t index);
  int GetRecCount() const;  // whole records in the file
  // Reads the whole file; false when it cannot be read (RecCount is then 0).
  bool OpenRead();
  // Copies record i into buffer; true when it is a valid record (status byte 0).
  bool ReadRec(int i, unsigned char* buffer) const;
  void CloseDat();

  const std::string& GetPath() const { return Path; }

  // For reading records held in memory (the fuzzer and tests).
  void AttachData(std::string data);

 private:
  std::string Dir;
  std::string Path;
  std::string Data;  // the file's bytes between OpenRead and CloseDat
  int RecCount = 0;
};

// Fills the fields an old record carries into rec (after InitRecordData): name, category,
// moment, flags, place indices and coordinates, question, place text, note base name,
// noble rule, divination hour and birth year.
void OldRecordToCase(const unsigned char* buffer, TRecordData& rec);
