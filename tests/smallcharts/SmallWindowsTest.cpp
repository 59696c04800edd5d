// Both small-method windows: saving a picture under a name that exists only once the
// extension is added, clicks on the last pixels of the 小六壬一 grid, and the windows'
// layout when they are resized.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <functional>
#include <memory>

#include "platform/Files.h"
#include "platform/qt/Dialogs.h"
#include "smallcharts/UntJiangLiuRen.h"
#include "smallcharts/UntYangLiuRen.h"
#include "support/TestSupport.h"

namespace {

struct Window {
  const char* name;
  // Makes the window and returns its save command.
  std::function<std::function<void()>(std::unique_ptr<QWidget>&)> make;
};

const Window kWindows[] = {
    {"小六壬一",
     [](std::unique_ptr<QWidget>& keep) {
       auto* w = new TFrmJiangLiuRen;
       keep.reset(w);
       return std::function<void()>([w] { w->MenuItem6Click(); });
     }},
    {"小六壬二",
     [](std::unique_ptr<QWidget>& keep) {
       auto* w = new TFrmYangLiuRen;
       keep.reset(w);
       return std::function<void()>([w] { w->MenuItem6Click(); });
     }},
};

dlg::Answer SaveAs(const std::string& path, int filter) {
  dlg::Answer a;
  a.result = dlg::idOk;
  a.text = path;
  a.filterIndex = filter;
  return a;
}

std::string Content(const std::string& path) {
  std::string s;
  files::ReadFile(path, s);
  return s;
}

// The dialog asks about the name as typed ("pic1"); the file written is "pic1.jpg", so the
// window asks again for that one.
TEST(SmallWindows, SavingOverAFileThatGetsTheExtensionAsksFirst) {
  for (const Window& win : kWindows) {
    for (int filter : {1, 2}) {
      SCOPED_TRACE(std::string(win.name) + (filter == 1 ? " bmp" : " jpg"));
      TempProgramDir dir;
      const std::string typed = dir.file("pic1");
      const std::string written = typed + (filter == 1 ? ".bmp" : ".jpg");
      std::unique_ptr<QWidget> keep;
      auto save = win.make(keep);
      dlg::TDialogScript script;

      // A new name: no question.
      script.Push(SaveAs(typed, filter));
      save();
      ASSERT_EQ(script.asked.size(), 2u);
      EXPECT_EQ(script.asked[1].kind, dlg::Kind::ShowMessage);
      EXPECT_EQ(script.asked[1].text, G("已保存！"));
      ASSERT_TRUE(files::FileExists(written));

      // The same name again, answered No and the dialog that opens again cancelled: the
      // file stays as it was and nothing is said.
      ASSERT_TRUE(files::WriteFile(written, "older picture"));
      script.asked.clear();
      script.Push(SaveAs(typed, filter));
      script.PushResult(dlg::idNo);
      save();
      ASSERT_EQ(script.asked.size(), 3u);
      EXPECT_EQ(script.asked[1].kind, dlg::Kind::MessageBox);
      EXPECT_NE(script.asked[1].text.find(written), std::string::npos) << "the question names the final file";
      EXPECT_EQ(script.asked[1].buttons, dlg::btnYesNo);
      EXPECT_EQ(script.asked[1].defaultButton, 2) << "No is the default";
      EXPECT_EQ(script.asked[2].kind, dlg::Kind::SaveFile);
      EXPECT_EQ(Content(written), "older picture");

      // Answered Yes: the picture replaces it.
      script.asked.clear();
      script.Push(SaveAs(typed, filter));
      script.PushResult(dlg::idYes);
      save();
      ASSERT_EQ(script.asked.size(), 3u);
      EXPECT_EQ(script.asked[2].text, G("已保存！"));
      EXPECT_NE(Content(written), "older picture");

      // A name typed with its extension was asked about by the dialog itself.
      script.asked.clear();
      script.Push(SaveAs(written, filter));
      save();
      ASSERT_EQ(script.asked.size(), 2u);
      EXPECT_EQ(script.asked[1].kind, dlg::Kind::ShowMessage);
    }
  }
}

// No to replacing a file goes back to the save dialog, which proposes the name and type as
// chosen; the name chosen next is saved and the file not replaced stays as it was. Each No
// opens the dialog again.
TEST(SmallWindows, NotReplacingAFileReturnsToTheSaveDialog) {
  for (const Window& win : kWindows) {
    for (int filter : {1, 2}) {
      SCOPED_TRACE(std::string(win.name) + (filter == 1 ? " bmp" : " jpg"));
      const std::string ext = filter == 1 ? ".bmp" : ".jpg";
      TempProgramDir dir;
      const std::string typed = dir.file("pic1"), other = dir.file("pic2");
      ASSERT_TRUE(files::WriteFile(typed + ext, "older picture"));
      std::unique_ptr<QWidget> keep;
      auto save = win.make(keep);
      dlg::TDialogScript script;
      script.Push(SaveAs(typed, filter));
      script.PushResult(dlg::idNo);
      script.Push(SaveAs(typed, filter));
      script.PushResult(dlg::idNo);
      script.Push(SaveAs(other, filter));
      save();
      std::vector<dlg::Kind> kinds;
      for (const dlg::Request& r : script.asked) kinds.push_back(r.kind);
      EXPECT_EQ(kinds, (std::vector<dlg::Kind>{dlg::Kind::SaveFile, dlg::Kind::MessageBox, dlg::Kind::SaveFile,
                                               dlg::Kind::MessageBox, dlg::Kind::SaveFile, dlg::Kind::ShowMessage}));
      ASSERT_EQ(script.asked.size(), 6u);
      for (std::size_t i : {2u, 4u}) {
        EXPECT_EQ(script.asked[i].text, typed) << "the dialog proposes the name typed";
        EXPECT_EQ(script.asked[i].filterIndex, filter) << "and the type chosen";
      }
      EXPECT_EQ(script.asked[5].text, G("已保存！"));
      EXPECT_EQ(Content(typed + ext), "older picture");
      EXPECT_TRUE(files::FileExists(other + ext));
    }
  }
}

// A grid whose width and height are not whole multiples of its cells, as the drawing
// usually leaves it: the last pixels before the right and bottom frame lines.
TEST(SmallWindows, ClicksBesideTheRightAndBottomFrameLinesHitTheLastColumnAndRow) {
  MJiangLiuRen e;
  JiangLiuRenInput in;
  in.Mode = JiangTimeKe;
  in.LunarDate = DateTimeRec{2024, 3, 5, 10, 0};
  ASSERT_TRUE(e.Cast(in));
  e.Left = 10;
  e.Top = 50;
  e.Right = 312;  // three cells of 100 and two pixels over
  e.Bottom = 253;  // two rows of 100 and three pixels over
  e.CellW = 100;
  e.CellH = 100;
  struct Case {
    const char* where;
    int x, y, cell;
  };
  const Case cases[] = {
      {"right line, top row", 311, 60, 2},
      {"right line, bottom row", 311, 200, 5},
      {"bottom line, left column", 11, 252, 3},
      {"bottom line, middle column", 150, 252, 4},
      {"bottom right corner", 311, 252, 5},
      {"just inside the second column", 110, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    e.Input.Selected = -1;
    e.Click(c.x, c.y);
    EXPECT_EQ(e.Input.Selected, c.cell);
  }
}

TEST(SmallWindows, TheDrawnGridTakesClicksUpToItsFrame) {
  TFrmJiangLiuRen w;
  w.BtnJiangClick();
  ASSERT_TRUE(w.ChartReady);
  const MJiangLiuRen& e = w.Engine;
  const int cells[][3] = {{e.Right - 1, e.Top + 1, 2}, {e.Right - 1, e.Bottom - 1, 5}, {e.Left + 1, e.Bottom - 1, 3}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c[2]);
    w.Engine.Input.Selected = -1;
    w.ImgJiangMouseDown(Qt::LeftButton, c[0], c[1]);
    EXPECT_EQ(e.Input.Selected, c[2]);
  }
}

// Both windows follow a resize: the left panel keeps its width and the picture its place,
// the control panel stays docked at the bottom and the memo fills the right side.
struct Layout {
  const char* name;
  QSize design;
  int leftWidth, panelHeight;
  QRect pictureRect;
  std::function<std::unique_ptr<QWidget>()> make;
  std::function<QWidget*(QWidget*)> memo, panelControl, pictureBox;  // panelControl: a control on the panel
};

const Layout kLayouts[] = {
    {"小六壬一", {956, 714}, 605, 115, {8, 8, 585, 545}, [] { return std::unique_ptr<QWidget>(new TFrmJiangLiuRen); },
     [](QWidget* w) -> QWidget* { return static_cast<TFrmJiangLiuRen*>(w)->MeoJiang; },
     [](QWidget* w) -> QWidget* { return static_cast<TFrmJiangLiuRen*>(w)->BtnJiang; },
     [](QWidget* w) -> QWidget* { return static_cast<TFrmJiangLiuRen*>(w)->ImgJiang; }},
    {"小六壬二", {967, 645}, 633, 65, {8, 8, 617, 521}, [] { return std::unique_ptr<QWidget>(new TFrmYangLiuRen); },
     [](QWidget* w) -> QWidget* { return static_cast<TFrmYangLiuRen*>(w)->MeoYang; },
     [](QWidget* w) -> QWidget* { return static_cast<TFrmYangLiuRen*>(w)->BtnJiang; },
     [](QWidget* w) -> QWidget* { return static_cast<TFrmYangLiuRen*>(w)->ImgYang; }},
};

TEST(SmallWindows, ResizingKeepsTheMemoFullAndThePanelDocked) {
  for (const Layout& l : kLayouts) {
    auto w = l.make();
    w->show();
    QApplication::processEvents();
    const QSize sizes[] = {{1200, 900}, l.design, {800, 700}, {l.design.width(), 1000}};
    for (const QSize& s : sizes) {
      SCOPED_TRACE(std::string(l.name) + " " + std::to_string(s.width()) + "x" + std::to_string(s.height()));
      w->resize(s);
      QApplication::processEvents();
      ASSERT_EQ(w->size(), s);
      EXPECT_EQ(l.memo(w.get())->geometry(), QRect(l.leftWidth, 0, s.width() - l.leftWidth, s.height()));
      QWidget* panel = l.panelControl(w.get())->parentWidget();
      const QRect onWindow(panel->mapTo(w.get(), QPoint(0, 0)), panel->size());
      EXPECT_EQ(onWindow, QRect(0, s.height() - l.panelHeight, l.leftWidth, l.panelHeight))
          << "the panel stays at the bottom";
      EXPECT_EQ(l.pictureBox(w.get())->geometry(), l.pictureRect) << "the picture keeps its place and size";
    }
  }
}

// Shrunk as far as it goes, neither window lets its control panel reach the picture, and
// every control and the memo stay whole inside the window. A window shrunk from outside,
// as an X server without a window manager lets it be, grows back to its least size, each
// time it is asked again; when the system insists on the smaller size, the window keeps
// the layout of its least size and cuts off its foot.
TEST(SmallWindows, ShrunkWindowsKeepThePanelClearOfThePicture) {
  struct How {
    const char* what;
    int fromOutside;  // times the window is shrunk from outside; 0: by the program
    bool staysSmall;
  };
  const How hows[] = {{"by the program", 0, false},
                      {"from outside", 1, false},
                      {"from outside again", 2, false},
                      {"from outside, insisting", 4, true}};
  for (const Layout& l : kLayouts) {
    for (const How& how : hows) {
      auto w = l.make();
      w->show();
      QApplication::processEvents();
      const QSize s(700, 450);
      SCOPED_TRACE(std::string(l.name) + " " + how.what);
      if (how.fromOutside == 0) w->resize(s);
      for (int i = 0; i < how.fromOutside; ++i) {
        w->windowHandle()->resize(s);
        QApplication::processEvents();
        QApplication::processEvents();
      }
      QApplication::processEvents();
      const QSize least = w->minimumSize();
      EXPECT_LE(least.width(), l.design.width());
      EXPECT_LE(least.height(), l.design.height());
      EXPECT_EQ(w->size(), how.staysSmall ? s : least);
      QWidget* picture = l.pictureBox(w.get());
      const QRect pic(picture->mapTo(w.get(), QPoint(0, 0)), picture->size());
      QWidget* panel = l.panelControl(w.get())->parentWidget();
      const QRect onWindow(panel->mapTo(w.get(), QPoint(0, 0)), panel->size());
      EXPECT_GE(onWindow.top(), pic.bottom() + 1 + pic.top()) << "the picture's margin below it";
      EXPECT_EQ(onWindow.bottom(), least.height() - 1) << "docked at the bottom of the least size";
      for (QWidget* c : panel->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(panel) || c->parentWidget() != panel) continue;
        EXPECT_TRUE(panel->rect().contains(c->geometry())) << c->metaObject()->className();
      }
      if (!how.staysSmall) {
        QWidget* memo = l.memo(w.get());
        EXPECT_GE(memo->width(), 150) << "the memo keeps room for text";
        EXPECT_TRUE(w->rect().contains(memo->geometry()));
      }
    }
  }
}

}  // namespace
