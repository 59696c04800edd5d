#pragma once
// The one crossing between the program's GBK text and Qt's QString. Everything on the
// program side stays GBK; widgets get QString only through these two calls.
#include <QString>
#include <string>
#include <string_view>

#include "platform/Gbk.h"

namespace qtext {

inline QString ToQ(std::string_view gbkText) {
  return QString::fromStdString(gbk::ToUtf8(gbkText));
}
inline std::string ToGbk(const QString& s) { return gbk::FromUtf8(s.toStdString()); }

}  // namespace qtext
