// The program's font dialog: it opens on the font it is given, hands the same font back
// when nothing is changed, lists the program's faces first, offers the standard colours
// in Chinese and reports what was chosen, also when shown for real by the font dialog
// object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/qt/Dialogs.h"
#include "platform/qt/FontDialog.h"
#include "support/TestSupport.h"

namespace {

// TColor keeps red in the low byte and blue in the high one, so 0x800000 is blue at half strength
// with no red or green.
constexpr TColor kNavy = 0x800000;
constexpr TColor kUnlisted = 0x123456;

struct FontCase {
  const char* name;
  const char* face;  // UTF-8
  int size;
  unsigned style;
  TColor color;
  // Only bold and italic decide this text. Underline and strikeout have check boxes of their own,
  // so italic with underline still shows 倾斜.
  const char* styleShown;
  bool faceListed;
};

// The "system family" row needs that font installed on the machine running the test, or the list
// has no row to select.
const FontCase kFonts[] = {
    {"Song bold red", "宋体", 12, fsBold, clRed, "粗体", true},
    {"Kai italic underlined navy", "楷体", 16, fsItalic | fsUnderline, kNavy, "倾斜", true},
    {"Hei bold italic struck", "黑体", 9, fsBold | fsItalic | fsStrikeOut, clBlack, "粗偏斜", true},
    {"system family", "AR PL UMing CN", 20, 0, clWhite, "常规", true},
    {"face not in the list, unlisted colour and size", "楷体_GB2312", 13, 0, kUnlisted, "常规", false},
};

TEST(FontDialogTest, OpensOnTheFontGivenAndGivesItBackUnchanged) {
  for (const FontCase& c : kFonts) {
    SCOPED_TRACE(c.name);
    TTextAttributes font;
    font.Name = G(c.face);
    font.Size = c.size;
    font.Style = c.style;
    font.Color = c.color;
    // The form is never shown here, so its fields must already be filled when the constructor
    // returns.
    dlg::TFontForm d(font);
    EXPECT_EQ(d.EdtFace->text().toStdString(), c.face);
    if (c.faceListed) {
      // An ASSERT leaves the whole test, so the next line never reads through a null item; the
      // remaining rows are then not run.
      ASSERT_NE(d.LstFace->currentItem(), nullptr);
      EXPECT_EQ(d.LstFace->currentItem()->text().toStdString(), c.face);
    } else {
      // A face missing from the list selects no row, while the edit box above still has to show
      // its name.
      EXPECT_EQ(d.LstFace->currentItem(), nullptr);
    }
    EXPECT_EQ(d.EdtStyle->text().toStdString(), c.styleShown);
    EXPECT_EQ(d.EdtSize->text(), QString::number(c.size));
    EXPECT_EQ(d.ChkUnderline->isChecked(), (c.style & fsUnderline) != 0);
    EXPECT_EQ(d.ChkStrikeOut->isChecked(), (c.style & fsStrikeOut) != 0);
    // For kUnlisted this means the box needs a current entry carrying 0x123456, though that is
    // none of the standard colours.
    EXPECT_EQ(d.CboColor->currentData().toULongLong(), c.color);
    EXPECT_EQ(d.Chosen(), font);
  }
}

TEST(FontDialogTest, ListsTheProgramsFacesFirstThenTheSystems) {
  dlg::TFontForm d(TTextAttributes{});
  const char* program[] = {"宋体", "新宋体", "仿宋", "楷体", "黑体", "微软雅黑"};
  // QListWidget::item gives null past the end, so the count is checked before the first six rows
  // are read.
  ASSERT_GT(d.LstFace->count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d.LstFace->item(i)->text().toStdString(), program[i]);
  QStringList rest;
  for (int i = 6; i < d.LstFace->count(); ++i) rest << d.LstFace->item(i)->text();
  EXPECT_TRUE(rest.contains(QStringLiteral("AR PL UMing CN")));
  EXPECT_EQ(rest.removeDuplicates(), 0);
  // An empty face (the pane's own) stays empty.
  EXPECT_EQ(d.Chosen().Name, "");
}

TEST(FontDialogTest, SixteenStandardColoursInChinese) {
  dlg::TFontForm d(TTextAttributes{});
  ASSERT_EQ(d.CboColor->count(), 16);
  EXPECT_EQ(dlg::StandardColours().size(), 16u);
  for (int i = 0; i < d.CboColor->count(); ++i) {
    const QString name = d.CboColor->itemText(i);
    EXPECT_FALSE(name.isEmpty());
    // 0x4E00 begins the CJK ideographs, so a Latin letter, digit or space in a name fails.
    for (QChar ch : name) EXPECT_GE(ch.unicode(), 0x4E00) << name.toStdString();
  }
  EXPECT_EQ(d.CboColor->itemData(0).toULongLong(), clBlack);
  EXPECT_EQ(d.CboColor->itemData(15).toULongLong(), clWhite);
  EXPECT_NE(d.CboColor->findData(QVariant::fromValue(static_cast<qulonglong>(clRed))), -1);
  EXPECT_NE(d.CboColor->findData(QVariant::fromValue(static_cast<qulonglong>(clBlue))), -1);
}

TEST(FontDialogTest, ReportsWhatWasChosen) {
  TTextAttributes font;
  font.Name = G("宋体");
  font.Size = 12;
  dlg::TFontForm d(font);
  // Rows count from 0, so 4 is the fifth of the program's faces. Selecting it must also fill
  // EdtFace, which Chosen() is checked against below.
  d.LstFace->setCurrentRow(4);  // 黑体
  d.LstStyle->setCurrentRow(2);  // 粗体
  // first() needs a match, so 20 has to be among the listed sizes.
  d.LstSize->setCurrentItem(d.LstSize->findItems(QStringLiteral("20"), Qt::MatchExactly).first());
  d.ChkUnderline->setChecked(true);
  d.CboColor->setCurrentIndex(d.CboColor->findData(QVariant::fromValue(static_cast<qulonglong>(clRed))));
  EXPECT_EQ(d.EdtFace->text().toStdString(), "黑体");
  EXPECT_EQ(d.EdtSize->text(), QStringLiteral("20"));
  TTextAttributes want;
  want.Name = G("黑体");
  want.Size = 20;
  want.Style = fsBold | fsUnderline;
  want.Color = clRed;
  EXPECT_EQ(d.Chosen(), want);
  // A size typed that is not a number keeps the size.
  d.EdtSize->setText(QString());
  // The fallback is 12, the size the form was opened with, not the 20 picked from the list just
  // before.
  EXPECT_EQ(d.Chosen().Size, 12);
}

// Shows the real dialog through the font dialog object; `act` works on it while it is up,
// then 确定 is pressed.
bool RunAndAccept(dlg::TFontDialog& fd, const std::function<void(dlg::TFontForm*)>& act) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Until the dialog is up there is no modal TFontForm, the cast gives null and the next tick
    // tries again.
    auto* d = dynamic_cast<dlg::TFontForm*>(QApplication::activeModalWidget());
    if (!d) return;
    // Stopped first, so that no later tick can run `act` a second time should it process events.
    poll.stop();
    if (act) act(d);
    d->BtnOk->click();
  });
  poll.start(10);
  return fd.Execute();
}

TEST(FontDialogTest, ShownForRealKeepsTheFaceAndSetsTheColour) {
  // RunAndAccept waits for a real TFontForm, so the test goes on only when no handler is
  // installed.
  ASSERT_FALSE(dlg::HasHandler());
  dlg::TFontDialog fd;
  fd.Font.Name = G("宋体");
  fd.Font.Size = 12;
  const TTextAttributes opened = fd.Font;
  ASSERT_TRUE(RunAndAccept(fd, nullptr));
  EXPECT_EQ(fd.Font, opened);
  // The second run opens on the font the first one left in fd.Font; only the colour is changed, so
  // the name must come through untouched.
  ASSERT_TRUE(RunAndAccept(fd, [](dlg::TFontForm* d) {
    d->CboColor->setCurrentIndex(d->CboColor->findData(QVariant::fromValue(static_cast<qulonglong>(clBlue))));
  }));
  EXPECT_EQ(fd.Font.Name, G("宋体"));
  EXPECT_EQ(fd.Font.Color, clBlue);
}

}  // namespace
