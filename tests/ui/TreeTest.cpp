// The case tree: the start-up window of 1000 ids, node texts, both styles, the five orders
// with their ties, the fill's caption, the background loader, the busy flag and closes
// during a display.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QTreeWidget>
#include <cstdio>
#include <sqlite3.h>

#include "UiTestSupport.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"

namespace {

class TreeTest : public MainWindowTest {
 protected:
  void OpenStore() { ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0); }
  // Many cases in one batch.
  void StoreMany(int n) {
    CaseBase.OpenDb();
    for (int i = 0; i < n; ++i) {
      TRecordData r;
      std::snprintf(r.name, sizeof r.name, "n%d", i + 1);
      r.date = DateTimeRec{2000, 1, 1, 12, 0};
      r.male = 1;
      r.className = G("求财");
      r.remarkFile = r.name;
      CaseBase.AddCaseOpened(r);
    }
    CaseBase.CloseDb();
  }
  // The names of the case nodes, top to bottom.
  std::vector<std::string> Names() const {
    std::vector<std::string> v;
    const int level = w->CaseLevel();
    for (QTreeWidgetItemIterator it(w->Tree); *it; ++it) {
      int l = (*it)->parent() ? 1 : 0;
      if (l != level) continue;
      std::string t = U(TFrmMain::NodeText(*it));
      v.push_back(t.substr(0, t.find(' ')));
    }
    return v;
  }
  std::vector<std::string> Roots() const {
    std::vector<std::string> v;
    for (int i = 0; i < w->Tree->topLevelItemCount(); ++i) v.push_back(U(TFrmMain::NodeText(w->Tree->topLevelItem(i))));
    return v;
  }
  QAction* SortItem(int mode) const {
    QAction* items[6] = {w->N23, w->N21, w->N22, w->az1, w->za1, w->N23};
    return items[mode];
  }
};

struct NodeTextCase {
  const char* label;
  const char* name;
  int year;
  bool lunar, leap;
  const char* expected;
  int month = 5, day = 12, hour = 14, minute = 28;
};

const NodeTextCase kNodeTexts[] = {
    {"solar", "张三", 2008, false, false, "张三     公2008-05-12 14:28 求财"},
    {"lunar", "张三", 2008, true, false, "张三     农2008-05-12 14:28 求财"},
    {"lunar leap", "张三", 2008, true, true, "张三     农闰2008-05-12 14:28 求财"},
    {"solar with a stray leap flag", "张三", 2008, false, true, "张三     公2008-05-12 14:28 求财"},
    {"year 0 shows -1", "张三", 0, false, false, "张三     公-001-05-12 14:28 求财"},
    {"year -100 shows -101", "张三", -100, false, false, "张三     公-101-05-12 14:28 求财"},
    {"year -1000 overflows the width", "张三", -1000, false, false, "张三     公-1001-05-12 14:28 求财"},
    {"year 5 is padded", "张三", 5, false, false, "张三     公0005-05-12 14:28 求财"},
    {"five-digit year", "张三", 12345, false, false, "张三     公12345-05-12 14:28 求财"},
    {"eight bytes get no blanks", "欧阳修文", 2008, false, false, "欧阳修文 公2008-05-12 14:28 求财"},
    {"short latin name", "ab", 2008, false, false, "ab       公2008-05-12 14:28 求财"},
    {"single digits are padded", "张三", 2008, false, false, "张三     公2008-01-02 03:04 求财", 1, 2, 3, 4},
    {"zeros", "张三", 2008, false, false, "张三     公2008-00-00 00:00 求财", 0, 0, 0, 0},
    {"fields outside two digits as printf writes them", "张三", 2008, false, false,
     "张三     公2008--1-100 -5:123 求财", -1, 100, -5, 123},
    {"empty name", "", 2008, true, false, "         农2008-05-12 14:28 求财"},
};

}  // namespace

TEST(TreeNodeText, FromTheRecord) {
  for (const NodeTextCase& c : kNodeTexts) {
    SCOPED_TRACE(c.label);
    TRecordData r;
    std::snprintf(r.name, sizeof r.name, "%s", G(c.name).c_str());
    r.date = DateTimeRec{static_cast<std::int16_t>(c.year), static_cast<std::int16_t>(c.month),
                         static_cast<std::int16_t>(c.day), static_cast<std::int16_t>(c.hour),
                         static_cast<std::int16_t>(c.minute)};
    r.lunar = c.lunar;
    r.leap = c.leap;
    std::snprintf(r.event, sizeof r.event, "%s", G("求财").c_str());
    EXPECT_EQ(U(TFrmMain::GetCaseNodeText(r)), c.expected);
  }
}

TEST_F(TreeTest, StartUpShowsTheThousandHighestIdsAndTheHint) {
  OpenStore();
  StoreMany(1001);
  Open();
  ASSERT_EQ(w->Tree->topLevelItemCount(), 1000);
  EXPECT_EQ(w->GetNodeCaseId(w->Tree->topLevelItem(0)), 1001);
  EXPECT_EQ(w->GetNodeCaseId(w->Tree->topLevelItem(999)), 2);
  EXPECT_EQ(w->CaseTotal, 1000);
  EXPECT_EQ(w->pMenuRecord->text().toStdString(), "【 1000 条案例】");
  EXPECT_EQ(U(w->RedtPingYu->Text()),
            "输入自己的评语：\r\n\r\n案例总数大致：1001个，可以在树表上按鼠标右键，点击“显示全部案例“");
}

TEST_F(TreeTest, ThousandCasesGiveNoHint) {
  OpenStore();
  StoreMany(1000);
  Open();
  EXPECT_EQ(w->Tree->topLevelItemCount(), 1000);
  EXPECT_EQ(w->GetNodeCaseId(w->Tree->topLevelItem(999)), 1);
  EXPECT_EQ(U(w->RedtPingYu->Text()), "输入自己的评语：");
}

TEST_F(TreeTest, SurnameOrdersAndTheirTies) {
  OpenStore();
  // id: name, date
  StoreCase("张", 2001, 1, 1, 10, 0);  // 1
  StoreCase("赵", 2002, 1, 1, 10, 0);  // 2
  StoreCase("李", 2003, 1, 1, 10, 0);  // 3
  StoreCase("王", 2004, 1, 1, 10, 0);  // 4
  StoreCase("欧", 2005, 1, 1, 10, 0);  // 5
  StoreCase("曾", 2006, 1, 1, 10, 0);  // 6
  StoreCase("a", 2007, 1, 1, 10, 0);   // 7
  StoreCase("A", 2008, 1, 1, 10, 0);   // 8
  StoreCase("1", 2009, 1, 1, 10, 0);   // 9
  StoreCase("张", 2010, 1, 1, 10, 0);  // 10: same key as 1, newer
  Open();
  w->ShowStyleClick(w->az1);
  EXPECT_EQ(w->SortMode, 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"1", "A", "曾", "李", "欧", "王", "赵", "张", "张", "a"}));
  EXPECT_EQ(w->GetNodeCaseId(w->Tree->topLevelItem(7)), 10);  // the newer 张 first
  w->ShowStyleClick(w->za1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "张", "张", "赵", "王", "欧", "李", "曾", "A", "1"}));
  EXPECT_EQ(w->GetNodeCaseId(w->Tree->topLevelItem(1)), 10);  // newer first here too
  // 无 keeps the order in which they were shown.
  w->ShowStyleClick(w->N23);
  EXPECT_EQ(w->SortMode, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "张", "张", "赵", "王", "欧", "李", "曾", "A", "1"}));
}

TEST_F(TreeTest, TimeOrdersAndTheirTies) {
  OpenStore();
  StoreCase("张", 2005, 1, 1, 10, 0);  // 1
  StoreCase("李", 2005, 1, 1, 10, 0);  // 2: same time, smaller key than 张
  StoreCase("王", 2001, 1, 1, 10, 0);  // 3
  StoreCase("李", 2005, 1, 1, 10, 0);  // 4: equal in both keys to 2
  StoreCase("赵", 2009, 3, 1, 10, 0);  // 5
  StoreCase("钱", 2001, 4, 1, 10, 0, true, "求财", true, true);  // 6: 2001 has a leap 4th month
  StoreCase("孙", 2002, 4, 1, 10, 0, true, "求财", true, true);  // 7: 2002 has none: left out
  Open();
  w->ShowStyleClick(w->N21);
  auto ids = [this] {
    std::vector<int> v;
    w->GetShownCaseIds(v);
    return v;
  };
  // Descending; ties by surname key, then the reading order (higher id first).
  EXPECT_EQ(ids(), (std::vector<int>{5, 4, 2, 1, 6, 3}));
  w->ShowStyleClick(w->N22);
  EXPECT_EQ(ids(), (std::vector<int>{3, 6, 4, 2, 1, 5}));
  // The left-out case stays out of the shown ids; a refill from the store brings it back.
  w->ShowCases({7, 6, 5, 4, 3, 2, 1});
  EXPECT_EQ(ids().size(), 6u);
  w->ShowStyleClick(w->N23);
  w->ShowCases({7, 6, 5, 4, 3, 2, 1});
  EXPECT_EQ(ids(), (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
}

TEST_F(TreeTest, InsertionGivesTheSameOrderAsTheSortedRead) {
  // The one-by-one insertion and the read's sort agree on a mixed list with ties.
  std::vector<TCusTreeItem> items;
  const double dates[] = {5, 3, 5, 1, 3, 5, 2, 2, 5, 1};
  const int keys[] = {90024, 76004, 76004, 90001, 90024, 90024, 65000, 76004, 76004, 49000};
  for (int i = 0; i < 10; ++i) {
    TCusTreeItem it;
    it.Id = 100 - i;
    it.DateKey = dates[i];
    it.SurnameKey = keys[i];
    items.push_back(it);
  }
  for (int mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    std::vector<TCusTreeItem> inserted;
    for (const auto& it : items) TFrmMain::InsertCaseItem(it, inserted, mode);
    std::vector<TCusTreeItem> sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [mode](const TCusTreeItem& a, const TCusTreeItem& b) {
      switch (mode) {
        case 1: return a.DateKey != b.DateKey ? a.DateKey > b.DateKey : a.SurnameKey < b.SurnameKey;
        case 2: return a.DateKey != b.DateKey ? a.DateKey < b.DateKey : a.SurnameKey < b.SurnameKey;
        case 3: return a.SurnameKey != b.SurnameKey ? a.SurnameKey < b.SurnameKey : a.DateKey > b.DateKey;
        default: return a.SurnameKey != b.SurnameKey ? a.SurnameKey > b.SurnameKey : a.DateKey > b.DateKey;
      }
    });
    for (int i = 0; i < 10; ++i) EXPECT_EQ(inserted[i].Id, sorted[i].Id) << i;
  }
}

TEST_F(TreeTest, CategoryDisplayShowsRootsInUse) {
  OpenStore();
  ASSERT_EQ(CaseBase.SetClassNames({G("开业"), G("求财"), G("Work"), G("临时保存")}), 1);
  StoreCase("张", 2005, 1, 1, 10, 0, true, "求财");   // 1
  StoreCase("李", 2005, 1, 1, 10, 0, false, "外来");  // 2: not in the list
  StoreCase("王", 2005, 1, 1, 10, 0, true, "work");   // 3: differs in letter case only
  StoreCase("赵", 2005, 1, 1, 10, 0, true, "开业");   // 4
  Open();
  w->ShowStyleClick(w->N18);
  EXPECT_EQ(w->ShowStyle, 0);
  // Listed roots in use (Work counts the case of "work"), then the others as they come.
  EXPECT_EQ(Roots(), (std::vector<std::string>{"开业", "求财", "Work", "work", "外来"}));
  EXPECT_EQ(w->Tree->topLevelItem(2)->childCount(), 0);
  EXPECT_EQ(TFrmMain::NodeImage(w->Tree->topLevelItem(0)), 2);
  EXPECT_EQ(TFrmMain::NodeImage(w->Tree->topLevelItem(4)->child(0)), 0);  // female
  EXPECT_EQ(TFrmMain::NodeImage(w->Tree->topLevelItem(0)->child(0)), 1);  // male
  EXPECT_FALSE(w->Tree->topLevelItem(0)->isExpanded());
  std::vector<int> ids;
  w->GetShownCaseIds(ids);
  EXPECT_EQ(ids, (std::vector<int>{4, 1, 3, 2}));
  // Back to the list: the same cases.
  w->ShowStyleClick(w->N19);
  w->GetShownCaseIds(ids);
  EXPECT_EQ(ids, (std::vector<int>{4, 1, 3, 2}));
  EXPECT_EQ(w->Tree->topLevelItemCount(), 4);
}

TEST_F(TreeTest, FillCaptionCountsDownInStepsOfFifty) {
  OpenStore();
  StoreMany(120);
  Open();
  std::vector<std::string> titles;
  QObject::connect(w.get(), &QWidget::windowTitleChanged,
                   [&titles](const QString& t) { titles.push_back(t.toStdString()); });
  w->N25Click();
  EXPECT_EQ(titles, (std::vector<std::string>{"数据处理.....", "120", "70", "20", "QuembyVorlanth1.3 "}));
  EXPECT_EQ(w->CaseTotal, 120);
}

TEST_F(TreeTest, RefreshDropsDeletedAndUpdatesChangedCases) {
  OpenStore();
  StoreCase("张", 2005, 1, 1, 10, 0);
  StoreCase("李", 2005, 1, 1, 10, 0);
  StoreCase("王", 2005, 1, 1, 10, 0);
  Open();
  CaseBase.DeleteCase(2);
  TRecordData r;
  ASSERT_TRUE(CaseBase.GetCase(3, r));
  std::snprintf(r.name, sizeof r.name, "%s", G("孙").c_str());
  CaseBase.UpdateCase(3, r);
  StoreCase("赵", 2005, 1, 1, 10, 0);  // not shown: refresh adds nothing
  w->N25Click();
  EXPECT_EQ(Names(), (std::vector<std::string>{"孙", "张"}));
}

TEST_F(TreeTest, ShowAllLoadsEveryCaseInTheBackground) {
  WriteFile("dat/qmxinit.ini", "[winpos]\nstate=2\n");
  OpenStore();
  StoreMany(1005);
  Open();
  w->setWindowState(Qt::WindowNoState);
  EXPECT_EQ(w->PendingWindowState, 2);
  w->pop_s_fullClick();
  EXPECT_EQ(w->TreeTag, 1);
  EXPECT_EQ(w->windowTitle().toStdString(), "加载.....");
  w->WaitLoader();
  QApplication::processEvents();
  EXPECT_EQ(w->TreeTag, 0);
  EXPECT_EQ(w->Tree->topLevelItemCount(), 1005);
  EXPECT_EQ(w->CaseTotal, 1005);
  EXPECT_EQ(w->windowTitle().toStdString(), "QuembyVorlanth1.3 ");
  // The saved window state is applied once more, by the first completed load only.
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(w->PendingWindowState, -1);
  w->setWindowState(Qt::WindowNoState);
  w->pop_s_fullClick();
  w->WaitLoader();
  QApplication::processEvents();
  EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);
}

// The counter of a store restored from elsewhere may lie far beyond its cases: show-all
// still lists exactly the cases, highest id first, and finishes at once.
TEST_F(TreeTest, ShowAllOfAStoreWithAFarCounter) {
  OpenStore();
  StoreMany(3);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("dat/LiuRen.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "update case_data set id=9 where id=3; update case_data set id=4 where id=2;"
                             "update case_extra set primaryId=2000000000;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  Open();
  ASSERT_EQ(CaseBase.GetPrimaryId(), 2000000000);
  {
    TDeadline deadline("show-all", 10);
    w->pop_s_fullClick();
    w->WaitLoader();
    QApplication::processEvents();
  }
  EXPECT_EQ(w->TreeTag, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"n3", "n2", "n1"}));
  EXPECT_EQ(w->CaseTotal, 3);
}

TEST_F(TreeTest, ShowAllOnAnEmptyStore) {
  Open();
  w->pop_s_fullClick();
  EXPECT_TRUE(script.Asked("没有记录，无从查找。"));
  EXPECT_EQ(w->TreeTag, 0);
}

TEST_F(TreeTest, BusyFlagRefusesEveryTreeAndCaseCommand) {
  OpenStore();
  StoreMany(30);
  Open();
  w->Tree->setCurrentItem(w->Tree->topLevelItem(0));
  w->BtnPaiClick();
  ASSERT_TRUE(w->ChartValid);
  auto* moveItem = new QAction(w.get());
  w->pop_s_fullClick();
  ASSERT_EQ(w->TreeTag, 1);  // busy until the hand-over runs on this thread
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"style", [&] { w->ShowStyleClick(w->N18); }},
      {"sort", [&] { w->ShowStyleClick(w->N21); }},
      {"refresh", [&] { w->N25Click(); }},
      {"show all", [&] { w->pop_s_fullClick(); }},
      {"save", [&] { w->SaveCase(); }},
      {"view", [&] { w->pop_ming_paiClick(); }},
      {"delete", [&] { w->pop_ming_deleteClick(); }},
      {"move", [&] { w->MoveCaseToCategory(moveItem); }},
  };
  for (const auto& [label, run] : commands) {
    SCOPED_TRACE(label);
    script.Clear();
    run();
    ASSERT_EQ(script.asked.size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(U(script.asked[0].text), "请等待案例加载完毕！");
  }
  EXPECT_EQ(w->ShowStyle, 1);  // the style items did not change
  EXPECT_TRUE(w->N19->isChecked());
  EXPECT_FALSE(w->N18->isChecked());
  EXPECT_TRUE(w->N23->isChecked());
  w->WaitLoader();
  QApplication::processEvents();
  EXPECT_EQ(w->TreeTag, 0);
  EXPECT_EQ(w->CaseTotal, 30);
}

TEST_F(TreeTest, CloseDuringTheBackgroundLoadStopsItFirst) {
  OpenStore();
  StoreMany(200);
  Open();
  w->pop_s_fullClick();
  script.PushResult(dlg::idNo);  // not yet
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(script.Asked("是否停止显示案例？"));
  EXPECT_TRUE(script.Asked("请等待案例加载完毕！"));
  EXPECT_EQ(w->TreeTag, 1);
  script.Clear();
  EXPECT_TRUE(w->close());  // yes to both questions
  EXPECT_TRUE(script.Asked("是否停止显示案例？"));
  EXPECT_TRUE(script.Asked("确定要关闭软件吗？"));
  EXPECT_EQ(w->Chart, nullptr);
  QApplication::processEvents();  // a late hand-over finds the window closed
  w.reset();
}

TEST_F(TreeTest, CloseDuringAForegroundDisplayWaitsForItsEnd) {
  OpenStore();
  StoreMany(120);
  Open();
  const int before = w->Tree->topLevelItemCount();
  // The close arrives while the display processes messages before its first record.
  QMetaObject::invokeMethod(w.get(), [this] { w->close(); }, Qt::QueuedConnection);
  w->N25Click();
  EXPECT_TRUE(script.Asked("是否停止显示案例？"));
  EXPECT_FALSE(script.Asked("确定要关闭软件吗？"));
  EXPECT_EQ(w->Tree->topLevelItemCount(), before);  // stopped in its reading: the tree stays
  EXPECT_TRUE(w->isVisible());
  QApplication::processEvents();  // the postponed close meets an idle tree
  EXPECT_TRUE(script.Asked("确定要关闭软件吗？"));
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->Chart, nullptr);
  w.reset();
}

TEST_F(TreeTest, CloseDuringTheFillOfABackgroundLoadWaitsForItsEnd) {
  OpenStore();
  StoreMany(300);
  Open();
  w->pop_s_fullClick();
  w->WaitLoader();  // the items are read; the hand-over waits in the queue
  QMetaObject::invokeMethod(w.get(), [this] { w->close(); }, Qt::QueuedConnection);
  QApplication::processEvents();  // the fill starts and meets the close at its first step
  QApplication::processEvents();
  EXPECT_TRUE(script.Asked("是否停止显示案例？"));
  EXPECT_TRUE(script.Asked("确定要关闭软件吗？"));
  EXPECT_EQ(w->CaseTotal, 0);  // stopped before its first node
  EXPECT_EQ(w->TreeTag, 0);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->Chart, nullptr);
  w.reset();
}

namespace {

// With the focus in the tree, whose current node is then the first, no node is drawn
// marked until one is chosen: 查看课例 and the other case commands act on the chosen node
// only, and do nothing or ask for a choice without one. Under the system look and both skins.
class TreeLookTest : public TreeTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TreeLookTest, OnlyTheChosenNodeIsDrawnMarked) {
  ChooseSkin(GetParam());
  OpenStore();
  StoreMany(3);
  Open();
  QTreeWidget* tree = w->Tree;
  ASSERT_GE(tree->topLevelItemCount(), 1);
  w->activateWindow();
  w->CboProv->setFocus();
  QApplication::processEvents();
  const QImage elsewhere = tree->viewport()->grab().toImage();
  tree->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(tree->hasFocus());
  ASSERT_EQ(tree->currentItem(), tree->topLevelItem(0));
  ASSERT_TRUE(tree->selectedItems().isEmpty());
  EXPECT_EQ(tree->viewport()->grab().toImage(), elsewhere) << "the current node looks chosen";

  tree->setCurrentItem(tree->topLevelItem(0));
  ASSERT_EQ(tree->selectedItems().size(), 1);
  EXPECT_NE(tree->viewport()->grab().toImage(), elsewhere) << "the chosen node looks plain";
  CloseAndFree();
}

INSTANTIATE_TEST_SUITE_P(Looks, TreeLookTest, ::testing::Values("", "Mx1", "Warm"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "SystemLook"); });

}  // namespace
