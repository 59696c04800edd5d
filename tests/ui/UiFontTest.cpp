// Interface size scaling of windows and the suggested step for a screen width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScreen>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolTip>
#include <QWidget>

#include "platform/Files.h"
#include "support/TestSupport.h"
#include "ui/Uifont.h"

namespace {

QFont Song(int size) {
  QFont f(QString::fromUtf8("宋体"));
  f.setPointSize(size);
  return f;
}

int GuoWidth(int size) {
  QImage img(50, 50, QImage::Format_RGB32);
  return QFontMetrics(Song(size), &img).horizontalAdvance(QString::fromUtf8("国"));
}

// A window of 9 points at (30, 40) 400 x 300 with a label, a panel of 12 points holding a
// button, and the chart pane.
class UiFontTest : public ::testing::Test {
 protected:
  UiFontTest() {
    form.setFont(Song(9));
    form.setGeometry(30, 40, 400, 300);
    label = new QLabel("a", &form);
    label->setObjectName("Label1");
    label->setFont(Song(20));
    label->setGeometry(100, 50, 80, 20);
    panel = new QWidget(&form);
    panel->setObjectName("Panel2");
    panel->setFont(Song(12));
    panel->setGeometry(10, 100, 200, 150);
    button = new QWidget(panel);
    button->setObjectName("BtnPai");
    button->setGeometry(20, 30, 60, 25);
    pane = new QTextEdit(&form);
    pane->setObjectName("RedtOut");
    pane->setGeometry(220, 10, 170, 280);
  }
  TempProgramDir dir;
  MUiFont ui;
  QWidget form;
  QLabel* label;
  QWidget* panel;
  QWidget* button;
  QTextEdit* pane;
};

TEST_F(UiFontTest, StepZeroTouchesNothing) {
  const QFont tip = QToolTip::font();
  EXPECT_EQ(ui.SizeStep, 0);
  EXPECT_FALSE(ui.ChangeFormSize(&form));
  EXPECT_EQ(form.geometry(), QRect(30, 40, 400, 300));
  EXPECT_EQ(label->geometry(), QRect(100, 50, 80, 20));
  EXPECT_EQ(label->font().pointSize(), 20);
  EXPECT_EQ(QToolTip::font(), tip);
}

TEST_F(UiFontTest, StepThatLeavesThreeToHundredScalesNothing) {
  ui.SizeStep = -7;  // 9 - 7 = 2 points
  EXPECT_FALSE(ui.ChangeFormSize(&form));
  EXPECT_EQ(form.font().pointSize(), 9);
  EXPECT_EQ(label->geometry(), QRect(100, 50, 80, 20));
  ui.SizeStep = -6;  // 3 points: allowed
  EXPECT_TRUE(ui.ChangeFormSize(&form));
  EXPECT_EQ(form.font().pointSize(), 3);
}

TEST_F(UiFontTest, ScalesBoundsAndFontsButNeverMovesTheWindow) {
  ui.SizeStep = 3;
  float wr = 0, hr = 0;
  ASSERT_TRUE(ui.GetScale(9, wr, hr));
  float pwr = 0, phr = 0;
  ASSERT_TRUE(ui.GetScale(12, pwr, phr));
  EXPECT_GT(wr, 1.0f);
  ASSERT_TRUE(ui.ChangeFormSize(&form, QStringList{"RedtOut"}));

  EXPECT_EQ(form.pos(), QPoint(30, 40));
  EXPECT_EQ(form.width(), static_cast<int>(400 * static_cast<double>(wr)));
  EXPECT_EQ(form.height(), static_cast<int>(300 * static_cast<double>(hr)));
  EXPECT_EQ(form.font().pointSize(), 12);
  // Children move in proportion; a label of a larger font ends at the window's size + step.
  EXPECT_EQ(label->geometry(),
            QRect(static_cast<int>(100 * static_cast<double>(wr)), static_cast<int>(50 * static_cast<double>(hr)),
                  static_cast<int>(80 * static_cast<double>(wr)), static_cast<int>(20 * static_cast<double>(hr))));
  EXPECT_EQ(label->font().pointSize(), 12);
  // A container scales its children by its own size's ratios and gives them its size + step;
  // it takes its own window's size + step like any other child.
  EXPECT_EQ(panel->font().pointSize(), 12);
  EXPECT_EQ(button->font().pointSize(), 15);
  EXPECT_EQ(button->geometry(),
            QRect(static_cast<int>(20 * static_cast<double>(pwr)), static_cast<int>(30 * static_cast<double>(phr)),
                  static_cast<int>(60 * static_cast<double>(pwr)), static_cast<int>(25 * static_cast<double>(phr))));
  // The chart pane keeps its bounds and font, its inner viewport included.
  EXPECT_EQ(pane->geometry(), QRect(220, 10, 170, 280));
  EXPECT_EQ(pane->font().pointSize(), 9);
  EXPECT_EQ(pane->viewport()->font().pointSize(), 9);
  EXPECT_EQ(ui.SkipNames, QStringList{"RedtOut"});
  EXPECT_EQ(QToolTip::font().pointSize(), 12);
}

// Limits given at design time are bounds too: a fixed window size, a fixed height and a
// least width scale with them; a least size that a layout derives is left to the layout.
TEST_F(UiFontTest, DesignLimitsScaleWithTheBounds) {
  form.setFixedSize(400, 300);
  button->setFixedHeight(25);
  label->setMinimumWidth(80);
  auto* box = new QWidget(&form);
  box->setGeometry(0, 0, 100, 40);
  auto* row = new QHBoxLayout(box);
  row->addWidget(new QLabel("b", box));
  box->setMinimumSize(30, 20);  // as its layout would set it
  ui.SizeStep = 3;
  float wr = 0, hr = 0, pwr = 0, phr = 0;
  ASSERT_TRUE(ui.GetScale(9, wr, hr));
  ASSERT_TRUE(ui.GetScale(12, pwr, phr));
  ASSERT_TRUE(ui.ChangeFormSize(&form));
  const QSize scaled(static_cast<int>(400 * static_cast<double>(wr)), static_cast<int>(300 * static_cast<double>(hr)));
  EXPECT_EQ(form.minimumSize(), scaled);
  EXPECT_EQ(form.maximumSize(), scaled);
  EXPECT_EQ(form.size(), scaled);
  EXPECT_EQ(button->minimumHeight(), static_cast<int>(25 * static_cast<double>(phr)));
  EXPECT_EQ(button->maximumHeight(), button->minimumHeight());
  EXPECT_EQ(label->minimumWidth(), static_cast<int>(80 * static_cast<double>(wr)));
  EXPECT_EQ(box->minimumSize(), QSize(30, 20));
}

// However large the step, a window ends within the screen's available area.
TEST_F(UiFontTest, ScaledWindowStaysWithinTheScreen) {
  const QSize room = form.screen()->availableGeometry().size();
  form.setFixedSize(room.width() / 2 + 10, room.height() / 2 + 10);
  ui.SizeStep = 20;  // 9 -> 29 points: more than twice as large
  ASSERT_TRUE(ui.ChangeFormSize(&form));
  EXPECT_LE(form.width(), room.width());
  EXPECT_LE(form.height(), room.height());
  EXPECT_LE(form.minimumWidth(), room.width());
  EXPECT_LE(form.minimumHeight(), room.height());
  // A window the user may resize is not held to that size afterwards.
  QWidget sizeable;
  sizeable.setFont(Song(9));
  sizeable.resize(room.width() / 2 + 10, room.height() / 2 + 10);
  ASSERT_TRUE(ui.ChangeFormSize(&sizeable));
  EXPECT_LE(sizeable.width(), room.width());
  EXPECT_LE(sizeable.height(), room.height());
  EXPECT_EQ(sizeable.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

TEST_F(UiFontTest, ComboBoxIsOneControl) {
  auto* combo = new QComboBox(&form);
  combo->setEditable(true);
  combo->setGeometry(10, 260, 100, 22);
  ui.SizeStep = 2;
  ASSERT_TRUE(ui.ChangeFormSize(&form));
  EXPECT_EQ(combo->font().pointSize(), 11);
  EXPECT_EQ(combo->lineEdit()->font().pointSize(), 11);  // follows its box
}

TEST_F(UiFontTest, MenuFontOnlyWhenAsked) {
  ui.SizeStep = 2;
  ui.ChangeMenuSize = false;
  QApplication::setFont(Song(7), "QMenu");
  ASSERT_TRUE(ui.ChangeFormSize(&form));
  EXPECT_EQ(QApplication::font("QMenu").pointSize(), 7);
  EXPECT_TRUE(ui.SkipNames.isEmpty());
  QWidget second;
  second.setFont(Song(9));
  ui.ChangeMenuSize = true;
  ASSERT_TRUE(ui.ChangeFormSize(&second));
  EXPECT_EQ(QApplication::font("QMenu").pointSize(), 11);
}

TEST_F(UiFontTest, SettingsFromTheChartSettingsFile) {
  ASSERT_TRUE(files::WriteFile(dir.file("dat/qmx.ini"), "[set]\r\niFontSizeVar=-2\r\nbChangeMenuSize=1\r\n"));
  ui.LoadSetting();
  EXPECT_EQ(ui.SizeStep, -2);
  EXPECT_TRUE(ui.ChangeMenuSize);
  files::DeleteFile(dir.file("dat/qmx.ini"));
  ui.LoadSetting();
  EXPECT_EQ(ui.SizeStep, 0);
  EXPECT_FALSE(ui.ChangeMenuSize);
}

TEST_F(UiFontTest, AutoStepForScreenWidths) {
  const int f = 9;
  // At the reference width: 0, provided one point less measures narrower.
  if (GuoWidth(f - 1) < GuoWidth(f)) {
    EXPECT_EQ(ui.GetAutoSizeVarFor(f, 1920), 0);
  }
  EXPECT_GE(ui.GetAutoSizeVarFor(f, 2560), 0);
  EXPECT_LE(ui.GetAutoSizeVarFor(f, 1366), 0);
  // Twice the width: the largest size whose test character is at most twice as wide.
  const int step = ui.GetAutoSizeVarFor(f, 3840);
  const int target = 2 * GuoWidth(f);
  EXPECT_LE(GuoWidth(f + step), target);
  EXPECT_GT(GuoWidth(f + step + 1), target);
  EXPECT_GT(step, 0);
}

}  // namespace
