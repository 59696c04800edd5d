// The category editor: the list with its counts and order, moving items, adding, and the
// rewrites of delete, rename and move, and what the main window does afterwards.
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QShowEvent>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>
#include <sqlite3.h>
#include <QPushButton>
#include <QTreeWidget>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "ui/UntEditClass.h"
#include "ui/Uifont.h"

namespace {

// The window system shows a window again, as when it is restored from the task bar.
void ShownAgainByTheSystem(QWidget* w) {
  QShowEvent e;
  // Qt offers no public way to mark an event as coming from the window system. The helper class
  // from QtTest can set the flag.
  QSpontaneKeyEvent::setSpontaneous(&e);
  QCoreApplication::instance()->notify(w, &e);  // sendEvent would clear the flag
}

// Turns the UTF-8 literals of the tests into the GBK strings that the store takes.
std::vector<AnsiString> GbkList(const std::vector<const char*>& utf8) {
  std::vector<AnsiString> v;
  for (const char* s : utf8) v.push_back(G(s));
  return v;
}

// Fixture for the editor. Tests of the editor alone create it and call Show(); tests of what the
// main window does afterwards go through N15Click with a scripted step. Names() reads the open
// editor and StoredList() the store, so a change appears in the second only after the editor has
// written its list.
class EditClassTest : public MainWindowTest {
 protected:
  void OpenStore() { ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0); }
  // The eight usual categories; 求财 has cases 1..3, 开业 cases 4 and 5.
  void Fill() {
    OpenStore();
    // The list must be stored before the cases, or 求财 and 开业 would be categories found only in
    // cases.
    ASSERT_EQ(CaseBase.SetClassNames(GbkList({"开业", "进宅", "结婚", "阳宅风水", "阴宅", "求财", "催丁", "临时保存"})), 1);
    // The order of these calls gives the ids 1 to 5 on which the tests rely.
    StoreCase("甲一", 2001, 1, 1, 1, 0, true, "求财");
    StoreCase("甲二", 2002, 1, 1, 1, 0, true, "求财");
    StoreCase("甲三", 2003, 1, 1, 1, 0, true, "求财");
    StoreCase("乙一", 2004, 1, 1, 1, 0, true, "开业");
    StoreCase("乙二", 2005, 1, 1, 1, 0, true, "开业");
  }
  // Calls the handler directly, which fills the list without putting a window on the screen.
  void Show(TFrmEditClass& d) { d.FormShow(); }
  // Gives the row text as displayed, count included. Use Names() where only the category matters.
  std::vector<std::string> Items(const TFrmEditClass& d) const {
    std::vector<std::string> v;
    for (int i = 0; i < d.LstClass->count(); ++i) v.push_back(d.LstClass->item(i)->text().toStdString());
    return v;
  }
  // Goes through GBK because the name column of a row is measured in GBK bytes, and ItemName has
  // to cut at the same place.
  std::vector<std::string> Names(const TFrmEditClass& d) const {
    std::vector<std::string> v;
    for (int i = 0; i < d.LstClass->count(); ++i)
      v.push_back(U(TFrmEditClass::ItemName(qtext::ToGbk(d.LstClass->item(i)->text()))));
    return v;
  }
  std::vector<std::string> StoredList() const {
    std::vector<AnsiString> names;
    CaseBase.GetClassNames(names);
    std::vector<std::string> v;
    for (const AnsiString& n : names) v.push_back(U(n));
    return v;
  }
  std::string CategoryOf(int id) const {
    TRecordData r;
    // A missing row gets a text of its own, so a deleted case cannot be mistaken for one with an
    // empty category.
    if (!CaseBase.GetCase(id, r)) return "<none>";
    return U(r.className);
  }
  int Row(const TFrmEditClass& d, const char* name) const {
    std::vector<std::string> n = Names(d);
    for (std::size_t i = 0; i < n.size(); ++i)
      if (n[i] == name) return static_cast<int>(i);
    // -1 means not listed. Passed on by Select, it leaves the list without a current row.
    return -1;
  }
  void Select(TFrmEditClass& d, const char* name) { d.LstClass->setCurrentRow(Row(d, name)); }
  // Answers an input box with OK and the given text. The text is turned into GBK at once and kept
  // in the step, which runs later.
  static TUiScript::Step Input(const char* utf8) {
    std::string text = G(utf8);
    return [text](const dlg::Request&) {
      dlg::Answer a;
      a.result = dlg::idOk;
      a.text = text;
      return a;
    };
  }
  // The proposed value given back unchanged.
  static TUiScript::Step Keep() {
    return [](const dlg::Request& r) {
      dlg::Answer a;
      a.result = dlg::idOk;
      // Returns the value the box offered, as when the user presses OK without typing.
      a.text = r.value;
      return a;
    };
  }
};

TEST(EditClassItemTest, NamePaddedToTwelveBytesThenTheCount) {
  struct Case {
    const char* name;
    int count;
    const char* text;
  };
  // 求财 has 4 GBK bytes, so 8 blanks fill it to 12 and 2 more stand before the count, 10 in all.
  // Six characters fill the 12 bytes exactly; seven take 14, are not cut and still get the 2
  // blanks.
  const std::vector<Case> cases = {
      {"求财", 3, "求财          3 案例"},
      {"临时保存", 12, "临时保存      12 案例"},
      {"一二三四五六", 0, "一二三四五六  0 案例"},
      {"一二三四五六七", 1, "一二三四五六七  1 案例"},
      {"ab", 100, "ab            100 案例"},
  };
  for (const Case& c : cases) {
    TFrmEditClass::TClassMap m;
    // Only the number of ids matters for the text, so they may all be 1.
    m[G(c.name)] = std::vector<int>(static_cast<std::size_t>(c.count), 1);
    EXPECT_EQ(U(TFrmEditClass::GetClassItemText(*m.begin())), c.text) << c.name;
    // ItemName has to undo the row text for every width, since the names are read back from the
    // rows.
    EXPECT_EQ(U(TFrmEditClass::ItemName(TFrmEditClass::GetClassItemText(*m.begin()))), c.name);
  }
}

TEST_F(EditClassTest, CategoriesOnlyInCasesComeLastAndAreStoredOnClose) {
  OpenStore();
  // 求财 is listed twice on purpose; the editor has to keep the first place and drop the second.
  ASSERT_EQ(CaseBase.SetClassNames(GbkList({"开业", "进宅", "结婚", "阳宅风水", "求财", "阴宅", "求财", "催丁", "临时保存"})), 1);
  StoreCase("甲", 2001, 1, 1, 1, 0, true, "求财");
  StoreCase("乙", 2002, 1, 1, 1, 0, true, "旧类");
  StoreCase("丙", 2003, 1, 1, 1, 0, true, "求财");
  StoreCase("丁", 2004, 1, 1, 1, 0, true, "旧类");
  StoreCase("戊", 2005, 1, 1, 1, 0, true, "求财");
  Open();
  ASSERT_EQ(w->Tree->topLevelItemCount(), 5);
  script.Push([this](const dlg::Request& r) {
    auto* d = dynamic_cast<TFrmEditClass*>(r.dialog);
    dlg::Answer a;
    if (!d) return a;
    d->FormShow();
    // 旧类 occurs only in two cases, so it follows the stored names.
    EXPECT_EQ(Names(*d), (std::vector<std::string>{"开业", "进宅", "结婚", "阳宅风水", "求财", "阴宅", "催丁", "临时保存", "旧类"}));
    EXPECT_EQ(Items(*d)[4], "求财          3 案例");
    EXPECT_EQ(Items(*d)[8], "旧类          2 案例");
    EXPECT_EQ(d->windowTitle().toStdString(), "编辑类别（全部案例，共5个）");
    // Already set on opening, because the list now differs from the stored one and closing has to
    // write it.
    EXPECT_TRUE(d->Changed);
    EXPECT_EQ(d->ItemHeight(), 24);
    d->Button6Click();
    return a;
  });
  // Nothing done but the list is stored whole with 旧类 at the end, once per name, and the
  // tree is redisplayed for the ids it showed: a node text set by hand is rebuilt.
  w->ShowCases({2, 4});
  // A text that no display would produce. If it is gone afterwards, the tree was rebuilt; if it is
  // still there, it was not.
  w->Tree->topLevelItem(0)->setText(0, QStringLiteral("marker"));
  w->N15Click();
  EXPECT_EQ(StoredList(), (std::vector<std::string>{"开业", "进宅", "结婚", "阳宅风水", "求财", "阴宅", "催丁", "临时保存", "旧类"}));
  std::vector<int> after;
  w->GetShownCaseIds(after);
  // Sorted, because the check is about which cases are shown and not about their order.
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, (std::vector<int>{2, 4}));
  EXPECT_NE(w->Tree->topLevelItem(0)->text(0).toStdString(), "marker");
  // Opened again: nothing missing, nothing changed, so no redisplay.
  w->Tree->topLevelItem(0)->setText(0, QStringLiteral("marker"));
  script.Push([](const dlg::Request& r) {
    auto* d = dynamic_cast<TFrmEditClass*>(r.dialog);
    d->FormShow();
    // The first closing stored the completed list, so the second opening finds nothing to add.
    EXPECT_FALSE(d->Changed);
    d->Button6Click();
    return dlg::Answer{};
  });
  w->N15Click();
  EXPECT_EQ(w->Tree->topLevelItem(0)->text(0).toStdString(), "marker");
}

// Scaling sets the list's font in points; the rows still follow its height.
TEST_F(EditClassTest, RowHeightFollowsAScaledFont) {
  Fill();
  UiFont.SizeStep = 3;
  TFrmEditClass d;
  Show(d);
  // The step is a global setting, so it is put back before the checks and does not reach later
  // tests.
  UiFont.SizeStep = 0;
  // A font set in points reports no pixel size of its own. QFontInfo gives the size actually used,
  // on which the row height is based.
  const QFontInfo info(d.LstClass->font());
  EXPECT_GT(d.ItemHeight(), 24);
  EXPECT_EQ(d.ItemHeight(), static_cast<int>(info.pixelSize() * 1.5)) << info.pixelSize();
}

TEST_F(EditClassTest, BusyTreeRefuses) {
  Fill();
  Open();
  // A nonzero tag stands for a tree still loading its cases. The editor must not open then, and
  // the message is the only dialog.
  w->TreeTag = 1;
  w->N15Click();
  w->TreeTag = 0;
  EXPECT_EQ(script.Texts(), (std::vector<std::string>{"请等待案例加载完毕！"}));
}

TEST_F(EditClassTest, UpAndDown) {
  Fill();
  TFrmEditClass d;
  Show(d);
  EXPECT_FALSE(d.Changed);
  d.Button1Click();
  EXPECT_TRUE(script.Asked("请先点击选择一个类别！"));
  d.LstClass->setCurrentRow(0);
  // The first row cannot go up nor the last one down. Both attempts give the same message, hence
  // the count of 2, and leave Changed unset.
  d.Button1Click();
  d.LstClass->setCurrentRow(d.LstClass->count() - 1);
  d.Button2Click();
  EXPECT_EQ(script.Count("移动超出列表范围！"), 2);
  EXPECT_FALSE(d.Changed);
  d.LstClass->setCurrentRow(1);
  d.Button1Click();
  EXPECT_EQ(Names(d)[0], "进宅");
  EXPECT_EQ(Names(d)[1], "开业");
  EXPECT_EQ(d.LstClass->currentRow(), 0);
  EXPECT_TRUE(d.Changed);
  // The current row follows the moved item, so two calls in a row carry the same category from row
  // 0 to row 2.
  d.Button2Click();
  d.Button2Click();
  EXPECT_EQ(Names(d)[2], "进宅");
  EXPECT_EQ(d.LstClass->currentRow(), 2);
  // Closing is what writes the new order to the store.
  d.FormClose();
  EXPECT_EQ(StoredList(), (std::vector<std::string>{"开业", "结婚", "进宅", "阳宅风水", "阴宅", "求财", "催丁", "临时保存"}));
}

TEST_F(EditClassTest, AddCleansTheName) {
  struct Case {
    const char* input;
    const char* added;
    bool cleaned;
  };
  // Characters that are not allowed are removed, a name left empty becomes 甲, and a longer name is
  // cut: 11 characters come out as 10.
  const std::vector<Case> cases = {
      {"新类", "新类", false},
      {"a*b", "ab", true},
      {"", "甲", true},
      {"一二三四五六七八九十壹", "一二三四五六七八九十", true},
      {"**", "甲", true},  // empty after the removal: also 甲, which now exists
  };
  const std::string cleanedMsg = "类别名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。，已经处理为合适的文本！";
  Fill();
  TFrmEditClass d;
  Show(d);
  // All rounds use one editor, and their order matters: the empty input adds 甲, and ** can then
  // run into it.
  for (const Case& c : cases) {
    script.Clear();
    script.Push(Input(c.input));
    d.Button3Click();
    ASSERT_FALSE(script.asked.empty());
    EXPECT_EQ(U(script.asked[0].title), "新类别");
    EXPECT_EQ(U(script.asked[0].text), "请输入新的类别名称：        ");
    std::vector<std::string> expect;
    expect.push_back("请输入新的类别名称：        ");
    if (c.cleaned) expect.push_back(cleanedMsg);
    if (std::string(c.input) == "**")
      expect.push_back("甲：这个类别已经存在，请另外起一个名称！");
    else
      expect.push_back("新增完成！");
    EXPECT_EQ(script.Texts(), expect) << c.input;
  }
  // Eight categories and four accepted names make 12; ** was refused.
  EXPECT_EQ(Names(d).size(), 12u);
  EXPECT_EQ(Names(d).back(), "一二三四五六七八九十");
  // New categories go to the end, so the first one follows the eight old ones at index 8.
  EXPECT_EQ(Items(d)[8], "新类          0 案例");
  script.Clear();
  script.Push(Input("求财"));
  d.Button3Click();
  EXPECT_TRUE(script.Asked("求财：这个类别已经存在，请另外起一个名称！"));
  // Cancel in the input box adds nothing, not even the 甲 that an empty name would give.
  script.PushResult(dlg::idCancel);
  d.Button3Click();
  EXPECT_EQ(Names(d).size(), 12u);
  d.Button6Click();
  EXPECT_EQ(StoredList().size(), 12u);
  EXPECT_EQ(StoredList()[9], "ab");
}

TEST_F(EditClassTest, DeleteRemovesTheRowsButNotTheNotes) {
  Fill();
  files::ForceDirectories(CaseBase.RemarkDir());
  // RemarkFilePath gives the path without the extension, so it is added here.
  const std::string note = CaseBase.RemarkFilePath(G("甲一_note")) + ".rtf";
  files::WriteFile(note, "{\\rtf1 x}");
  TFrmEditClass d;
  Show(d);
  d.BtoDeleteClick();
  EXPECT_TRUE(script.Asked("没有选择的类别可以删除！"));
  Select(d, "求财");
  script.Clear();
  // The No comes first, to show that neither the cases nor the list change before the user agrees.
  script.PushResult(dlg::idNo);
  d.BtoDeleteClick();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(U(script.asked[0].text), "确定要删除“求财”这个类别吗？");
  EXPECT_EQ(U(script.asked[0].title), "注意");
  EXPECT_EQ(script.asked[0].icon, dlg::iconWarning);
  EXPECT_EQ(script.asked[0].buttons, dlg::btnYesNo);
  // The second button is No, so a quick Enter does not delete a whole category.
  EXPECT_EQ(script.asked[0].defaultButton, 2);
  EXPECT_EQ(CategoryOf(1), "求财");
  EXPECT_FALSE(d.Changed);
  script.PushResult(dlg::idYes);
  d.BtoDeleteClick();
  EXPECT_TRUE(script.Asked("删除完成！"));
  // Deleting a category deletes its cases from the store, not just their category name; other
  // categories keep theirs.
  for (int id : {1, 2, 3}) EXPECT_EQ(CategoryOf(id), "<none>") << id;
  EXPECT_EQ(CategoryOf(4), "开业");
  EXPECT_TRUE(files::FileExists(note));
  EXPECT_EQ(Row(d, "求财"), -1);
  EXPECT_EQ(d.ClassMap.count(G("求财")), 0u);
  // After the delete the title no longer gives the number of cases it had on opening.
  EXPECT_EQ(d.windowTitle().toStdString(), "编辑类别（全部案例）");
  EXPECT_TRUE(d.BtoDelete->isEnabled());
  EXPECT_TRUE(d.Changed);
  d.FormClose();
  EXPECT_EQ(StoredList(), (std::vector<std::string>{"开业", "进宅", "结婚", "阳宅风水", "阴宅", "催丁", "临时保存"}));
}

TEST_F(EditClassTest, RenameRewritesEveryCaseInPlace) {
  Fill();
  TFrmEditClass d;
  Show(d);
  d.BtoRenameClick();
  EXPECT_TRUE(script.Asked("没有选择的类别可以修改！"));
  Select(d, "求财");
  script.Clear();
  script.PushResult(dlg::idYes);
  // The box proposes the old name. Giving it back must end in a message, before any case is
  // rewritten.
  script.Push(Keep());
  d.BtoRenameClick();
  EXPECT_EQ(script.Texts(), (std::vector<std::string>{"确定要修改“求财”这个类别吗？", "请输入新的类别名称：        ",
                                                      "类别名称没有改变，请输入新的名称！"}));
  EXPECT_EQ(U(script.asked[1].value), "求财");
  script.Clear();
  script.PushResult(dlg::idYes);
  // The name of another category is refused, because a rename does not merge two categories;
  // joining them is the task of the move command.
  script.Push(Input("开业"));
  d.BtoRenameClick();
  EXPECT_TRUE(script.Asked("开业：这个类别已经存在，请另外起一个名称！"));
  EXPECT_FALSE(d.Changed);
  script.Clear();
  script.PushResult(dlg::idYes);
  script.Push(Input("财运"));
  d.BtoRenameClick();
  EXPECT_TRUE(script.Asked("改名完成！"));
  for (int id : {1, 2, 3}) EXPECT_EQ(CategoryOf(id), "财运") << id;
  EXPECT_EQ(Row(d, "财运"), 5);  // keeps its place
  EXPECT_EQ(Items(d)[5], "财运          3 案例");
  EXPECT_EQ(d.ClassMap.count(G("求财")), 0u);
  // The ids pass to the new key, so that a later move or delete finds the cases under the new
  // name.
  EXPECT_EQ(d.ClassMap[G("财运")], (std::vector<int>{1, 2, 3}));
  d.Button6Click();
  EXPECT_EQ(StoredList()[5], "财运");
}

TEST_F(EditClassTest, MoveIntoAnExistingCategory) {
  Fill();
  TFrmEditClass d;
  Show(d);
  d.BtoMoveClick();
  EXPECT_TRUE(script.Asked("没有选择的类别可以移动！"));
  // 结婚 is listed but holds no cases. The command says so, and no question about moving is
  // expected.
  Select(d, "结婚");
  d.BtoMoveClick();
  EXPECT_TRUE(script.Asked("这个类别没有案例可以移动！"));
  Select(d, "求财");
  struct Refusal {
    const char* input;
    const char* message;
  };
  // The target must be listed and must differ from the source. Either refusal comes after the
  // question and the input box, which makes three dialogs.
  for (const Refusal& r : std::vector<Refusal>{{"求财", "同组类别不能移动，请输入已经存在的其他类别名称！"},
                                                {"无此类", "请输入已经存在的类别名称，如果不存在可以先新建一个。"}}) {
    script.Clear();
    script.PushResult(dlg::idYes);
    script.Push(Input(r.input));
    d.BtoMoveClick();
    ASSERT_EQ(script.asked.size(), 3u) << r.input;
    EXPECT_EQ(U(script.asked[0].text), "确定要移动“求财”这个类别吗？");
    EXPECT_EQ(U(script.asked[1].title), "目的类别");
    EXPECT_EQ(U(script.asked[1].text), "请输入要移动到目的类别名称：        ");
    EXPECT_EQ(U(script.asked[2].text), r.message);
  }
  EXPECT_FALSE(d.Changed);
  script.Clear();
  script.PushResult(dlg::idYes);
  script.Push(Input("开业"));
  d.BtoMoveClick();
  EXPECT_TRUE(script.Asked("移动完成！"));
  EXPECT_FALSE(script.Asked("求财：这个类别的案例没有移动完！"));
  for (int id : {1, 2, 3, 4, 5}) EXPECT_EQ(CategoryOf(id), "开业") << id;
  // A move takes the cases and leaves the category: it stays listed with 0 and can be filled
  // again.
  EXPECT_EQ(Items(d)[Row(d, "求财")], "求财          0 案例");
  EXPECT_EQ(Items(d)[Row(d, "开业")], "开业          5 案例");
  // The moved ids are added behind those the target already had, so the list is not in order of
  // id.
  EXPECT_EQ(d.ClassMap[G("开业")], (std::vector<int>{4, 5, 1, 2, 3}));
  EXPECT_TRUE(d.Changed);
  EXPECT_TRUE(d.BtoMove->isEnabled());
}

TEST_F(EditClassTest, MoveIntoACategoryFoundOnlyInCases) {
  Fill();
  StoreCase("丙", 2006, 1, 1, 1, 0, true, "旧类");  // 6
  TFrmEditClass d;
  Show(d);
  ASSERT_EQ(Names(d).back(), "旧类");
  Select(d, "开业");
  script.PushResult(dlg::idYes);
  // 旧类 is not in the stored list at this point. A category the editor added on opening has to
  // count as an existing target.
  script.Push(Input("旧类"));
  d.BtoMoveClick();
  EXPECT_TRUE(script.Asked("移动完成！"));
  EXPECT_EQ(CategoryOf(4), "旧类");
  // One case of its own and the two from 开业.
  EXPECT_EQ(Items(d).back(), "旧类          3 案例");
}

// A second connection to the store file, for faults the store cannot be asked to make.
class TOtherConn {
 public:
  explicit TOtherConn(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  // Closing the connection also ends a transaction left open on it, so its locks do not outlast
  // the object.
  ~TOtherConn() { sqlite3_close(db_); }
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

 private:
  sqlite3* db_ = nullptr;
};

TEST_F(EditClassTest, RewritesThatFailForSomeCasesKeepOnlyTheFailedIds) {
  Fill();
  {
    // The triggers are part of the database file and stay active after this connection closes. The
    // block closes it before the editor starts to write.
    TOtherConn other(dir.file("dat/LiuRen.db"));
    // The abort undoes only the statement that hit it, so the delete fails for case 2 while cases
    // 1 and 3 can still go.
    ASSERT_TRUE(other.Exec("create trigger nodel before delete on case_data when old.id=2 "
                           "begin select raise(abort,'kept'); end;"));
    ASSERT_TRUE(other.Exec("create trigger noupd before update on case_data when old.id=4 "
                           "begin select raise(abort,'kept'); end;"));
  }
  TFrmEditClass d;
  Show(d);
  Select(d, "求财");
  d.BtoDeleteClick();
  EXPECT_TRUE(script.Asked("求财：这个类别的案例没有删除完！"));
  EXPECT_FALSE(script.Asked("删除完成！"));
  EXPECT_EQ(CategoryOf(1), "<none>");
  EXPECT_EQ(CategoryOf(2), "求财");
  EXPECT_EQ(CategoryOf(3), "<none>");
  EXPECT_EQ(Items(d)[Row(d, "求财")], "求财          1 案例");
  // The failed id has to stay in the map: it is the one case still in the category, and another
  // attempt must find it.
  EXPECT_EQ(d.ClassMap[G("求财")], (std::vector<int>{2}));
  EXPECT_FALSE(d.Changed);
  EXPECT_TRUE(d.BtoDelete->isEnabled());

  script.Clear();
  Select(d, "开业");
  script.PushResult(dlg::idYes);
  script.Push(Input("新名"));
  d.BtoRenameClick();
  EXPECT_TRUE(script.Asked("开业：这个类别的案例没有修改完！"));
  EXPECT_EQ(CategoryOf(4), "开业");
  EXPECT_EQ(CategoryOf(5), "新名");
  EXPECT_EQ(Items(d)[0], "开业          1 案例");
  // Case 5 already has the new name in the store, but the category was not renamed as a whole, so
  // the open editor keeps it under 开业 with case 4 alone.
  EXPECT_EQ(d.ClassMap.count(G("新名")), 0u);
  EXPECT_FALSE(d.Changed);

  script.Clear();
  Select(d, "开业");
  script.PushResult(dlg::idYes);
  script.Push(Input("进宅"));
  d.BtoMoveClick();
  EXPECT_EQ(script.Texts().back(), "移动完成！");
  EXPECT_TRUE(script.Asked("开业：这个类别的案例没有移动完！"));
  EXPECT_EQ(Items(d)[0], "开业          1 案例");
  EXPECT_EQ(Items(d)[1], "进宅          0 案例");
  EXPECT_TRUE(d.Changed);
  // The next opening finds 新名 in case 5 and adds it.
  TFrmEditClass again;
  Show(again);
  EXPECT_EQ(Names(again).back(), "新名");
}

// A batch whose commit fails has changed nothing: the editor must not report success.
TEST_F(EditClassTest, FailedCommitCountsEveryCaseAsFailed) {
  Fill();
  TFrmEditClass d;
  Show(d);
  TOtherConn reader(dir.file("dat/LiuRen.db"));
  // The select inside an open transaction keeps a shared lock until the commit. The editor can
  // begin its batch, but SQLite cannot commit it while another connection reads.
  ASSERT_TRUE(reader.Exec("begin; select count(*) from case_data;"));  // holds a read lock
  Select(d, "求财");
  d.BtoDeleteClick();
  EXPECT_TRUE(script.Asked("求财：这个类别的案例没有删除完！"));
  // Every statement may have worked before the commit failed, so ids must not be dropped from the
  // map until the commit is through.
  EXPECT_EQ(d.ClassMap[G("求财")], (std::vector<int>{1, 2, 3}));
  script.Clear();
  script.PushResult(dlg::idYes);
  script.Push(Input("进宅"));
  d.BtoMoveClick();
  EXPECT_TRUE(script.Asked("求财：这个类别的案例没有移动完！"));
  // The target's count must not grow either, since none of the three cases arrived.
  EXPECT_EQ(Items(d)[Row(d, "进宅")], "进宅          0 案例");
  EXPECT_EQ(Items(d)[Row(d, "求财")], "求财          3 案例");
  // Ends the read lock. The store is then asked directly whether the cases are unchanged.
  ASSERT_TRUE(reader.Exec("commit;"));
  for (int id : {1, 2, 3}) EXPECT_EQ(CategoryOf(id), "求财") << id;
}

// The loaded case keeps its record and panes when its category is deleted; only the tree
// is redisplayed.
TEST_F(EditClassTest, DeletingTheLoadedCasesCategoryOnlyRedisplaysTheTree) {
  Fill();
  Open();
  w->Tree->setCurrentItem(w->FindCaseNode(4));
  w->pop_ming_paiClick();
  ASSERT_EQ(LoadedCaseId, 4);
  const std::string name = U(w->EdtName->Text());
  // The step acts as the user inside the modal editor: it fills the list, deletes the category of
  // the loaded case and closes.
  script.Push([this](const dlg::Request& r) {
    auto* d = dynamic_cast<TFrmEditClass*>(r.dialog);
    d->FormShow();
    Select(*d, "开业");
    d->BtoDeleteClick();  // the question gets the fallback Yes
    d->Button6Click();
    return dlg::Answer{};
  });
  w->N15Click();
  EXPECT_TRUE(script.Asked("删除完成！"));
  // The deleted case has left the tree while case 1 is still in it, so the tree was displayed
  // again and not merely emptied.
  EXPECT_EQ(w->FindCaseNode(4), nullptr);
  EXPECT_NE(w->FindCaseNode(1), nullptr);
  EXPECT_EQ(LoadedCaseId, 4);
  EXPECT_EQ(U(w->EdtName->Text()), name);
  // The loaded record is a copy in memory and keeps the category although the row is gone.
  EXPECT_EQ(U(w->LoadedRecord.className), "开业");
}

// Restored from the task bar, the editor keeps its list and what changed in it.
// The right part of a row, where no text stands: how the row's mark is drawn.
QImage RowMark(const QImage& list, const QListWidget* l, int row) {
  // Item rectangles count from the viewport, but the grabbed picture covers the whole list with
  // its frame, so the viewport's offset is added.
  const QRect r = l->visualItemRect(l->item(row)).translated(l->viewport()->pos());
  // Starts at three fifths of the row and stops 2 pixels short of its end. A row 200 wide gives a
  // strip of 78 from 120 on.
  return list.copy(QRect(r.left() + r.width() * 3 / 5, r.top(), r.width() * 2 / 5 - 2, r.height()));
}

// Opened with the focus in the list, whose current item is then the first, nothing is
// drawn marked, and the buttons ask for a choice; a chosen item is drawn marked and is
// the one the buttons act on. Under the system look and both skins.
class EditClassLookTest : public EditClassTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EditClassLookTest, OnlyTheChosenItemIsDrawnMarked) {
  ChooseSkin(GetParam());
  Fill();
  Open();
  TFrmEditClass d(w.get());
  // This test really shows the window, as focus and drawing depend on it. The events are processed
  // before the focus is checked.
  d.show();
  d.activateWindow();
  d.LstClass->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(d.LstClass->hasFocus());
  ASSERT_EQ(d.LstClass->currentRow(), 0);
  // Qt makes the first item current when the list gets the focus, without selecting it. Current
  // and chosen therefore have to be told apart.
  ASSERT_TRUE(d.LstClass->selectedItems().isEmpty());
  QImage shown = d.LstClass->grab().toImage();
  // Row 1 serves as the plain row: the two strips hold no text and may differ only by a mark.
  EXPECT_EQ(RowMark(shown, d.LstClass, 0), RowMark(shown, d.LstClass, 1)) << "the first row looks chosen";
  script.Clear();
  // The button must go by the selection. Going by the current row, it would move the first
  // category, which nobody chose.
  d.Button2Click();
  EXPECT_TRUE(script.Asked("请先点击选择一个类别！"));

  d.LstClass->setCurrentRow(2);
  shown = d.LstClass->grab().toImage();
  EXPECT_NE(RowMark(shown, d.LstClass, 2), RowMark(shown, d.LstClass, 1)) << "the chosen row looks plain";
  d.Button2Click();
  // The marked row was 结婚 at index 2, and one step down takes it to 3.
  EXPECT_EQ(Names(d)[3], "结婚");
  d.reject();
}

// The empty parameter stands for the system look. GoogleTest does not accept an empty test name,
// so it gets a word of its own.
INSTANTIATE_TEST_SUITE_P(Looks, EditClassLookTest, ::testing::Values("", "Mx1", "Warm"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "SystemLook"); });

TEST_F(EditClassTest, ShownAgainByTheSystemKeepsTheChanges) {
  Fill();
  TFrmEditClass d;
  Show(d);
  d.LstClass->setCurrentRow(1);
  d.Button1Click();
  ASSERT_TRUE(d.Changed);
  // The new order is not stored yet. Filling the list again here would lose it and clear Changed.
  ShownAgainByTheSystem(&d);
  EXPECT_TRUE(d.Changed);
  EXPECT_EQ(Names(d)[0], "进宅");
  EXPECT_EQ(d.LstClass->currentRow(), 0);
}

}  // namespace

// A store whose counter lies far beyond its cases (restored from elsewhere): the editor
// reads, counts and renames its cases at once, and the counter stays.
TEST_F(EditClassTest, FarCounterIsNoWalkOverEveryNumber) {
  Fill();
  // Case 4 becomes 40 to leave a gap in the ids, and the counter goes far beyond both. The
  // connection is a temporary and closes at the end of the statement.
  ASSERT_TRUE(TOtherConn(dir.file("dat/LiuRen.db"))
                  .Exec("update case_data set id=40 where id=4; update case_extra set primaryId=2000000000;"));
  OpenStore();
  ASSERT_EQ(CaseBase.GetPrimaryId(), 2000000000);
  TFrmEditClass d;
  {
    // The block confines the time limit to the opening. Trying every number up to 2,000,000,000
    // would not finish in time; reading only the existing rows does.
    TDeadline deadline("the editor's count", 10);
    Show(d);
  }
  EXPECT_EQ(d.windowTitle().toStdString(), "编辑类别（全部案例，共5个）");
  // The renumbered case is found under its new id, after case 5.
  EXPECT_EQ(d.ClassMap[G("开业")], (std::vector<int>{5, 40}));
  Select(d, "求财");
  script.PushResult(dlg::idYes);
  script.Push(Input("财运"));
  {
    TDeadline deadline("the editor's rename", 10);
    d.BtoRenameClick();
  }
  EXPECT_TRUE(script.Asked("改名完成！"));
  for (int id : {1, 2, 3}) EXPECT_EQ(CategoryOf(id), "财运") << id;
  EXPECT_EQ(Items(d)[5], "财运          3 案例");
  d.Button6Click();
  // Neither the rename nor closing the editor may lower the counter to the highest id in use.
  EXPECT_EQ(CaseBase.ReadPrimaryId(), 2000000000);
}
