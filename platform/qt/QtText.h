#pragma once
// The one crossing between the program's GBK text and Qt's QString. Everything on the
// program side stays GBK; widgets get QString only through these two calls.
#include <QString>
#include <string>
#include <string_view>

#include "platform/Gbk.h"

namespace qtext {

inline QString ToQ(std::string_view gbkText) {
  QString q(static_cast<qsizetype>(gbkText.size()), Qt::Uninitialized);
  q.truncate(static_cast<qsizetype>(gbk::ToUtf16(gbkText, reinterpret_cast<char16_t*>(q.data()))));
  return q;
}
inline std::string ToGbk(const QString& s) { return gbk::FromUtf8(s.toStdString()); }

// The rich edit's RTF path only: its runs cross in UTF-8, so that a note keeps the
// characters GBK has no code for.
inline QString FromUtf8Runs(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string ToUtf8Runs(const QString& s) { return s.toStdString(); }

}  // namespace qtext
