// The edit box whose limit counts GBK bytes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "platform/qt/GbkEdit.h"
#include "support/TestSupport.h"

namespace {

// Feeds key presses one character at a time into an edit box and checks that its limit, counted in
// GBK bytes, holds for typing and insertion but not for text set by the program. Each test makes
// its own box and sets the limit before entering text.
void Type(QWidget* w, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
  }
}

TEST(GbkEditTest, ChineseCharactersTakeTwoBytesOfTheLimit) {
  TGbkEdit e;
  e.SetMaxLength(10);
  Type(&e, QString::fromUtf8("一二三四五六"));
  EXPECT_EQ(e.Text(), G("一二三四五"));
  Type(&e, "a");
  EXPECT_EQ(e.Text(), G("一二三四五"));
}

TEST(GbkEditTest, NeverKeepsHalfACharacter) {
  TGbkEdit e;
  e.SetMaxLength(3);
  Type(&e, QString::fromUtf8("a一二"));
  EXPECT_EQ(e.Text(), "a" + G("一"));
  TGbkEdit f;
  f.SetMaxLength(3);
  Type(&f, QString::fromUtf8("ab一"));
  EXPECT_EQ(f.Text(), "ab");
}

TEST(GbkEditTest, PasteKeepsWhatFits) {
  TGbkEdit e;
  e.SetMaxLength(6);
  Type(&e, "ab");
  e.setCursorPosition(1);
  // Six bytes less the two of "ab" leave four, so two of the three characters go in and the cursor
  // ends at 1 + 2 = 3, counted in characters.
  e.insert(QString::fromUtf8("甲乙丙"));
  EXPECT_EQ(e.Text(), "a" + G("甲乙") + "b");
  EXPECT_EQ(e.cursorPosition(), 3);
}

TEST(GbkEditTest, ProgramTextIsNotCutAndNoLimitByDefault) {
  TGbkEdit e;
  e.SetMaxLength(2);
  e.SetText(G("市县名"));
  EXPECT_EQ(e.Text(), G("市县名"));
  TGbkEdit free;
  Type(&free, QString::fromUtf8("一二三四五六七八九十"));
  EXPECT_EQ(TGbkEdit::GbkLength(free.text()), 20);
}

}  // namespace
