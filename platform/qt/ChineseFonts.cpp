#include "platform/qt/ChineseFonts.h"

#include <QFont>
#include <QLocale>
#include <cstdlib>
#include <vector>

namespace cnfont {
namespace {

// Debian's fonts-arphic-uming (a Ming face like 宋体, ASCII half width), fonts-arphic-ukai
// (a Kai face) and fonts-noto-cjk (the SC faces) supply these.
const QString kMing = QStringLiteral("AR PL UMing CN");
const QString kKai = QStringLiteral("AR PL UKai CN");
const QString kSerifSc = QStringLiteral("Noto Serif CJK SC");
const QString kSansSc = QStringLiteral("Noto Sans CJK SC");

}  // namespace

const std::vector<FaceMapping>& FaceMappings() {
  static const std::vector<FaceMapping> table = {
      {"宋体", {kMing, kSerifSc}},
      {"新宋体", {kMing, kSerifSc}},
      {"SimSun", {kMing, kSerifSc}},
      {"NSimSun", {kMing, kSerifSc}},
      {"仿宋_GB2312", {kMing, kSerifSc}},
      {"仿宋", {kMing, kSerifSc}},
      {"FangSong", {kMing, kSerifSc}},
      {"FangSong_GB2312", {kMing, kSerifSc}},
      {"楷体_GB2312", {kKai, kSerifSc}},
      {"楷体", {kKai, kSerifSc}},
      {"KaiTi", {kKai, kSerifSc}},
      {"KaiTi_GB2312", {kKai, kSerifSc}},
      {"黑体", {kSansSc}},
      {"SimHei", {kSansSc}},
      {"微软雅黑", {kSansSc}},
      {"Microsoft YaHei", {kSansSc}},
  };
  return table;
}

void InstallChineseFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  // fontconfig reads its default language when it first sorts fallback faces; with
  // zh-cn the Han glyphs of any face without them come from an SC face.
  setenv("FC_LANG", "zh-cn", 1);
  // The Ming face has no bold weight; its bold is the face made heavier, which Qt does
  // only below 64 pixels unless told otherwise. A page laid out at the printer's
  // resolution has every character far above that, and its bold would print regular.
  setenv("QT_NO_SYNTHESIZED_BOLD_LIMIT", "1", 1);
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  for (const FaceMapping& m : FaceMappings())
    QFont::insertSubstitutions(QString::fromUtf8(m.windowsFace), m.faces);
}

}  // namespace cnfont
