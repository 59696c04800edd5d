// The main window and the small methods' windows as drawn: the year spinner's, the drop-down
// lists' and the number boxes' arrows, the menus' radio dots and the icons of the file
// dialog and the now buttons under each shipped skin and the system look, the menus'
// exclusive choices as radio groups, the case tree's horizontal scroll bar, and the columns
// that blanks line up.
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QAbstractButton>
#include <QComboBox>
#include <QScrollBar>
#include <QTreeWidget>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <map>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/qt/Skin.h"
#include "platform/qt/QtText.h"
#include "store/Recordbase.h"
#include "smallcharts/UntJiangLiuRen.h"
#include "smallcharts/UntYangLiuRen.h"
#include "ui/UntEditClass.h"
#include "ui/UntFLei.h"
#include "ui/UntOther.h"
#include "ui/UntTxtHelp.h"
#include "ui/UntSameName.h"

namespace {

bool Dark(QRgb c) { return qGray(c) < 100; }

// The dark pixels of a picture inside a rectangle.
std::vector<QPoint> DarkPixels(const QImage& img, const QRect& r) {
  std::vector<QPoint> v;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (Dark(img.pixel(x, y))) v.emplace_back(x, y);
  return v;
}

class SkinLookTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Opens the window under the skin of the parameter ("" for the system look).
  void OpenUnder(const std::string& skin) {
    ChooseSkin(skin);
    Open();
    ASSERT_EQ(w->SkinData->Active(), !skin.empty());
  }
};

TEST_P(SkinLookTest, YearSpinnerShowsBothArrows) {
  OpenUnder(GetParam());
  const auto buttons = w->UpYear->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 2);
  for (QToolButton* b : buttons) {
    SCOPED_TRACE(b->arrowType() == Qt::UpArrow ? "up" : "down");
    const QImage img = b->grab().toImage();
    ASSERT_FALSE(img.isNull());
    // Inside the button's frame the arrow stands out from the button face.
    const QRect inner = img.rect().adjusted(2, 2, -2, -2);
    const auto arrow = DarkPixels(img, inner);
    EXPECT_GE(arrow.size(), 5u);
    int top = inner.bottom(), bottom = inner.top();
    for (const QPoint& p : arrow) {
      top = std::min(top, p.y());
      bottom = std::max(bottom, p.y());
    }
    // An up arrow is wider at its foot (bottom), a down arrow at its top.
    int topRow = 0, bottomRow = 0;
    for (const QPoint& p : arrow) {
      if (p.y() == top) ++topRow;
      if (p.y() == bottom) ++bottomRow;
    }
    if (b->arrowType() == Qt::UpArrow)
      EXPECT_GT(bottomRow, topRow);
    else
      EXPECT_GT(topRow, bottomRow);
  }
}

// The first dark cluster of columns in a menu row, from its left: the item's mark when it
// has one, else the start of its caption.
QRect FirstMark(const QImage& img, const QRect& row) {
  QRect box;
  for (int x = row.left(); x <= row.right(); ++x) {
    const auto column = DarkPixels(img, QRect(x, row.top(), 1, row.height()));
    if (column.empty()) {
      if (!box.isNull()) break;
      continue;
    }
    for (const QPoint& p : column) box |= QRect(p, QSize(1, 1));
  }
  return box;
}

// Every exclusive choice of the menus: the chart layout (竖盘, 横盘) and the tree's display
// style and sort order.
struct RadioGroupCase {
  const char* name;
  std::function<QMenu*(TFrmMain*)> menu;
  std::function<std::vector<QAction*>(TFrmMain*)> items;
};

const RadioGroupCase kRadioGroups[] = {
    {"layout", [](TFrmMain* m) { return m->MenuPanDirection; },
     [](TFrmMain* m) { return std::vector<QAction*>{m->N8, m->N10}; }},
    {"display style", [](TFrmMain* m) { return m->pMenuShowStyle; },
     [](TFrmMain* m) { return std::vector<QAction*>{m->N18, m->N19}; }},
    {"sort order", [](TFrmMain* m) { return m->pMenuShowStyle; },
     [](TFrmMain* m) { return std::vector<QAction*>{m->N21, m->N22, m->az1, m->za1, m->N23}; }},
};

// The chosen item of each group shows a radio dot (round: as wide as high, the same
// mirrored), not a tick or a box; the group's other items show nothing before their caption.
TEST_P(SkinLookTest, ChosenRadioItemShowsARadioDot) {
  OpenUnder(GetParam());
  for (const RadioGroupCase& g : kRadioGroups) {
    QMenu* menu = g.menu(w.get());
    menu->ensurePolished();
    menu->adjustSize();
    const std::vector<QAction*> items = g.items(w.get());
    for (QAction* item : items) {
      SCOPED_TRACE(std::string(g.name) + " " + item->objectName().toStdString());
      item->trigger();
      const QImage shown = menu->grab().toImage();
      const QRect dot = FirstMark(shown, menu->actionGeometry(item));
      ASSERT_FALSE(dot.isNull());
      EXPECT_LE(std::abs(dot.width() - dot.height()), 1);
      EXPECT_LE(dot.width(), 10);
      const auto dark = DarkPixels(shown, dot);
      int mirrored = 0;
      for (const QPoint& p : dark)
        if (Dark(shown.pixel(dot.left() + dot.right() - p.x(), p.y())) &&
            Dark(shown.pixel(p.x(), dot.top() + dot.bottom() - p.y())))
          ++mirrored;
      EXPECT_GE(mirrored * 10, static_cast<int>(dark.size()) * 9);
      for (QAction* other : items) {
        if (other == item) continue;
        const QRect row = menu->actionGeometry(other);
        const QRect caption = FirstMark(shown, row);
        EXPECT_GT(caption.left(), dot.right() + 2);
        // Not even a faint box, also under the mouse: where the chosen item shows its dot the
        // row has the colour of its far end. (The caption's first strokes may be lighter than
        // the dark threshold, so the columns up to the dot's, not up to the caption, count.)
        for (bool pointed : {false, true}) {
          menu->setActiveAction(pointed ? other : nullptr);
          const QImage look = menu->grab().toImage();
          const QRgb ground = look.pixel(row.right() - 3, row.center().y());
          int marked = 0;
          for (int y = row.top() + 1; y < row.bottom(); ++y)
            for (int x = row.left() + 1; x <= dot.right() + 1; ++x)
              if (look.pixel(x, y) != ground) ++marked;
          EXPECT_EQ(marked, 0) << other->objectName().toStdString() << (pointed ? " under the mouse" : "");
        }
        menu->setActiveAction(nullptr);
      }
    }
  }
}

// Under the system look the platform draws its own arrows; the skins draw theirs.
using SkinArrowTest = SkinLookTest;

TEST_P(SkinArrowTest, DropDownArrowIsOneCentredTriangle) {
  OpenUnder(GetParam());
  // The skin's colours of a list's field and of its drop-down button.
  const bool mx1 = std::string(GetParam()) == "Mx1";
  const QRgb field = mx1 ? qRgb(0xff, 0xff, 0xff) : qRgb(0xff, 0xfd, 0xf8);
  const QRgb face = mx1 ? qRgb(0xee, 0xf2, 0xf7) : qRgb(0xf8, 0xf2, 0xe8);
  QAction* skinItem = nullptr;
  QAction* systemItem = nullptr;
  for (QAction* a : w->Opt_Skin->actions()) {
    if (a->text() == QLatin1String(GetParam())) skinItem = a;
    if (a->text() == QString::fromUtf8("系统默认")) systemItem = a;
  }
  ASSERT_TRUE(skinItem && systemItem);
  // As opened, and chosen again after the system look.
  for (QAction* again : {static_cast<QAction*>(nullptr), skinItem}) {
    if (again) {
      w->SkinItemClick(systemItem);
      w->SkinItemClick(again);
    }
    SCOPED_TRACE(again ? "chosen again" : "as opened");
    for (QComboBox* c : {w->CboM, w->CboProv, w->CboYy}) {
      SCOPED_TRACE(c->objectName().toStdString());
      const QImage img = c->grab().toImage();
      // The drop-down button: the right 16 pixels inside the frame.
      const QRect button(img.width() - 17, 1, 16, img.height() - 2);
      // The skin draws the list, also one that opens its rows below it.
      EXPECT_EQ(img.pixel(img.width() / 2, img.height() / 2), field);
      EXPECT_EQ(img.pixel(button.left() + 2, button.top() + 2), face);
      EXPECT_EQ(c->style()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, c), 0) << "rows open below the box";
      const auto dark = DarkPixels(img, button);
      ASSERT_FALSE(dark.empty());
      // Only the arrow is dark: no half-drawn platform button around it.
      QRect box;
      for (const QPoint& p : dark) box |= QRect(p, QSize(1, 1));
      EXPECT_LE(box.width(), 9);
      EXPECT_LE(box.height(), 5);
      EXPECT_NEAR(box.center().x(), button.center().x(), 2);
      EXPECT_NEAR(box.center().y(), button.center().y(), 2);
    }
  }
}

// Qt's own dialogs (the print dialog's copies) hold number boxes.
TEST_P(SkinArrowTest, NumberBoxShowsBothArrows) {
  OpenUnder(GetParam());
  QSpinBox box;
  box.resize(80, 24);
  const QImage img = box.grab().toImage();
  const int half = img.height() / 2;
  for (const QRect& button : {QRect(img.width() - 17, 1, 16, half - 1), QRect(img.width() - 17, half, 16, half - 1)}) {
    SCOPED_TRACE(button.top());
    const auto dark = DarkPixels(img, button);
    ASSERT_FALSE(dark.empty());
    QRect r;
    for (const QPoint& p : dark) r |= QRect(p, QSize(1, 1));
    EXPECT_LE(r.width(), 9);
    EXPECT_NEAR(r.center().x(), button.center().x(), 2);
  }
}

// The extent of what differs from the most common colour inside a rectangle.
QRect InkBox(const QImage& img, const QRect& r) {
  std::map<QRgb, int> count;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++count[img.pixel(x, y)];
  QRgb face = 0;
  int most = 0;
  for (const auto& [c, n] : count)
    if (n > most) most = n, face = c;
  QRect box;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (std::abs(qRed(c) - qRed(face)) + std::abs(qGreen(c) - qGreen(face)) + std::abs(qBlue(c) - qBlue(face)) > 60)
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

// The button draws its icon whole: what stands out from the button's face is as large as
// the icon's own picture.
void ExpectWholeIcon(QAbstractButton* b) {
  SCOPED_TRACE(b->objectName().toStdString());
  const QImage own = b->icon().pixmap(b->iconSize(), b->isEnabled() ? QIcon::Normal : QIcon::Disabled).toImage();
  QRect iconBox;
  for (int y = 0; y < own.height(); ++y)
    for (int x = 0; x < own.width(); ++x)
      if (qAlpha(own.pixel(x, y)) > 128) iconBox |= QRect(x, y, 1, 1);
  ASSERT_FALSE(iconBox.isNull());
  const QImage img = b->grab().toImage();
  const QRect drawn = InkBox(img, img.rect().adjusted(2, 2, -2, -2));
  EXPECT_GE(drawn.width(), iconBox.width() - 2);
  EXPECT_GE(drawn.height(), iconBox.height() - 2);
}

// The file dialog's icon buttons (back, forward, up, new folder, the two views) keep room
// for their icons: the drawn icon is as large as the icon itself.
TEST_P(SkinLookTest, FileDialogIconButtonsShowTheirIcons) {
  OpenUnder(GetParam());
  QFileDialog d(w.get());
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.show();
  QApplication::processEvents();
  int seen = 0;
  for (QToolButton* b : d.findChildren<QToolButton*>()) {
    if (b->icon().isNull() || !b->isVisible()) continue;
    ExpectWholeIcon(b);
    ++seen;
  }
  EXPECT_GE(seen, 4);
  d.reject();
}

// The small methods' 20-pixel now buttons show their whole icons.
TEST_P(SkinLookTest, SmallMethodNowButtonsShowTheirIcons) {
  OpenUnder(GetParam());
  TFrmJiangLiuRen one;
  TFrmYangLiuRen two;
  for (QAbstractButton* b : {static_cast<QAbstractButton*>(one.SbtoNow), static_cast<QAbstractButton*>(two.SbtoNow)})
    ExpectWholeIcon(b);
}

// The help buttons (25 pixels square, a blank for caption) show their whole question icon in
// the middle of the button, inside its frame.
TEST_P(SkinLookTest, SmallMethodHelpButtonsShowTheirIconsCentred) {
  OpenUnder(GetParam());
  TFrmJiangLiuRen one;
  TFrmYangLiuRen two;
  for (QPushButton* b : {one.BitBtn2, two.BitBtn2}) {
    ExpectWholeIcon(b);
    const QImage img = b->grab().toImage();
    const QRect drawn = InkBox(img, img.rect().adjusted(2, 2, -2, -2));
    EXPECT_NEAR(drawn.center().x(), img.rect().center().x(), 1);
    EXPECT_NEAR(drawn.center().y(), img.rect().center().y(), 1);
    EXPECT_GE(drawn.left(), 3);
    EXPECT_LE(drawn.right(), img.width() - 4);
  }
}

// Pixels of a picture drawn in a strong blue (text in Qt::blue, smoothed at its edges).
int BluePixels(const QImage& img) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qBlue(c) - std::max(qRed(c), qGreen(c)) > 80) ++n;
    }
  return n;
}

// The captions that the window colours blue (the tool bar's steps, 存旧 after a save) are
// drawn blue under every look, not in the skin's button text colour.
TEST_P(SkinLookTest, BlueCaptionsAreDrawnBlue) {
  OpenUnder(GetParam());
  w->SetSaveButton(true);
  for (QWidget* b : std::initializer_list<QWidget*>{w->TbtoOne1, w->TbtoOne2, w->TbtoTwo1, w->TbtoTwo2, w->SbtoSave}) {
    SCOPED_TRACE(b->objectName().toStdString());
    EXPECT_GE(BluePixels(b->grab().toImage()), 10);
  }
}

// An editable list with a row count of its own (the category of 分类保存) shows its items
// and its typed text in its window's font, not the application's, under every look and
// after a change of skin.
TEST_P(SkinLookTest, EditableListKeepsItsWindowsFont) {
  OpenUnder(GetParam());
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "opened" : "skin chosen again");
    TFrmFenLei d(w.get());
    d.show();
    QApplication::processEvents();
    const QFontInfo form(d.font()), box(d.CboFenLei->font()), typed(d.CboFenLei->lineEdit()->font());
    for (const QFontInfo* f : {&box, &typed}) {
      EXPECT_EQ(f->pixelSize(), form.pixelSize());
      EXPECT_EQ(f->family().toStdString(), form.family().toStdString());
    }
    d.reject();
    w->SkinData->SetActive(w->SkinData->Active());
  }
}

// The pages of a tab control (the help window's texts, 其它起课法's lists and their labels)
// are drawn in their window's font under every look.
void ExpectWindowsFont(const QWidget& form, std::initializer_list<QWidget*> controls) {
  const QFontInfo want(form.font());
  for (QWidget* c : controls) {
    SCOPED_TRACE(c->objectName().toStdString());
    const QFontInfo f(c->font());
    EXPECT_EQ(f.pixelSize(), want.pixelSize());
    EXPECT_EQ(f.family().toStdString(), want.family().toStdString());
  }
}

TEST_P(SkinLookTest, TabPagesKeepTheWindowsFont) {
  OpenUnder(GetParam());
  TFrmTxtHelp help;
  help.show();
  QApplication::processEvents();
  ExpectWindowsFont(help, {help.Memo2, help.Memo4, help.PageControl1->tabBar()});
  TFrmOtherQi other(w.get());
  other.show();
  QApplication::processEvents();
  QWidget* label = other.TabSheet2->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  ExpectWindowsFont(other, {other.CboRi1, other.CboGanShen, label});
}

std::string LookName(const ::testing::TestParamInfo<const char*>& info) {
  return *info.param ? info.param : "SystemLook";
}

INSTANTIATE_TEST_SUITE_P(Looks, SkinLookTest, ::testing::Values("Mx1", "Warm", ""), LookName);
INSTANTIATE_TEST_SUITE_P(Skins, SkinArrowTest, ::testing::Values("Mx1", "Warm"), LookName);

}  // namespace

namespace {

// One item of each group is always the choice: the menu draws an exclusive group's items
// as radio items, and choosing an item, the chosen one included, leaves it the only one ticked.
TEST_F(MainWindowTest, ExclusiveChoicesAreRadioGroups) {
  Open();
  std::vector<QActionGroup*> seen;
  for (const RadioGroupCase& g : kRadioGroups) {
    const std::vector<QAction*> items = g.items(w.get());
    QActionGroup* group = items.front()->actionGroup();
    ASSERT_NE(group, nullptr) << g.name;
    EXPECT_TRUE(group->isExclusive()) << g.name;
    EXPECT_EQ(group->actions().size(), static_cast<qsizetype>(items.size())) << g.name;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), group), 0) << g.name << " shares a group";
    seen.push_back(group);
    for (QAction* chosen : {items.back(), items.back(), items.front()}) {
      SCOPED_TRACE(std::string(g.name) + " " + chosen->objectName().toStdString());
      EXPECT_EQ(chosen->actionGroup(), group);
      chosen->trigger();
      for (QAction* a : items) EXPECT_EQ(a->isChecked(), a == chosen) << a->objectName().toStdString();
    }
  }
}

// A node wider than the tree is shown whole, with the horizontal scroll bar to reach it;
// a tree wide enough shows no scroll bar.
TEST_F(MainWindowTest, CaseTreeScrollsSidewaysToWideNodes) {
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  StoreCase("欧阳长长长长长长长名", 2001, 11, 21, 10, 30);
  const struct {
    const char* name;
    int treeWidth;
    bool scrolls;
  } cases[] = {{"default width", 161, true}, {"wide tree", 700, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("dat/qmxinit.ini", "[winpos]\nwidth=1200\nheight=700\ntreewid=" + std::to_string(c.treeWidth) + "\n");
    Open();
    ASSERT_EQ(w->Tree->topLevelItemCount(), 1);
    QTreeWidgetItem* node = w->Tree->topLevelItem(0);
    const int textWidth = w->Tree->fontMetrics().horizontalAdvance(node->text(0));
    EXPECT_GE(w->Tree->columnWidth(0), textWidth);
    QApplication::processEvents();  // the scroll range follows the column's width
    EXPECT_EQ(w->Tree->horizontalScrollBar()->maximum() > 0, c.scrolls);
    CloseAndFree();
  }
}

}  // namespace

namespace {

// Where the text after the first `bytes` bytes of a GBK line begins, drawn in the font.
int ColumnX(const QFontMetrics& m, const QString& line, int bytes) {
  return m.horizontalAdvance(qtext::ToQ(qtext::ToGbk(line).substr(0, bytes)));
}

// Names padded with blanks to a number of bytes line up the next column only when a
// blank is half a Chinese character wide: the category editor's counts (12 bytes) and the
// search chooser's dates (8 bytes) start at one x on every line.
TEST_F(MainWindowTest, PaddedColumnsLineUp) {
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  std::vector<std::string> categories;
  for (const char* c : {"开业", "阳宅风水", "ab", "临时保存1"}) categories.push_back(G(c));
  ASSERT_EQ(CaseBase.SetClassNames(categories), 1);
  StoreCase("甲", 2001, 1, 1, 1, 0, true, "开业");
  Open();
  std::vector<int> counts;
  script.Push([&counts](const dlg::Request& r) {
    dlg::Answer a;
    auto* d = dynamic_cast<TFrmEditClass*>(r.dialog);
    if (!d) return a;
    d->FormShow();
    const QFontMetrics m(d->LstClass->font());
    for (int i = 0; i < d->LstClass->count(); ++i) counts.push_back(ColumnX(m, d->LstClass->item(i)->text(), 12));
    return a;
  });
  w->N15Click();
  ASSERT_EQ(counts.size(), 4u);
  for (int x : counts) EXPECT_EQ(x, counts.front());

  TFrmSameName chooser;
  TRecordData rec;
  for (const char* name : {"李", "张三", "欧阳明月", "abc"}) {
    std::snprintf(rec.name, sizeof rec.name, "%s", G(name).c_str());
    chooser.AddLine(FoundCaseLine(rec), 1);
  }
  const QFontMetrics m(chooser.LstRecord->font());
  const int first = ColumnX(m, chooser.LstRecord->item(0)->text(), 8);
  for (int i = 1; i < chooser.LstRecord->count(); ++i) EXPECT_EQ(ColumnX(m, chooser.LstRecord->item(i)->text(), 8), first) << i;
}

}  // namespace
