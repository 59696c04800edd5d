/*
 * Loads a file of fixed-size records into memory and decodes single records into the case
 * structure. OpenDatFile sets the path that GetRecCount and OpenRead use; OpenRead or AttachData
 * fills the buffer that ReadRec copies from until CloseDat. OldRecordToCase then works on such a
 * copy alone.
 */
#include "store/Database.h"

#include <cstring>

#include "platform/Files.h"

namespace {

const char* const kBaseNames[] = {"LiuRen"};

// The cast restores the sign: bytes FE FF give -2.
std::int16_t I16(const unsigned char* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

float F32(const unsigned char* p) {
  std::uint32_t u = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                    (std::uint32_t(p[3]) << 24);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

std::string FieldText(const unsigned char* p, std::size_t size) {
  std::size_t n = 0;
  while (n < size && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

void CopyField(char* dst, std::size_t dstSize, const unsigned char* p, std::size_t size) {
  // One byte is kept for the closing NUL: a 52-byte field copied into a 20-byte array keeps at
  // most 19 bytes.
  std::string t = FieldText(p, size < dstSize ? size : dstSize - 1);
  std::memcpy(dst, t.data(), t.size());
  dst[t.size()] = 0;
}

}  // namespace

void MDataBase::OpenDatFile(const std::string& dir, std::uint8_t index) {
  Dir = dir;
  Path = dir + "dat/" + kBaseNames[index < 1 ? index : 0] + ".dat";
  if (!files::FileExists(Path)) files::WriteFile(Path, std::string());
}

int MDataBase::GetRecCount() const {
  long long size = files::FileSize(Path);
  // An incomplete record at the end is not counted: 450 bytes make 2 records.
  return size < 0 ? 0 : static_cast<int>(size / kOldRecordSize);
}

bool MDataBase::OpenRead() {
  RecCount = 0;
  if (!files::ReadFile(Path, Data)) return false;
  RecCount = static_cast<int>(Data.size() / kOldRecordSize);
  return true;
}

void MDataBase::AttachData(std::string data) {
  Data = std::move(data);
  RecCount = static_cast<int>(Data.size() / kOldRecordSize);
}

bool MDataBase::ReadRec(int i, unsigned char* buffer) const {
  if (i < 0 || i >= RecCount) return false;
  // buffer must hold kOldRecordSize bytes. It is filled even when the status byte makes the result
  // false, but stays untouched for an index out of range.
  std::memcpy(buffer, Data.data() + static_cast<std::size_t>(i) * kOldRecordSize, kOldRecordSize);
  return buffer[4] == 0;
}

void MDataBase::CloseDat() {
  Data.clear();
  RecCount = 0;
}

void OldRecordToCase(const unsigned char* b, TRecordData& rec) {
  CopyField(rec.name, sizeof rec.name, b + 5, 11);
  rec.className = FieldText(b + 16, 14);
  rec.date.year = I16(b + 30);
  rec.date.month = I16(b + 32);
  rec.date.day = I16(b + 34);
  rec.date.hour = I16(b + 36);
  rec.date.minute = I16(b + 38);
  rec.lunar = b[40];
  rec.leap = b[41];
  rec.male = b[42];
  rec.prov = I16(b + 44);
  rec.city = I16(b + 46);
  rec.lon = F32(b + 52);
  rec.lat = F32(b + 56);
  CopyField(rec.event, sizeof rec.event, b + 60, 52);
  CopyField(rec.addrName, sizeof rec.addrName, b + 112, 51);
  rec.remarkFile = FieldText(b + 163, 30);
  rec.guiStyle = b[193];
  rec.zhanShi = b[194];
  rec.birthYear = I16(b + 196);
  // From here on nothing is read from the record. The id stays 0 until AddCaseIn assigns the next
  // free one.
  rec.keStyle = 0;
  rec.ri1 = rec.shi1 = rec.yueJiang1 = rec.ri2 = rec.ganShen2 = rec.yueJiang2 = 0;
  rec.id = 0;
}
