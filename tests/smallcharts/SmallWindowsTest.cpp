// Both small-method windows: saving a picture under a name that exists only once the
// extension is added, clicks on the last pixels of the 小六壬一 grid, and the 小六壬一
// window's layout when it is resized.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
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

      // The same name again, answered No: the file stays as it was and nothing is said.
      ASSERT_TRUE(files::WriteFile(written, "older picture"));
      script.asked.clear();
      script.Push(SaveAs(typed, filter));
      script.PushResult(dlg::idNo);
      save();
      ASSERT_EQ(script.asked.size(), 2u);
      EXPECT_EQ(script.asked[1].kind, dlg::Kind::MessageBox);
      EXPECT_NE(script.asked[1].text.find(written), std::string::npos) << "the question names the final file";
      EXPECT_EQ(script.asked[1].buttons, dlg::btnYesNo);
      EXPECT_EQ(script.asked[1].defaultButton, 2) << "No is the default";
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

TEST(SmallWindows, ResizingTheFirstWindowKeepsTheMemoFullAndThePanelDocked) {
  TFrmJiangLiuRen w;
  w.show();
  QApplication::processEvents();
  const QSize sizes[] = {{1200, 900}, {956, 714}, {800, 600}};
  for (const QSize& s : sizes) {
    SCOPED_TRACE(s.width());
    w.resize(s);
    QApplication::processEvents();
    ASSERT_EQ(w.size(), s);
    EXPECT_EQ(w.MeoJiang->geometry(), QRect(605, 0, s.width() - 605, s.height()));
    QWidget* panel = w.BtnJiang->parentWidget();
    const QRect onWindow(panel->mapTo(&w, QPoint(0, 0)), panel->size());
    EXPECT_EQ(onWindow, QRect(0, s.height() - 115, 605, 115)) << "the panel stays at the bottom";
    EXPECT_EQ(w.ImgJiang->geometry(), QRect(8, 8, 585, 545)) << "the picture keeps its place and size";
  }
}

}  // namespace
