#pragma once
// The case record: everything the user enters for one chart, with the stored case's id,
// category, comment and note file name. The main window fills it, the store maps it to
// a table row, the chart engine reads it.
#include <cstdint>
#include <string>

#include "calendar/DateTimeRec.h"

// The plain part, copied as one block. Texts are GBK, NUL-terminated.
struct TRecordPlain {
  std::uint8_t panStyle;   // 0 = square plate, 1 = row plate; not stored
  char name[21];
  DateTimeRec date;        // entered moment, Beijing time; lunar numbers when lunar = 1
  std::uint8_t male;
  std::uint8_t lunar;
  std::uint8_t leap;
  std::int16_t prov;
  std::int16_t city;
  float lon;               // east longitude, degrees
  float lat;               // latitude, degrees
  char event[201];
  std::uint8_t guiStyle;   // 0 by the hour, 1 day noble, 2 night noble
  std::uint8_t zhanShi;    // 0 the hour of the moment, 1..12 = 子..亥
  std::int16_t birthYear;
  std::uint8_t keStyle;    // 0 by the moment, 1 day/hour/general, 2 day/branch over stem/general
  std::uint8_t ri1;
  std::uint8_t shi1;
  std::uint8_t yueJiang1;
  std::uint8_t ri2;
  std::uint8_t ganShen2;
  std::uint8_t yueJiang2;
  char addrName[303];
};

class TRecordData : public TRecordPlain {
 public:
  std::int32_t id;
  std::string className;
  std::string remarkText;
  std::string remarkFile;
  std::int32_t addrExtra[5];

  TRecordData();  // the reset values of InitRecordData
};

void InitRecordData(TRecordData& rec);
void CopyRecordData(TRecordData& dst, const TRecordData& src);
