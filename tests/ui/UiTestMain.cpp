// The GUI tests share one QApplication on the offscreen platform, with one screen of the
// size the program is used on (1600 x 1000 at 96 dots per inch) rather than the
// platform's small default, so that windows scaled for a large interface fit on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/ChineseFonts.h"

namespace {

const char kScreenConfig[] =
    R"({ "screens": [ { "name": "Screen1600", "x": 0, "y": 0, "width": 1600, "height": 1000,)"
    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })";

// The platform reads the screen from a file; it lives as long as the test run.
std::string WriteScreenConfig() {
  const QString path = QDir::temp().filePath(QStringLiteral("ui_tests_screen_%1.json").arg(QCoreApplication::applicationPid()));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  f.write(kScreenConfig);
  return path.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::string config;
  if (!platform || std::strcmp(platform, "offscreen") == 0) {
    config = WriteScreenConfig();
    const std::string value = config.empty() ? "offscreen" : "offscreen:configfile=" + config;
    setenv("QT_QPA_PLATFORM", value.c_str(), 1);
  }
  // The faces the program maps, as the program itself installs them.
  cnfont::InstallChineseFonts();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int rc = RUN_ALL_TESTS();
  if (!config.empty()) QFile::remove(QString::fromStdString(config));
  return rc;
}
