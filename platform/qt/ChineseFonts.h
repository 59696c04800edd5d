#pragma once
// The program's layouts, settings and note files name the Windows Chinese faces (宋体,
// 楷体_GB2312, 黑体, ...), which a Linux machine does not have under those names. Left
// alone, Qt falls back to whatever CJK face fontconfig ranks first for the user's locale,
// often a Japanese one whose glyph forms differ from the Chinese (骨, 直, 角). These calls
// map each Windows face to an installed Simplified Chinese face, once for the whole
// application, so the window, printed PDFs and saved pictures draw the same glyphs.
#include <QStringList>
#include <vector>

namespace cnfont {

// One Windows face and the installed faces standing in for it, first choice first.
struct FaceMapping {
  const char* windowsFace;  // UTF-8
  QStringList faces;
};

// Every Windows face the program maps. 宋体 comes first: its stand-in draws an ASCII
// character exactly half as wide as a Chinese one, as 宋体 does, so the columns that
// are padded with blanks line up.
const std::vector<FaceMapping>& FaceMappings();

// Maps the faces, makes Simplified Chinese the application's language and makes
// fontconfig's fallback prefer Simplified Chinese glyphs for any other face. Call once at
// start-up, before any text is laid out; before the application object is made is
// safest, as fontconfig reads its language only once.
void InstallChineseFonts();

}  // namespace cnfont
