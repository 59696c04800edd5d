// The help window with its two pages, the help document command and the tools menu's
// small-method items.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <stdexcept>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/qt/QtText.h"
#include "smallcharts/UntJiangLiuRen.h"
#include "smallcharts/UntYangLiuRen.h"
#include "support/TestSupport.h"
#include "ui/UntTxtHelp.h"

namespace {

class HelpTest : public MainWindowTest {
 protected:
  // The opener outlives a single test, and one test installs a lambda that refers to its own local
  // vector. Resetting it here, even after a failed assertion, keeps later tests from calling into
  // a dead object.
  ~HelpTest() override { helpdoc::SetOpener(nullptr); }
};

TEST_F(HelpTest, HelpWindowShowsItsPagesFromTheResourceFile) {
  // The file has to be in place before the window is built, as the constructor alone fills the
  // pages; nothing else is called before they are checked.
  files::ForceDirectories(dir.file("resources"));
  files::AtomicWriteFile(dir.file("resources/txthelp.txt"),
                         "# help\n1\t软件说明：\\r\\n第二行\n2\t2：软件界面字体大小可以改变，更好适应高分屏。\n");
  TFrmTxtHelp d;
  EXPECT_EQ(qtext::ToGbk(d.windowTitle()), G("软件帮助"));
  ASSERT_EQ(d.PageControl1->count(), 2);
  EXPECT_EQ(qtext::ToGbk(d.PageControl1->tabText(0)), G("使用说明"));
  EXPECT_EQ(qtext::ToGbk(d.PageControl1->tabText(1)), G("升级改进历史"));
  EXPECT_EQ(d.PageControl1->currentIndex(), 0);
  EXPECT_TRUE(d.Memo2->isReadOnly());
  EXPECT_TRUE(d.Memo4->isReadOnly());
  // The file holds the line break as the written characters \r\n, and the window turns them into a
  // real one, so text 1 becomes two blocks.
  EXPECT_EQ(d.Memo2->blockCount(), 2);
  EXPECT_EQ(qtext::ToGbk(d.Memo2->document()->findBlockByNumber(1).text()), G("第二行"));
  EXPECT_EQ(qtext::ToGbk(d.Memo4->toPlainText()), G("2：软件界面字体大小可以改变，更好适应高分屏。"));
}

TEST_F(HelpTest, MissingTextsLeaveThePagesEmpty) {
  // No resource file was written for this test. Building the window must still succeed, with both
  // pages there and empty.
  TFrmTxtHelp d;
  EXPECT_TRUE(d.Memo2->toPlainText().isEmpty());
  EXPECT_TRUE(d.Memo4->toPlainText().isEmpty());
}

TEST_F(HelpTest, HelpMenuOpensAFreshWindowOnItsFirstPageEachTime) {
  Open();
  script.Clear();
  std::vector<TFrmTxtHelp*> seen;
  for (int round = 0; round < 2; ++round) {
    script.Push([&](const dlg::Request& r) {
      auto* d = qobject_cast<TFrmTxtHelp*>(r.dialog);
      EXPECT_NE(d, nullptr);
      if (d) {
        EXPECT_EQ(d->PageControl1->currentIndex(), 0);
        EXPECT_EQ(w->findChildren<TFrmTxtHelp*>().size(), 1);
        // Leaving the window on its second page makes the next round meaningful: a window that was
        // kept and reused would open there instead of on page 0.
        d->PageControl1->setCurrentIndex(1);
      }
      seen.push_back(d);
      return dlg::Answer{};
    });
    w->mnuH_help->trigger();
    EXPECT_TRUE(w->findChildren<TFrmTxtHelp*>().isEmpty());  // freed when it closed
  }
  // Each step records its window even when the cast fails, so the size shows that both clicks
  // really opened a dialog.
  EXPECT_EQ(seen.size(), 2u);
  CloseAndFree();
}

// A help file kept from the Windows version is preferred to the shipped page; the opener
// is handed a file that exists.
TEST_F(HelpTest, HelpDocumentIsTheDatFolderFileWhenThereIsOneElseTheShippedPage) {
  Open();
  struct Case {
    const char* label;
    bool chm;
    const char* expected;
  };
  const Case cases[] = {
      {"chm and page", true, "dat/Vorlanth.chm"},
      {"page only", false, "resources/Vorlanth.html"},
  };
  files::ForceDirectories(dir.file("resources"));
  WriteFile("resources/Vorlanth.html", "<!DOCTYPE html>\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.chm) WriteFile("dat/Vorlanth.chm", "ITSF");
    else files::DeleteFile(dir.file("dat/Vorlanth.chm"));
    script.Clear();
    std::vector<std::string> opened;
    helpdoc::SetOpener([&](const std::string& path) {
      opened.push_back(path);
      return files::FileExists(path);
    });
    w->mnuT_zhishi->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], dir.file(c.expected));
    EXPECT_TRUE(script.asked.empty());
  }
  CloseAndFree();
}

TEST_F(HelpTest, FailureToOpenTheDocumentAsksToRetry) {
  Open();
  struct Failure {
    const char* label;
    helpdoc::Opener opener;
  };
  const Failure failures[] = {
      {"reported", [](const std::string&) { return false; }},
      {"thrown", [](const std::string&) -> bool { throw std::runtime_error("no viewer"); }},
      // Without a replacement the desktop is asked, but a missing file never reaches it.
      {"missing file", nullptr},
  };
  ASSERT_FALSE(files::FileExists(helpdoc::ShippedPagePath()));
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.label);
    script.Clear();
    helpdoc::SetOpener(f.opener);
    ASSERT_FALSE(files::FileExists(dir.file("dat/Vorlanth.chm")));
    w->mnuT_zhishi->trigger();
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].kind, dlg::Kind::MessageBox);
    EXPECT_EQ(script.asked[0].text, G("请重试一次"));
    EXPECT_EQ(script.asked[0].title, G("重试"));
    EXPECT_EQ(script.asked[0].icon, dlg::iconInformation);
  }
  CloseAndFree();
}

// Opaque pixels of an icon drawn at menu size.
int DrawnPixels(const QIcon& icon) {
  const QImage img = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) > 128) ++n;
  return n;
}

// The tools menu's place table, calendar and help document items and the help window's two
// pages show an icon each, each its own; the small methods' items show none.
TEST_F(HelpTest, ToolsItemsAndHelpPagesShowTheirIcons) {
  Open();
  TFrmTxtHelp help;
  const struct {
    const char* name;
    QIcon icon;
    bool shown;
  } cases[] = {
      {"经纬度设置", w->mnuT_dili->icon(), true},
      {"万年历", w->mnuT_wnl->icon(), true},
      {"小六壬一", w->N13->icon(), false},
      {"小六壬二", w->N14->icon(), false},
      {"相关知识", w->mnuT_zhishi->icon(), true},
      {"使用说明", help.PageControl1->tabIcon(0), true},
      {"升级改进历史", help.PageControl1->tabIcon(1), true},
  };
  std::vector<QImage> seen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!c.icon.isNull(), c.shown);
    if (!c.shown) continue;
    EXPECT_GE(DrawnPixels(c.icon), 16 * 16 / 8);
    const QImage img = c.icon.pixmap(16, 16).toImage();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), img), 0) << "the same icon as another item";
    seen.push_back(img);
  }
  // Without a desktop theme, the help document is not marked by the style's life ring,
  // which at menu size reads as four red blots rather than as help.
  if (!QIcon::hasThemeIcon(QStringLiteral("help-contents")))
    EXPECT_NE(w->mnuT_zhishi->icon().pixmap(16, 16).toImage(),
              QApplication::style()->standardIcon(QStyle::SP_DialogHelpButton).pixmap(16, 16).toImage());
  CloseAndFree();
}

// Each small-method item opens a fresh modal window: a change made in one use is gone in
// the next.
TEST_F(HelpTest, SmallMethodItemsOpenAFreshWindowEachTime) {
  Open();
  script.Clear();
  // The starting values differ within each pair, so the comparisons at the end fail if the steps
  // do not run and fill them in.
  bool jiangFirst = false, jiangSecond = true;
  int yangFirst = -1, yangSecond = -2;
  // round is declared outside the loop because both lambdas refer to it; it tells them which of
  // the two variables to fill.
  int round = 0;
  auto jiang = [&](const dlg::Request& r) {
    auto* d = qobject_cast<TFrmJiangLiuRen*>(r.dialog);
    EXPECT_NE(d, nullptr);
    if (d) {
      (round == 0 ? jiangFirst : jiangSecond) = d->ChkTaiJi->isChecked();
      // The box is flipped after its state was noted, so a window reused in the second round would
      // show the opposite state.
      d->ChkTaiJi->setChecked(!d->ChkTaiJi->isChecked());
    }
    return dlg::Answer{};
  };
  auto yang = [&](const dlg::Request& r) {
    auto* d = qobject_cast<TFrmYangLiuRen*>(r.dialog);
    EXPECT_NE(d, nullptr);
    if (d) {
      (round == 0 ? yangFirst : yangSecond) = d->CboStyle->currentIndex();
      // The index moves from 0 to 1, or from another value to 0, so it differs from the one just
      // noted.
      d->CboStyle->setCurrentIndex(d->CboStyle->currentIndex() == 0 ? 1 : 0);
    }
    return dlg::Answer{};
  };
  for (round = 0; round < 2; ++round) {
    script.Push(jiang);
    w->N13->trigger();
    script.Push(yang);
    w->N14->trigger();
  }
  EXPECT_EQ(jiangFirst, jiangSecond);
  EXPECT_EQ(yangFirst, yangSecond);
  // An empty queue shows that each of the four menu clicks used up its step.
  EXPECT_TRUE(script.steps.empty());
  CloseAndFree();
}

}  // namespace
