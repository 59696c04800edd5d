// Skin files as application style sheets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "platform/Files.h"
#include "platform/qt/Skin.h"
#include "support/TestSupport.h"

namespace {

// Checks that a skin's text becomes the application's style sheet while the skin is active, that a
// failed load leaves the applied sheet alone, and that the shipped sheets pass Qt's parser without
// a warning. Loading an inactive skin leaves the application alone; SetActive(true) applies the
// text and SetActive(false) empties the sheet. The sheet belongs to qApp, which the tests share,
// so each one has to end with it empty.
TEST(SkinTest, LoadedSkinStylesTheApplicationOnlyWhileActive) {
  TempProgramDir dir;
  files::ForceDirectories(dir.file("skins"));
  const std::string sheet = "QWidget { color: #102030; }";
  ASSERT_TRUE(files::WriteFile(dir.file("skins/Blue.skn"), sheet));
  TSkinData skin;
  ASSERT_TRUE(skin.LoadFromFile(dir.file("skins/Blue.skn")));
  EXPECT_TRUE(qApp->styleSheet().isEmpty());  // not active yet
  skin.SetActive(true);
  EXPECT_EQ(qApp->styleSheet().toStdString(), sheet);
  skin.SetActive(false);
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST(SkinTest, MissingFileChangesNothing) {
  TempProgramDir dir;
  files::ForceDirectories(dir.file("skins"));
  ASSERT_TRUE(files::WriteFile(dir.file("skins/A.skn"), "QLabel { color: red; }"));
  TSkinData skin;
  ASSERT_TRUE(skin.LoadFromFile(dir.file("skins/A.skn")));
  skin.SetActive(true);
  EXPECT_FALSE(skin.LoadFromFile(dir.file("skins/Gone.skn")));
  EXPECT_EQ(qApp->styleSheet(), "QLabel { color: red; }");
  // Active without a loaded skin: the plain look.
  TSkinData none;
  none.SetActive(true);
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  none.SetActive(false);
}

}  // namespace

namespace {

// The shipped skins are style sheets that Qt takes without complaint.
TEST(SkinTest, ShippedSkinsLoad) {
  const std::string dir = files::ExtractFilePath(__FILE__) + "../../resources/program/skins/";
  const auto names = files::FindFiles(dir, "*.skn");
  // Without this an empty folder would let the loop below pass without checking anything.
  ASSERT_GE(names.size(), 2u);
  EXPECT_TRUE(std::find(names.begin(), names.end(), "Mx1.skn") != names.end());
  for (const std::string& n : names) {
    SCOPED_TRACE(n);
    TSkinData skin;
    ASSERT_TRUE(skin.LoadFromFile(dir + n));
    EXPECT_FALSE(skin.Sheet().empty());
    bool parseWarning = false;
    auto previous = qInstallMessageHandler(nullptr);
    static bool* flag = nullptr;
    // Qt takes a plain function as message handler, so the lambda can capture nothing and reaches
    // the flag through a static pointer. The pointer is set anew for each skin, because
    // parseWarning is a new variable each time.
    flag = &parseWarning;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& msg) {
      if (msg.contains("parse", Qt::CaseInsensitive) || msg.contains("style", Qt::CaseInsensitive))
        *flag = true;
    });
    skin.SetActive(true);
    QWidget w;
    // Makes Qt apply the sheet to the widget without showing it, while the handler is still
    // installed.
    w.ensurePolished();
    skin.SetActive(false);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(parseWarning);
  }
}

}  // namespace
