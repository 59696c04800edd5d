// The help window with its two pages, the help document command and the tools menu's
// small-method items.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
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
  ~HelpTest() override { helpdoc::SetOpener(nullptr); }
};

TEST_F(HelpTest, HelpWindowShowsItsPagesFromTheResourceFile) {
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
  EXPECT_EQ(d.Memo2->blockCount(), 2);
  EXPECT_EQ(qtext::ToGbk(d.Memo2->document()->findBlockByNumber(1).text()), G("第二行"));
  EXPECT_EQ(qtext::ToGbk(d.Memo4->toPlainText()), G("2：软件界面字体大小可以改变，更好适应高分屏。"));
}

TEST_F(HelpTest, MissingTextsLeaveThePagesEmpty) {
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
        d->PageControl1->setCurrentIndex(1);
      }
      seen.push_back(d);
      return dlg::Answer{};
    });
    w->mnuH_help->trigger();
    EXPECT_TRUE(w->findChildren<TFrmTxtHelp*>().isEmpty());  // freed when it closed
  }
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

// Each small-method item opens a fresh modal window: a change made in one use is gone in
// the next.
TEST_F(HelpTest, SmallMethodItemsOpenAFreshWindowEachTime) {
  Open();
  script.Clear();
  bool jiangFirst = false, jiangSecond = true;
  int yangFirst = -1, yangSecond = -2;
  int round = 0;
  auto jiang = [&](const dlg::Request& r) {
    auto* d = qobject_cast<TFrmJiangLiuRen*>(r.dialog);
    EXPECT_NE(d, nullptr);
    if (d) {
      (round == 0 ? jiangFirst : jiangSecond) = d->ChkTaiJi->isChecked();
      d->ChkTaiJi->setChecked(!d->ChkTaiJi->isChecked());
    }
    return dlg::Answer{};
  };
  auto yang = [&](const dlg::Request& r) {
    auto* d = qobject_cast<TFrmYangLiuRen*>(r.dialog);
    EXPECT_NE(d, nullptr);
    if (d) {
      (round == 0 ? yangFirst : yangSecond) = d->CboStyle->currentIndex();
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
  EXPECT_TRUE(script.steps.empty());
  CloseAndFree();
}

}  // namespace
