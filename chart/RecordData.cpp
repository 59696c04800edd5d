/*
 * Gives a case record its defaults and copies one record to another, the constructor using the
 * same defaults.
 */
#include "chart/RecordData.h"

#include <cstring>

#include "platform/Gbk.h"

TRecordData::TRecordData() { InitRecordData(*this); }

void InitRecordData(TRecordData& rec) {
  // Only the plain base is cleared as bytes; a memset over the strings would destroy their inner
  // state.
  std::memset(static_cast<TRecordPlain*>(&rec), 0, sizeof(TRecordPlain));
  rec.id = 0;
  rec.className = gbk::FromUtf8("临时保存");
  rec.remarkText = gbk::FromUtf8("自己的评语");
  rec.remarkFile = "n";
  for (auto& a : rec.addrExtra) a = -1;
}

void CopyRecordData(TRecordData& dst, const TRecordData& src) {
  std::memcpy(static_cast<TRecordPlain*>(&dst), static_cast<const TRecordPlain*>(&src), sizeof(TRecordPlain));
  dst.id = src.id;
  dst.className = src.className;
  dst.remarkText = src.remarkText;
  dst.remarkFile = src.remarkFile;
  for (int i = 0; i < 5; ++i) dst.addrExtra[i] = src.addrExtra[i];
}
