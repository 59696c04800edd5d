#include <gtest/gtest.h>

#include <QApplication>

#include "ui/UntMain.h"

TEST(MainWindow, OpensWithItsTitleAndCloses) {
  auto* w = new TFrmMain;
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("QuembyVorlanth 1.3"));
  EXPECT_TRUE(w->isVisible());
  w->close();
  delete w;
}
