// The windows at several interface sizes: everything stays inside its window, captions
// are shown in full, windows fit and open centred on the screen, menus follow the menu
// setting, and drop-down lists open with their row counts.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <map>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>

#include "UiTestSupport.h"
#include "platform/qt/Skin.h"
#include "smallcharts/UntInNumber.h"
#include "smallcharts/UntJiangLiuRen.h"
#include "smallcharts/UntYangLiuRen.h"
#include "ui/UntDiLi.h"
#include "ui/UntEditClass.h"
#include "ui/UntExportClass.h"
#include "ui/UntFLei.h"
#include "ui/UntOther.h"
#include "ui/UntSameName.h"
#include "ui/UntSearch.h"
#include "ui/UntSet.h"
#include "ui/UntTxtHelp.h"
#include "ui/UntWnl.h"
#include "platform/qt/GbkEdit.h"
#include "ui/Uifont.h"

namespace {

std::string Describe(const QWidget* w) {
  std::ostringstream os;
  os << w->metaObject()->className() << " '" << w->objectName().toStdString() << "'";
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) os << " \"" << b->text().toStdString() << "\"";
  if (auto* l = qobject_cast<const QLabel*>(w)) os << " \"" << l->text().toStdString() << "\"";
  const QRect g = w->geometry();
  os << " at " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
  return os.str();
}

bool Shown(const QWidget* w, const QWidget* window) { return !w->isWindow() && w->isVisibleTo(window); }

// Controls that reach past the rectangle of the control holding them.
std::vector<std::string> Overflowing(const QWidget* window) {
  std::vector<std::string> out;
  for (const QWidget* c : window->findChildren<QWidget*>()) {
    if (!Shown(c, window)) continue;
    const QWidget* p = c->parentWidget();
    if (!p->rect().contains(c->geometry())) out.push_back(Describe(c) + " in " + Describe(p));
  }
  return out;
}

QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

// The room a caption needs beside a check box's or radio button's mark.
int MarkRoom(const QAbstractButton* b) {
  const QStyle* s = b->style();
  if (qobject_cast<const QRadioButton*>(b))
    return s->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
           s->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
  if (qobject_cast<const QCheckBox*>(b))
    return s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
           s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
  const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
  return icon + 4;  // the button's frame
}

int GlyphHeight(const QFontMetrics& fm, const QString& text) { return fm.tightBoundingRect(Plain(text)).height(); }

// Captions that the control cannot show in full at its present size and font.
std::vector<std::string> CutCaptions(const QWidget* window) {
  std::vector<std::string> out;
  for (const QWidget* c : window->findChildren<QWidget*>()) {
    if (!Shown(c, window)) continue;
    const QFontMetrics fm(c->font());
    int need = 0, room = 0;
    if (auto* l = qobject_cast<const QLabel*>(c)) {
      if (l->text().isEmpty() || l->wordWrap()) continue;
      need = fm.horizontalAdvance(l->text());
      room = l->contentsRect().width();
      if (GlyphHeight(fm, l->text()) > l->contentsRect().height()) out.push_back(Describe(c) + " too low");
    } else if (auto* b = qobject_cast<const QAbstractButton*>(c)) {
      if (b->text().trimmed().isEmpty() || qobject_cast<const QTabBar*>(c->parentWidget())) continue;
      need = fm.horizontalAdvance(Plain(b->text())) + MarkRoom(b);
      room = b->width();
      if (GlyphHeight(fm, b->text()) > b->height()) out.push_back(Describe(c) + " too low");
    } else if (auto* t = qobject_cast<const QTabBar*>(c)) {
      need = t->sizeHint().width();
      room = t->width();
    } else if (auto* g = qobject_cast<const QGroupBox*>(c)) {
      need = fm.horizontalAdvance(Plain(g->title()));
      room = g->width();
    } else {
      continue;
    }
    if (need > room) out.push_back(Describe(c) + " needs " + std::to_string(need));
  }
  return out;
}

// Controls that lost the window's face, as a style sheet can do to a control's font;
// with `textOnly`, only the controls that draw text of their own (not scroll bars, grips
// or bare containers).
bool DrawsText(const QWidget* c) {
  for (const char* bare : {"QWidget", "QSplitter", "QStackedWidget", "QScrollBar", "QSizeGrip", "QFrame"})
    if (qstrcmp(c->metaObject()->className(), bare) == 0) return false;
  return true;
}

std::vector<std::string> OtherFaces(const QWidget* window, bool textOnly = false) {
  std::vector<std::string> out;
  const QString face = window->font().family();
  for (const QWidget* c : window->findChildren<QWidget*>())
    if (Shown(c, window) && (!textOnly || DrawsText(c)) && c->font().family() != face)
      out.push_back(Describe(c) + " in " + c->font().family().toStdString());
  return out;
}

// One of the program's windows, made and shown over the open main window; none for the
// main window itself, which opens where the user last left it.
struct WindowCase {
  const char* name;
  std::function<QWidget*(TFrmMain*)> make;
  bool centred = true;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

const WindowCase kWindows[] = {
    {"MainWindow", nullptr, false},
    {"OtherMethods", [](TFrmMain* m) -> QWidget* { return new TFrmOtherQi(m); }},
    {"SaveCategory",
     [](TFrmMain* m) -> QWidget* {
       auto* d = new TFrmFenLei(m);
       d->SetItems({G("开业"), G("临时保存")});
       return d;
     }},
    {"Search",
     [](TFrmMain* m) -> QWidget* {
       auto* d = new TFrmSearch(m);
       d->Criteria = &m->Criteria;
       return d;
     }},
    {"FoundCases",
     [](TFrmMain* m) -> QWidget* {
       auto* d = new TFrmSameName(m);
       d->AddLine(G("张三 2001-01-01 求财"), 1);
       return d;
     }},
    {"ExportChoice",
     [](TFrmMain* m) -> QWidget* {
       auto* d = new TFrmExportClass(m);
       d->SetItems({G("开业"), G("结婚"), G("求财")});
       return d;
     }},
    {"CategoryEditor", [](TFrmMain* m) -> QWidget* { return new TFrmEditClass(m); }},
    {"PlaceEditor", [](TFrmMain* m) -> QWidget* { return new TFrmDiLi(m); }},
    {"Calendar", [](TFrmMain*) -> QWidget* { return new TFrmWnl; }},
    {"Help", [](TFrmMain* m) -> QWidget* { return new TFrmTxtHelp(m); }},
    // Never scaled, but centred all the same.
    {"ChartSettings", [](TFrmMain* m) -> QWidget* { return new TFrmSet(m); }},
    {"NumberEntry", [](TFrmMain* m) -> QWidget* { return new TFrmInNumber(m); }},
    {"SmallMethodOne", [](TFrmMain* m) -> QWidget* { return new TFrmJiangLiuRen(m); }},
    {"SmallMethodTwo", [](TFrmMain* m) -> QWidget* { return new TFrmYangLiuRen(m); }},
};

// Puts the interface size back for the tests that follow.
class TStepGuard {
 public:
  TStepGuard() : step_(UiFont.SizeStep), menus_(UiFont.ChangeMenuSize), menuFont_(QApplication::font("QMenu")),
                 barFont_(QApplication::font("QMenuBar")) {}
  ~TStepGuard() {
    UiFont.SizeStep = step_;
    UiFont.ChangeMenuSize = menus_;
    QApplication::setFont(menuFont_, "QMenu");
    QApplication::setFont(barFont_, "QMenuBar");
  }

 private:
  int step_;
  bool menus_;
  QFont menuFont_, barFont_;
};

class ScaledWindowTest : public MainWindowTest, public ::testing::WithParamInterface<WindowCase> {
 protected:
  TStepGuard guard;
};

}  // namespace

TEST_P(ScaledWindowTest, EverythingInsideEveryCaptionWholeAndCentred) {
  for (int step : {-2, 0, 4, 10}) {
    SCOPED_TRACE("step " + std::to_string(step));
    UiFont.SizeStep = step;
    // Room for the tool bar's four captions at every size (the window's bounds are the
    // user's, kept in the settings file, and not scaled).
    WriteFile("dat/qmxinit.ini", "[winpos]\r\nwidth=1500\r\nheight=900\r\n");
    Open();
    std::unique_ptr<QWidget> dialog(GetParam().make ? GetParam().make(w.get()) : nullptr);
    QWidget* window = dialog ? dialog.get() : w.get();
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(Overflowing(window), std::vector<std::string>{});
    EXPECT_EQ(CutCaptions(window), std::vector<std::string>{});
    EXPECT_EQ(OtherFaces(window), std::vector<std::string>{});
    const QRect area = window->screen()->availableGeometry();
    EXPECT_LE(window->width(), area.width());
    EXPECT_LE(window->height(), area.height());
    if (GetParam().centred) {
      const QPoint off = window->frameGeometry().center() - area.center();
      EXPECT_LE(off.manhattanLength(), 1) << off.x() << "," << off.y();
    }
    dialog.reset();
    Free();
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ScaledWindowTest, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// Under each shipped skin, every control of every window keeps the window's face and shows
// its caption whole: a skin's style sheet must not hand a control the application's font.
TEST_P(ScaledWindowTest, SkinsKeepTheWindowsFaceAndWholeCaptions) {
  for (const char* skin : {"Mx1", "Warm"}) {
    for (int step : {-2, 0, 4, 10}) {
      SCOPED_TRACE(std::string(skin) + " step " + std::to_string(step));
      UiFont.SizeStep = step;
      ChooseSkin(skin);
      WriteFile("dat/qmxinit.ini", ReadFile("dat/qmxinit.ini") + "[winpos]\nwidth=1500\nheight=900\n");
      Open();
      ASSERT_TRUE(w->SkinData->Active());
      std::unique_ptr<QWidget> dialog(GetParam().make ? GetParam().make(w.get()) : nullptr);
      QWidget* window = dialog ? dialog.get() : w.get();
      window->show();
      QApplication::processEvents();
      EXPECT_EQ(OtherFaces(window, true), std::vector<std::string>{});
      EXPECT_EQ(CutCaptions(window), std::vector<std::string>{});
      dialog.reset();
      Free();
    }
  }
}

class ScaledMainWindowTest : public MainWindowTest {
 protected:
  int MenuItemHeight() const { return w->mnufile->actionGeometry(w->mnufile->actions().front()).height(); }
  TStepGuard guard;
};

// The menu setting decides whether the menus grow: the menu bar and the drop-down menus
// together, never the one without the other.
TEST_F(ScaledMainWindowTest, MenusFollowTheMenuSettingOnly) {
  Open();
  const int barHeight = w->menuBar()->sizeHint().height();
  const int itemHeight = MenuItemHeight();
  Free();
  struct Case {
    const char* name;
    bool menus;
    bool grow;
  };
  for (const Case& c : {Case{"flag off", false, false}, Case{"flag on", true, true}}) {
    SCOPED_TRACE(c.name);
    UiFont.SizeStep = 4;
    UiFont.ChangeMenuSize = c.menus;
    Open();
    if (c.grow) {
      EXPECT_GT(w->menuBar()->sizeHint().height(), barHeight);
      EXPECT_GT(MenuItemHeight(), itemHeight);
      EXPECT_EQ(w->PopGuaLi->font().pointSize(), 11 + 4);  // popup menus too
    } else {
      EXPECT_EQ(w->menuBar()->sizeHint().height(), barHeight);
      EXPECT_EQ(MenuItemHeight(), itemHeight);
    }
    Free();
  }
}

// The tool bar's captions in 宋体 16 pixels, blue; the save button's caption keeps its font
// through every change of its text and colour.
TEST_F(ScaledMainWindowTest, ToolBarAndSaveButtonKeepTheirFonts) {
  for (int step : {0, 4}) {
    SCOPED_TRACE("step " + std::to_string(step));
    UiFont.SizeStep = step;
    Open();
    const int toolBarPixels = QFontInfo(w->ToolBar1->font()).pixelSize();
    if (step == 0) EXPECT_EQ(toolBarPixels, 16);
    for (QToolButton* b : {w->TbtoOne1, w->TbtoOne2, w->TbtoTwo1, w->TbtoTwo2}) {
      EXPECT_EQ(b->font().family().toStdString(), "宋体");
      EXPECT_GE(QFontInfo(b->font()).pixelSize(), toolBarPixels) << b->objectName().toStdString();
      EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    }
    const QFont saveFont = w->SbtoSave->font();
    w->SetSaveButton(true);
    EXPECT_EQ(w->SbtoSave->font(), saveFont);
    EXPECT_EQ(w->SbtoSave->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    w->SetSaveButton(false);
    EXPECT_EQ(w->SbtoSave->font(), saveFont);
    EXPECT_EQ(w->SbtoSave->palette().color(QPalette::ButtonText), QColor(Qt::black));
    Free();
  }
}

// Rows a drop-down list shows when it opens.
int OpenRows(QComboBox* box) {
  box->showPopup();
  QApplication::processEvents();
  const QAbstractItemView* v = box->view();
  const int rows = v->viewport()->height() / v->sizeHintForRow(0);
  box->hidePopup();
  return rows;
}

// The widest item of an open drop-down list stands whole in the list: a list that opens
// below its box is no narrower than its items (黑龙江省 in a box made for three characters).
void ExpectWholeItems(QComboBox* box) {
  SCOPED_TRACE(box->objectName().toStdString());
  box->showPopup();
  QApplication::processEvents();
  const QAbstractItemView* v = box->view();
  const QFontMetrics fm(v->font());
  int widest = 0;
  for (int i = 0; i < box->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(box->itemText(i)));
  EXPECT_GE(v->viewport()->width(), widest + 6);
  box->hidePopup();
}

// The place editor's province list and the search dialog's province list open with the
// row counts they were given and their widest items whole, with and without a skin's style
// sheet, at the design size and larger.
TEST_F(ScaledMainWindowTest, DropDownListsOpenWithTheirRowCounts) {
  for (int step : {0, 4}) {
    SCOPED_TRACE("step " + std::to_string(step));
    UiFont.SizeStep = step;
    Open();
    for (const char* sheet : {"", "QComboBox { color: #202020; }"}) {
      SCOPED_TRACE(sheet);
      qApp->setStyleSheet(QString::fromLatin1(sheet));
      TFrmDiLi places(w.get());
      places.show();
      EXPECT_EQ(OpenRows(places.CboSheng), 18);
      ExpectWholeItems(places.CboSheng);
      TFrmSearch search(w.get());
      search.Criteria = &w->Criteria;
      search.show();
      ASSERT_GT(search.CboProv->count(), 25);
      EXPECT_EQ(OpenRows(search.CboProv), 25);
      ExpectWholeItems(search.CboProv);
      ExpectWholeItems(w->CboProv);
    }
    qApp->setStyleSheet(QString());
    Free();
  }
}

namespace {

// Every editable drop-down's typed text is drawn at its window's size under each skin, at
// the design size and larger: a style sheet must not leave the inner edit at the design
// size beside scaled captions.
TEST_F(ScaledMainWindowTest, EditableListsScaleUnderEverySkin) {
  const struct {
    const char* name;
    std::function<QDialog*(TFrmMain*)> make;
    std::function<QComboBox*(QDialog*)> box;
  } windows[] = {
      {"SaveCategory",
       [](TFrmMain* m) -> QDialog* {
         auto* d = new TFrmFenLei(m);
         d->SetItems({G("开业"), G("临时保存")});
         return d;
       },
       [](QDialog* d) { return static_cast<TFrmFenLei*>(d)->CboFenLei; }},
      {"Search",
       [](TFrmMain* m) -> QDialog* {
         auto* d = new TFrmSearch(m);
         d->Criteria = &m->Criteria;
         return d;
       },
       [](QDialog* d) { return static_cast<TFrmSearch*>(d)->CboClass; }},
      {"ChartSettings", [](TFrmMain* m) -> QDialog* { return new TFrmSet(m); },
       [](QDialog* d) { return static_cast<TFrmSet*>(d)->CboUiSize; }},
  };
  for (const char* skin : {"", "Mx1", "Warm"}) {
    for (int step : {0, 4, 10}) {
      SCOPED_TRACE(std::string(*skin ? skin : "system look") + " step " + std::to_string(step));
      UiFont.SizeStep = step;
      ChooseSkin(skin);
      Open();
      for (const auto& c : windows) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> d(c.make(w.get()));
        d->show();
        QApplication::processEvents();
        QComboBox* box = c.box(d.get());
        ASSERT_NE(box->lineEdit(), nullptr);
        const int want = QFontInfo(box->font()).pixelSize();
        EXPECT_EQ(QFontInfo(box->lineEdit()->font()).pixelSize(), want);
        EXPECT_EQ(box->lineEdit()->font().family(), box->font().family());
        // What is drawn: the edit's text is as tall as the box's own font makes it.
        EXPECT_GE(box->lineEdit()->fontMetrics().height(), QFontMetrics(box->font()).height());
      }
      Free();
    }
  }
}

// Choosing the system look while the program runs keeps the window's fonts: the menus,
// the tree and the input panel in 宋体 14 pixels, the tool bar in 宋体 16 pixels, blue.
TEST_F(ScaledMainWindowTest, SystemLookChosenWhileRunningKeepsTheFonts) {
  for (const char* skin : {"Mx1", "Warm"}) {
    SCOPED_TRACE(skin);
    ChooseSkin(skin);
    Open();
    ASSERT_TRUE(w->SkinData->Active());
    QAction* systemLook = w->Opt_Skin->actions().back();
    ASSERT_EQ(systemLook->property("Tag").toInt(), 1);
    w->SkinItemClick(systemLook);
    ASSERT_FALSE(w->SkinData->Active());
    QApplication::processEvents();
    const struct {
      const char* name;
      QWidget* control;
      int pixels;
    } cases[] = {
        {"menu bar", w->menuBar(), 14}, {"tree", w->Tree, 14},       {"month list", w->CboM, 14},
        {"name edit", w->EdtName, 14},  {"cast button", w->BtnPai, 14}, {"tool bar", w->ToolBar1, 16},
        {"step button", w->TbtoOne1, 16},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.control->font().family().toStdString(), "宋体");
      EXPECT_EQ(QFontInfo(c.control->font()).pixelSize(), c.pixels);
    }
    EXPECT_EQ(w->TbtoOne1->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    Free();
  }
}

// How each named control of the main window is drawn: its font and the height it asks for.
std::map<std::string, std::string> ControlLooks(const QWidget* window) {
  std::map<std::string, std::string> looks;
  for (const QWidget* c : window->findChildren<QWidget*>())
    if (Shown(c, window) && !c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
      looks[c->objectName().toStdString()] = c->font().toString().toStdString() + ", height " +
                                             std::to_string(c->sizeHint().height()) + ", least height " +
                                             std::to_string(c->minimumSizeHint().height());
  return looks;
}

// A skin chosen while the program runs draws every control as a start under that skin
// does: no font of a control's own (the comment pane's) falls back to the application's,
// and no list keeps the height the application's font gave it while the sheet changed.
TEST_F(ScaledMainWindowTest, SkinChosenWhileRunningLooksAsAtStart) {
  std::map<std::string, std::map<std::string, std::string>> atStart;
  for (const char* skin : {"", "Mx1", "Warm"}) {
    ChooseSkin(skin);
    Open();
    w->show();
    QApplication::processEvents();
    atStart[skin] = ControlLooks(w.get());
    Free();
  }
  const struct {
    const char* from;
    const char* to;
  } switches[] = {{"Mx1", ""}, {"Warm", ""}, {"Mx1", "Warm"}, {"", "Mx1"}, {"", "Warm"}};
  for (const auto& s : switches) {
    SCOPED_TRACE(std::string(*s.from ? s.from : "system look") + " to " + (*s.to ? s.to : "system look"));
    ChooseSkin(s.from);
    Open();
    w->show();
    QApplication::processEvents();
    const QString caption = *s.to ? QString::fromUtf8(s.to) : QString::fromUtf8("系统默认");
    QAction* item = nullptr;
    for (QAction* a : w->Opt_Skin->actions())
      if (a->text() == caption) item = a;
    ASSERT_NE(item, nullptr);
    w->SkinItemClick(item);
    QApplication::processEvents();
    EXPECT_EQ(ControlLooks(w.get()), atStart[s.to]);
    Free();
  }
}

// One face for all menus: the drop-down menus and the popup menus are drawn in the menu
// bar's face, with and without a skin.
TEST_F(ScaledMainWindowTest, MenusAndPopupsShareTheMenuBarsFace) {
  for (const char* skin : {"", "Mx1"}) {
    for (int step : {-2, 0, 4}) {
      SCOPED_TRACE(std::string(*skin ? skin : "system look") + " step " + std::to_string(step));
      UiFont.SizeStep = step;
      ChooseSkin(skin);
      Open();
      const QString face = QFontInfo(w->menuBar()->font()).family();
      for (QMenu* m : w->findChildren<QMenu*>()) {
        SCOPED_TRACE(m->objectName().toStdString() + " " + m->title().toStdString());
        EXPECT_EQ(m->font().family().toStdString(), "宋体");
        EXPECT_EQ(QFontInfo(m->font()).family().toStdString(), face.toStdString());
      }
      Free();
    }
  }
}

}  // namespace
