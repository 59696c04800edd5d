// The program folder as the build lays it out: the first start on it, the settings file
// it ships (copied only where the user has none), and the help texts read through the
// windows that show them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <algorithm>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"
#include "smallcharts/UntJiangLiuRen.h"
#include "smallcharts/UntYangLiuRen.h"
#include "support/TestSupport.h"
#include "ui/UntTxtHelp.h"

namespace {

// Runs the build's layout step into the folder, as a build does for build/bin.
bool LayOut(const std::string& folder) {
  std::string script = LAYOUT_SCRIPT;
  const std::string src = script.substr(0, script.rfind('/'));
  const std::string cmd = std::string("\"") + CMAKE_PROGRAM + "\" -DSRC=\"" + src + "\" -DDST=\"" + folder +
                          "\" -P \"" + script + "\" >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

std::vector<std::string> Lines(QPlainTextEdit* memo) {
  std::vector<std::string> v;
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) v.push_back(U(qtext::ToGbk(b.text())));
  return v;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& want) {
  for (const auto& l : lines)
    if (l == want) return true;
  return false;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& head) {
  for (const auto& l : lines)
    if (l.rfind(head, 0) == 0) return true;
  return false;
}

class ShippedFiles : public MainWindowTest {
 protected:
  ShippedFiles() { EXPECT_TRUE(LayOut(dir.path())); }
};

TEST_F(ShippedFiles, FirstStartFitsASmallScreenWithTheWholeChartPaneAndTheFourStepButtons) {
  ASSERT_TRUE(files::FileExists(dir.file("dat/qmxinit.ini")));
  Open();
  // Small screens are still common: the whole window, the input panel at its right edge
  // included, lies on a 1024 x 768 screen.
  EXPECT_LE(w->x() + w->width(), 1024);
  EXPECT_LE(w->y() + w->height(), 768 - 40) << "room for a title bar and a panel";
  EXPECT_EQ(w->Tree->width(), 160);
  EXPECT_GE(w->RedtPingYu->height(), 120) << "a comment pane of a useful height";
  EXPECT_GE(w->RedtOut->width(), 600);
  EXPECT_GE(w->RedtOut->height(), 400);
  for (QToolButton* b : {w->TbtoOne1, w->TbtoOne2, w->TbtoTwo1, w->TbtoTwo2}) {
    SCOPED_TRACE(U(qtext::ToGbk(b->text())));
    EXPECT_TRUE(b->isVisible());
    EXPECT_LE(b->geometry().right(), w->ToolBar1->contentsRect().right()) << "not pushed into the overflow";
  }
  CloseAndFree();
}

TEST_F(ShippedFiles, TheSettingsFileIsCopiedOnlyWhereMissing) {
  std::string shipped;
  ASSERT_TRUE(files::ReadFile(std::string(SHIPPED_DIR) + "dat/qmxinit.ini", shipped));
  EXPECT_EQ(ReadFile("dat/qmxinit.ini"), shipped);
  WriteFile("dat/qmxinit.ini", "[winpos]\r\nwidth=900\r\nheight=700\r\n");
  ASSERT_TRUE(LayOut(dir.path()));
  EXPECT_EQ(ReadFile("dat/qmxinit.ini"), "[winpos]\r\nwidth=900\r\nheight=700\r\n");
  Open();
  EXPECT_EQ(w->size(), QSize(900, 700)) << "the user's own settings win";
  CloseAndFree();
}

TEST_F(ShippedFiles, HelpWindowShowsTheUsageNotesAndTheHistory) {
  TFrmTxtHelp d;
  const auto usage = Lines(d.Memo2);
  EXPECT_EQ(usage.front(), "软件说明：");
  for (const char* line : {"一：操作使用说明：", "二：历史记录管理", "6：点“排盘”就可以了。"})
    EXPECT_TRUE(HasLine(usage, line)) << line;
  for (const char* step : {"1：", "2：", "3：", "4：", "5："}) EXPECT_TRUE(HasLineStarting(usage, step)) << step;
  EXPECT_TRUE(HasLineStarting(usage, "====")) << "the separator";
  EXPECT_TRUE(HasLineStarting(usage, "5：卸载时先关闭软件，再删除整个程序文件夹即可"));
  // The notes live beside dat, not in it: the backup advice names both folders.
  EXPECT_TRUE(HasLineStarting(usage, "4：备份时用“文件”菜单的“备份案例数据”，或把 dat 和 LiuRen_f"));

  const std::vector<std::string> history = {
      "2025-1-17  1.3.70版", "", "1：增加两种小六壬排盘法。", "", "2：软件界面字体大小可以改变，更好适应高分屏。", "",
      "=================================================="};
  EXPECT_EQ(Lines(d.Memo4), history);
}

// A button that the usage notes or the help document tell the user to press (“…”按钮) is
// named by the caption the main window shows on it, not by its hint.
TEST_F(ShippedFiles, HelpTextsNameButtonsByTheirCaptions) {
  Open();
  std::vector<std::string> captions;
  for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
    if (b->isVisible()) captions.push_back(U(qtext::ToGbk(b->text())));
  TFrmTxtHelp d;
  const struct {
    const char* name;
    QString text;
    int least;  // buttons it names at the least
  } texts[] = {
      {"usage notes", d.Memo2->toPlainText(), 3},
      {"help document", QString::fromStdString(ReadFile("resources/Vorlanth.html")), 1},
  };
  const QRegularExpression named(QString::fromUtf8("“([^”]+)”按钮"));
  for (const auto& t : texts) {
    SCOPED_TRACE(t.name);
    int seen = 0;
    for (auto m = named.globalMatch(t.text); m.hasNext(); ++seen) {
      const std::string name = m.next().captured(1).toStdString();
      EXPECT_NE(std::find(captions.begin(), captions.end(), name), captions.end()) << name;
    }
    EXPECT_GE(seen, t.least);
  }
  CloseAndFree();
}

TEST_F(ShippedFiles, SmallMethodHelpButtonsShowTheirTexts) {
  {
    TFrmJiangLiuRen w;
    w.BitBtn2Click();
    const auto lines = Lines(w.MeoJiang);
    EXPECT_EQ(lines.front(), "小六壬一 使用说明");
    EXPECT_TRUE(HasLineStarting(lines, "2：勾选“点击转太极”后，点哪一宫，哪一宫的地支就成为新的太极"));
  }
  {
    TFrmYangLiuRen w;
    w.BitBtn2Click();
    const auto lines = Lines(w.MeoYang);
    EXPECT_EQ(lines.front(), "小六壬二 使用说明");
    EXPECT_TRUE(HasLineStarting(lines, "1：图片背景：勾选后各圈铺上底纹"));
  }
}

// 相关知识 on a laid-out folder hands the desktop the shipped page, a UTF-8 HTML file.
TEST_F(ShippedFiles, HelpDocumentCommandOpensTheShippedPage) {
  Open();
  script.Clear();
  std::vector<std::string> opened;
  helpdoc::SetOpener([&](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  w->mnuT_zhishi->trigger();
  helpdoc::SetOpener(nullptr);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], dir.file("resources/Vorlanth.html"));
  const std::string page = ReadFile("resources/Vorlanth.html");
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("御定Vorlanth直指："), std::string::npos);  // the example chart, in UTF-8
  EXPECT_TRUE(script.asked.empty());
  CloseAndFree();
}

}  // namespace
