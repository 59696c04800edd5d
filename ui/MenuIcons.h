#pragma once
// Icons of the tools menu's items and of the help window's pages: the desktop's icon theme
// where it has the icon, otherwise Qt's standard icon or a small drawing of the program's own.
#include <QIcon>

class QStyle;

namespace menuicons {

QIcon PlaceTable();                        // 经纬度设置: a globe
QIcon Calendar();                          // 万年历: a calendar page
QIcon HelpDocument(const QStyle* style);   // 相关知识
QIcon UsageNotes(const QStyle* style);     // page 使用说明
QIcon History(const QStyle* style);        // page 升级改进历史

}  // namespace menuicons
