// The case commands: save new and update with their note files, new case, view, delete and
// move, and the category chooser.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/Rtf.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"
#include "store/NoteFile.h"
#include "ui/UntFLei.h"

namespace {

// Answers the category chooser with a typed text.
TUiScript::Step ChooseCategory(const char* utf8) {
  // The step runs later, when the dialog opens, so it holds its own copy of the text instead of
  // the caller's pointer.
  std::string text = utf8;
  return [text](const dlg::Request& r) {
    dlg::Answer a;
    auto* d = dynamic_cast<TFrmFenLei*>(r.dialog);
    // A request from any other dialog gets the default answer, and nothing is typed or clicked.
    if (!d) return a;
    // The handlers are called directly, in the order a user would cause them. The text goes in
    // after FormShow, so nothing FormShow sets up can replace it.
    d->FormShow();
    d->CboFenLei->setEditText(QString::fromStdString(text));
    d->BtnokClick();
    // The answer follows what the dialog decided. A category it refuses leaves it not accepted,
    // and the save then sees a cancel.
    a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
    return a;
  };
}

// Fixture for the case commands. The helpers that touch the window need Open() first; Note() needs
// only the test folder.
class CaseCommandTest : public MainWindowTest {
 protected:
  // Fills in the inputs and casts them. The month and day lists start at 1, the hour and minute
  // lists at 0, so the indexes 4, 11, 14 and 28 give 05-12 14:28, which is the 200805121428 in the
  // note names below.
  void CastZhangSan() {
    w->EdtName->SetText(G("张三"));
    w->EdtYear->SetText("2008");
    w->CboM->setCurrentIndex(4);
    w->CboD->setCurrentIndex(11);
    w->CboH->setCurrentIndex(14);
    w->CboMinute->setCurrentIndex(28);
    w->BtnPaiClick();
    // A failure here leaves only this helper. The calling test runs on without a valid chart, so
    // its later failures may stem from this one.
    ASSERT_TRUE(w->ChartValid);
  }
  void SetComment(const char* utf8) {
    w->RedtPingYu->setPlainText(QString::fromUtf8(utf8));
    // Setting the text from code leaves a Qt text edit unmodified. The flag is set afterwards so
    // that the commands see a comment the user has changed.
    w->RedtPingYu->SetModified(true);
  }
  // Takes the base name as the store keeps it in remarkFile, without folder or extension, and adds
  // both.
  std::string Note(const char* baseUtf8) const { return dir.file("LiuRen_f/" + std::string(baseUtf8) + ".rtf"); }
  void Select(int id) {
    QTreeWidgetItem* n = w->FindCaseNode(id);
    // A missing node ends the helper before a null item becomes the current one, which would make
    // the next command act on no case.
    ASSERT_NE(n, nullptr);
    w->Tree->setCurrentItem(n);
  }
};

}  // namespace

TEST_F(CaseCommandTest, SaveNewThenUpdate) {
  Open();
  // Without a cast there is nothing to store, so the save stops at a message and opens no chooser.
  w->SaveCase();
  EXPECT_TRUE(script.Asked("请先排一个正确的盘后再保存"));
  CastZhangSan();
  SetComment("财运'不错");
  // The answer has to be queued before SaveCase, because the chooser opens and closes inside that
  // call.
  script.Push(ChooseCategory("求财"));
  w->SaveCase();
  ASSERT_TRUE(CaseLoaded) << ::testing::PrintToString(script.Texts());
  EXPECT_EQ(LoadedCaseId, 1);
  // The caption tells what the next save will do: 存旧 updates the loaded case, 存新 stores a new one.
  EXPECT_EQ(w->SbtoSave->text().toStdString(), "存旧");
  EXPECT_TRUE(w->SaveButtonBlue());
  EXPECT_FALSE(w->RedtPingYu->Modified());
  // The note's base name is the case name, an underscore and the cast time as year, month, day,
  // hour and minute.
  EXPECT_EQ(LoadedNotePath, Note("张三_200805121428"));
  EXPECT_TRUE(files::FileExists(LoadedNotePath));
  TRecordData stored;
  ASSERT_TRUE(CaseBase.GetCase(1, stored));
  EXPECT_EQ(U(stored.className), "求财");
  EXPECT_EQ(U(stored.remarkText), "财运不错");  // no apostrophe in the stored text
  EXPECT_EQ(U(stored.remarkFile), "张三_200805121428");
  std::string rtf;
  files::ReadFile(LoadedNotePath, rtf);
  EXPECT_NE(rtf.find("'"), std::string::npos);
  ASSERT_EQ(w->Tree->topLevelItemCount(), 1);  // list display: at the end of the top level
  EXPECT_EQ(w->CaseTotal, 1);
  // The second save asks and updates.
  w->EdtName->SetText(G("李四"));
  // The new name is cast, yet the question below still names 张三: it asks about the case as stored,
  // not about what stands in the inputs.
  w->BtnPaiClick();
  SetComment("改过");
  script.Clear();
  // No answer is queued after the Clear, so the question gets the fallback Yes.
  w->SaveCase();
  EXPECT_TRUE(script.Asked("要修改“张三”这条案例吗？"));
  EXPECT_EQ(script.asked[0].defaultButton, 2);  // a change of stored data defaults to No
  EXPECT_TRUE(script.Asked("已保存编辑后的案例。"));
  ASSERT_TRUE(CaseBase.GetCase(1, stored));
  EXPECT_EQ(U(stored.name), "李四");
  EXPECT_EQ(U(stored.remarkText), "改过");
  EXPECT_EQ(U(w->LoadedRecord.name), "李四");
  // Only the start of the node text is compared: two Chinese characters of three UTF-8 bytes each
  // make 6.
  EXPECT_EQ(U(TFrmMain::NodeText(w->Tree->topLevelItem(0))).substr(0, 6), "李四");
  // The counter still stands at 1, so the update rewrote the row and did not insert another.
  EXPECT_EQ(CaseBase.GetPrimaryId(), 1);
  // No to the question stores nothing.
  script.Clear();
  // The queued No takes the place of the fallback Yes. The stored name must then stay 李四 although
  // 王五 has been cast.
  script.PushResult(dlg::idNo);
  w->EdtName->SetText(G("王五"));
  w->BtnPaiClick();
  w->SaveCase();
  ASSERT_TRUE(CaseBase.GetCase(1, stored));
  EXPECT_EQ(U(stored.name), "李四");
}

TEST_F(CaseCommandTest, TwoNewCasesInOneMinuteGetTheirOwnNoteFiles) {
  Open();
  CastZhangSan();
  script.Push(ChooseCategory("求财"));
  w->SaveCase();
  script.PushResult(dlg::idYes);  // 新建
  // 新建 drops the loaded case, the comment and the chart, so that the next save inserts and cannot
  // overwrite case 1.
  w->BtoNewKeClick();
  EXPECT_FALSE(CaseLoaded);
  EXPECT_EQ(w->SbtoSave->text().toStdString(), "存新");
  EXPECT_EQ(U(w->RedtPingYu->Text()), "输入自己的评语：");
  EXPECT_FALSE(w->ChartValid);
  EXPECT_EQ(w->CboZhanShi->currentIndex(), 0);
  EXPECT_EQ(w->CurrentRecord.addrExtra[0], -1);
  // The inputs are not filled in again. Name and time outlast 新建, so the second case arrives at
  // the same base name as the first and its note has to take the suffix _0.
  w->BtnPaiClick();
  script.Push(ChooseCategory("开业"));
  w->SaveCase();
  EXPECT_EQ(LoadedCaseId, 2);
  EXPECT_EQ(LoadedNotePath, Note("张三_200805121428_0"));
  // The first note must still be there: sharing one file would let the second case replace the
  // comment of the first.
  EXPECT_TRUE(files::FileExists(Note("张三_200805121428")));
  EXPECT_TRUE(files::FileExists(Note("张三_200805121428_0")));
}

TEST_F(CaseCommandTest, CategoryChooserAcceptsOnlyListedCategories) {
  Open();
  CastZhangSan();
  script.Push(ChooseCategory("新类别"));
  w->SaveCase();
  EXPECT_TRUE(script.Asked("请输入已经存在的类别名！如果要增加一个新的类别，请到案例列表上按鼠标右键-编辑类别！"));
  EXPECT_FALSE(CaseLoaded);
  // A counter of 0 shows that no case was ever inserted, not even one removed again.
  EXPECT_EQ(CaseBase.GetPrimaryId(), 0);
  // The folder may be absent or empty. The && asks for its files only when it exists.
  EXPECT_FALSE(files::DirectoryExists(dir.file("LiuRen_f")) &&
               !files::FindFiles(dir.file("LiuRen_f"), "*.rtf").empty());
  // Another letter case is accepted and stored as typed.
  ASSERT_EQ(CaseBase.SetClassNames({G("Work")}), 1);
  // The blanks around the name are dropped, and the match with Work ignores letter case. The case
  // keeps the typed work, not the listed spelling.
  script.Push(ChooseCategory("  work "));
  w->SaveCase();
  ASSERT_TRUE(CaseLoaded);
  TRecordData r;
  ASSERT_TRUE(CaseBase.GetCase(1, r));
  EXPECT_EQ(r.className, "work");
}

TEST_F(CaseCommandTest, NewCaseInCategoryDisplayGetsARootAtTheEnd) {
  // The store and the ini file are prepared before Open(), so that the window starts with one case
  // and already in category display.
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  StoreCase("李", 2005, 1, 1, 10, 0, true, "开业");
  WriteFile("dat/qmxinit.ini", "[tree]\nshowStyle=0\n");
  Open();
  ASSERT_EQ(w->Tree->topLevelItemCount(), 1);
  CastZhangSan();
  script.Push(ChooseCategory("求财"));
  // 求财 has no root yet, because the only stored case belongs to 开业. The save has to create the
  // root, open it and put the case under it.
  w->SaveCase();
  ASSERT_EQ(w->Tree->topLevelItemCount(), 2);
  EXPECT_EQ(U(TFrmMain::NodeText(w->Tree->topLevelItem(1))), "求财");
  EXPECT_TRUE(w->Tree->topLevelItem(1)->isExpanded());
  // The new case is the second one stored, so its id is 2.
  EXPECT_EQ(w->GetNodeCaseId(w->Tree->topLevelItem(1)->child(0)), 2);
}

TEST_F(CaseCommandTest, AFailedInsertLeavesNoNoteFile) {
  Open();
  CastZhangSan();
  script.Push(ChooseCategory("求财"));
  const std::string db = dir.file("dat/LiuRen.db");
  int opens = 0;
  // The counter stands last in the && chain, so only opens of the store file raise it. The first
  // gives 1 > 1 and passes; the second gives 2 > 1 and fails, as does each one after it.
  files::SetFaultHook([&](files::Op op, const std::string& path) {
    // The category list is read first; the insert's open fails.
    return op == files::Op::Open && path == db && ++opens > 1;
  });
  w->SaveCase();
  // The hook refers to local variables of this test, so it must be gone before they are. The
  // checks below also need working file access.
  files::SetFaultHook(nullptr);
  EXPECT_FALSE(CaseLoaded);
  EXPECT_FALSE(files::FileExists(Note("张三_200805121428")));
  EXPECT_EQ(w->Tree->topLevelItemCount(), 0);
  ASSERT_FALSE(script.asked.empty());
  // The last dialog is a plain message, so the user learns of the failed save.
  EXPECT_EQ(script.asked.back().kind, dlg::Kind::ShowMessage);
}

// The disk fills up a few KB into the note file of a long comment: 存旧 leaves the old
// note as it was, 存新 leaves no note file and stores no case; the message names the file.
TEST_F(CaseCommandTest, ANoteIsWrittenWholeOrNotAtAllOnAFullDisk) {
  std::string longComment;
  for (int i = 0; i < 900; ++i) longComment += "长评语的第" + std::to_string(i % 10) + "句。";  // 9,000 characters
  // One way of saving: the caption names the round in failure output, and the flag chooses between
  // updating a stored case and inserting a new one.
  struct Case {
    const char* what;
    bool update;
  };
  for (const Case& c : {Case{"存旧", true}, Case{"存新", false}}) {
    SCOPED_TRACE(c.what);
    Free();
    // Each round starts with no note folder and a new store, so the counts at its end cannot
    // include anything from the round before.
    std::filesystem::remove_all(dir.file("LiuRen_f"));
    std::filesystem::remove(dir.file("dat/LiuRen.db"));
    ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
    std::string before;
    int id = 0;
    if (c.update) {
      id = StoreCase("王五", 2004, 2, 29, 23, 5);
      files::ForceDirectories(dir.file("LiuRen_f"));
      // The old note is written while there is still room, then read back as bytes. The comparison
      // after the failed save is thus with the complete file.
      ASSERT_TRUE(WriteNoteFile(Note("王五_note"), G(longComment.c_str())));
      ASSERT_TRUE(files::ReadFile(Note("王五_note"), before));
    }
    Open();
    if (c.update) {
      Select(id);
      w->pop_ming_paiClick();
      ASSERT_TRUE(CaseLoaded);
    } else {
      CastZhangSan();
      script.Push(ChooseCategory("求财"));
    }
    // The prefix makes the new comment differ from the old note, so an overwritten file could not
    // pass for the kept one.
    SetComment(("改写后的" + longComment).c_str());
    const std::string note = c.update ? Note("王五_note") : Note("张三_200805121428");
    script.Clear();
    // The limit holds for the save alone and -1 lifts it again. 4,096 bytes are enough to begin
    // the note but far too few to finish it.
    files::SetSpaceLeft(4096);
    w->SaveCase();
    files::SetSpaceLeft(-1);
    EXPECT_TRUE(script.Asked(("无法写入评语文件：" + note).c_str())) << ::testing::PrintToString(script.Texts());
    std::string after;
    if (c.update) {
      ASSERT_TRUE(files::ReadFile(note, after));
      EXPECT_EQ(after, before);
      // The flag may be cleared only after a write that worked. Otherwise the window would no
      // longer offer to save the text that was lost.
      EXPECT_TRUE(w->RedtPingYu->Modified());  // the comment is still to be saved
    } else {
      EXPECT_FALSE(files::FileExists(note));
      EXPECT_FALSE(CaseLoaded);
      std::vector<int> ids;
      // The insert must not outlive the failed note, or the store would hold a case whose note
      // file does not exist.
      ASSERT_TRUE(CaseBase.GetCaseIds(ids));
      EXPECT_TRUE(ids.empty());
    }
    // Nothing of the cut-off write is left in the note folder.
    EXPECT_EQ(files::FindFiles(dir.file("LiuRen_f"), "*").size(), c.update ? 1u : 0u);
  }
}

TEST_F(CaseCommandTest, ViewLoadsTheInputsTheNoteAndCasts) {
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  // The false makes the case a woman's, which the radio button below has to show.
  int id = StoreCase("王五", 2004, 2, 29, 23, 5, false, "求财");
  Open();
  w->N10Click();
  Select(id);
  // The command takes its case from the tree's selection, loads it and casts at once, so no click
  // on the cast button is needed for a valid chart.
  w->pop_ming_paiClick();
  EXPECT_TRUE(CaseLoaded);
  EXPECT_EQ(LoadedCaseId, id);
  EXPECT_TRUE(w->ChartValid);
  EXPECT_EQ(U(w->EdtName->Text()), "王五");
  EXPECT_EQ(w->EdtYear->Text(), "2004");
  EXPECT_EQ(w->CboD->currentIndex(), 28);
  EXPECT_EQ(w->CboH->currentIndex(), 23);
  EXPECT_TRUE(w->RdoWoman->isChecked());
  EXPECT_EQ(w->CboProv->currentIndex(), 34);
  EXPECT_EQ(w->CurrentRecord.panStyle, 1);
  // The note file is missing: the stored plain comment is shown.
  EXPECT_EQ(U(w->RedtPingYu->Text()), "评语");
  // Text put in by loading is not an edit. A set flag would bring up the save question without any
  // change by the user.
  EXPECT_FALSE(w->RedtPingYu->Modified());
  EXPECT_EQ(w->SbtoSave->text().toStdString(), "存旧");
  // Nothing selected: nothing happens.
  w->Tree->clearSelection();
  script.Clear();
  w->pop_ming_paiClick();
  EXPECT_TRUE(script.asked.empty());
}

// A case whose stored province lies outside the place list shows no province and none of
// the cities that the case viewed before had: the city list is as at start, and a cast
// uses the default place.
TEST_F(CaseCommandTest, ViewingACaseWithAProvinceOutsideTheListClearsTheCities) {
  // One province with two cities, written before the window opens. It gives the 北京市 case a city
  // list whose remains would be noticed.
  WriteFile("dat/dili.ini", G("[北京市]\r\n东城=116:24*39:54\r\n海淀=116:18*39:57\r\n"));
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  // StoreCase takes no place, so the record is read back, given its province and city and written
  // again. The lambda returns a value, and GoogleTest's ASSERT macros cannot be used in such a
  // function, hence EXPECT.
  auto storeAt = [&](const char* name, int prov, int city) {
    const int id = StoreCase(name, 2004, 2, 29, 23, 5);
    TRecordData r;
    EXPECT_TRUE(CaseBase.GetCase(id, r));
    r.prov = static_cast<std::int16_t>(prov);
    r.city = static_cast<std::int16_t>(city);
    EXPECT_EQ(CaseBase.UpdateCase(id, r), 1);
    return id;
  };
  const int beijing = storeAt("北京人", 1, 1);
  const struct {
    const char* name;
    int prov;
  } cases[] = {{"past the list", 35}, {"far past it", 300}, {"negative", -1}};
  std::vector<int> ids;
  for (const auto& c : cases) ids.push_back(storeAt(c.name, c.prov, 1));
  Open();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Viewing the Beijing case before each bad one refills the city list with two entries. Without
    // this only the first round would test the clearing.
    Select(beijing);
    w->pop_ming_paiClick();
    ASSERT_EQ(w->CboProv->currentIndex(), 1);
    ASSERT_EQ(w->CboCity->count(), 2);
    Select(ids[i]);
    w->pop_ming_paiClick();
    EXPECT_EQ(w->CboProv->currentIndex(), -1);
    ASSERT_EQ(w->CboCity->count(), 1);
    EXPECT_EQ(U(qtext::ToGbk(w->CboCity->itemText(0))), "未知地");
    EXPECT_TRUE(w->CityLon.empty());
    // Casting again must not read a longitude through a city index left from the other case. With
    // the list empty, the default 120 and 30 apply.
    w->BtnPaiClick();
    ASSERT_TRUE(w->ChartValid);
    EXPECT_FLOAT_EQ(w->CurrentRecord.lon, 120.0f);
    EXPECT_FLOAT_EQ(w->CurrentRecord.lat, 30.0f);
    EXPECT_EQ(U(w->CurrentRecord.addrName), "未知地。");
  }
}

// A note with characters GBK has no code for shows them, and an update (存旧) writes them
// back into the note file; the store's plain comment holds '?' for them as before.
TEST_F(CaseCommandTest, UpdateKeepsCharactersOutsideGbkInTheNoteFile) {
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  int id = StoreCase("王五", 2004, 2, 29, 23, 5);
  WriteFile("LiuRen_f/王五_note.rtf",
            "{\\rtf1\\ansi\\ansicpg936\\uc1\\pard Espa\\u241?a \\u-10916? \\u-10176?\\u-9216?\\par}");
  Open();
  Select(id);
  w->pop_ming_paiClick();
  ASSERT_TRUE(CaseLoaded);
  const QString note = QString::fromUtf8("España 한 \xF0\xA0\x80\x80");
  EXPECT_EQ(w->RedtPingYu->toPlainText(), note);
  // The addition goes in at the end, as typing would, so the loaded characters stay in the
  // document. SetComment would replace them and prove nothing about keeping them.
  w->RedtPingYu->moveCursor(QTextCursor::End);
  w->RedtPingYu->insertPlainText(QString::fromUtf8(" 好"));
  w->SaveCase();
  EXPECT_TRUE(script.Asked("已保存编辑后的案例。")) << ::testing::PrintToString(script.Texts());
  EXPECT_EQ(LoadedNotePath, Note("王五_note"));
  std::string data;
  ASSERT_TRUE(files::ReadFile(LoadedNotePath, data));
  TRichDocument wide;
  // Read back as UTF-8, because GBK text could not show whether the three characters survived.
  rtf::Read(data, wide, RunEncoding::Utf8);
  EXPECT_EQ(wide.Text(), (note + QString::fromUtf8(" 好")).toStdString());
  TRecordData r;
  ASSERT_TRUE(CaseBase.GetCase(id, r));
  // Each lost character becomes one '?', including U+20000, which takes two UTF-16 units.
  EXPECT_EQ(U(r.remarkText), "Espa?a ? ? 好");
}

TEST_F(CaseCommandTest, ViewingAnotherCaseOffersToSaveTheChangedComment) {
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  int a = StoreCase("甲一", 2005, 1, 1, 10, 0);
  int b = StoreCase("乙二", 2006, 1, 1, 10, 0);
  Open();
  Select(a);
  w->pop_ming_paiClick();
  SetComment("新的评语");
  // Only the selection moves to the second case; the first is still loaded. The save must go by
  // the loaded id, or the comment would land in the wrong case.
  Select(b);
  script.Clear();
  w->pop_ming_paiClick();  // yes to the question, yes to the update
  EXPECT_TRUE(script.Asked("当前记录文本已改变，要保存吗？"));
  EXPECT_TRUE(script.Asked("要修改“甲一”这条案例吗？"));
  TRecordData r;
  ASSERT_TRUE(CaseBase.GetCase(a, r));
  EXPECT_EQ(U(r.remarkText), "新的评语");
  // The second case is loaded after the save, so the question does not cost the user the requested
  // view.
  EXPECT_EQ(LoadedCaseId, b);
}

TEST_F(CaseCommandTest, DeleteTheLoadedCaseAndAnother) {
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  int a = StoreCase("甲一", 2005, 1, 1, 10, 0);
  int b = StoreCase("乙二", 2006, 1, 1, 10, 0);
  files::ForceDirectories(dir.file("LiuRen_f"));
  // These are the files the two stored cases name as their notes, so their removal can be checked.
  files::WriteFile(Note("甲一_note"), "{\\rtf1 x}");
  files::WriteFile(Note("乙二_note"), "{\\rtf1 y}");
  Open();
  w->Tree->clearSelection();
  // With no selection the command ends at a message, before it asks or deletes.
  w->pop_ming_deleteClick();
  EXPECT_TRUE(script.Asked("请先选择一个案例！"));
  Select(a);
  w->pop_ming_paiClick();
  ASSERT_TRUE(CaseLoaded);
  // Deleting another case leaves the loaded one alone.
  Select(b);
  script.Clear();
  w->pop_ming_deleteClick();
  ASSERT_GE(script.asked.size(), 1u);
  EXPECT_EQ(U(script.asked[0].text), "确定要删除“乙二”这个案例吗？");
  EXPECT_EQ(script.asked[0].defaultButton, 2);
  // The extra question belongs to the loaded case only, and here another case is loaded.
  EXPECT_FALSE(script.Asked("确定要删除当前正在查看的案例吗？"));
  TRecordData r;
  EXPECT_FALSE(CaseBase.GetCase(b, r));
  EXPECT_FALSE(files::FileExists(Note("乙二_note")));
  EXPECT_EQ(w->FindCaseNode(b), nullptr);
  EXPECT_TRUE(CaseLoaded);
  EXPECT_TRUE(w->ChartValid);
  EXPECT_EQ(w->CaseTotal, 1);
  // The loaded case asks twice and clears the chart.
  Select(a);
  script.Clear();
  w->pop_ming_deleteClick();
  EXPECT_TRUE(script.Asked("确定要删除当前正在查看的案例吗？"));
  ASSERT_GE(script.asked.size(), 2u);
  // The second question also defaults to No, so pressing Enter through both deletes nothing.
  EXPECT_EQ(script.asked[1].defaultButton, 2);
  EXPECT_FALSE(CaseLoaded);
  EXPECT_FALSE(w->ChartValid);
  EXPECT_EQ(w->RedtOut->TextLength(), 0);
  // With the loaded case gone an update would have no row to change, so the button has to return
  // to 存新.
  EXPECT_EQ(w->SbtoSave->text().toStdString(), "存新");
  EXPECT_FALSE(files::FileExists(Note("甲一_note")));
  EXPECT_EQ(w->Tree->topLevelItemCount(), 0);
  EXPECT_EQ(w->CaseTotal, 0);
  // The next save stores a new case.
  w->BtnPaiClick();
  script.Push(ChooseCategory("求财"));
  w->SaveCase();
  // The store is empty by now, yet the new case gets 3: ids of deleted cases are not given out
  // again.
  EXPECT_EQ(LoadedCaseId, 3);
}

TEST_F(CaseCommandTest, AFailedDeleteKeepsTheNodeAndTheNoteFile) {
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  int a = StoreCase("甲一", 2005, 1, 1, 10, 0);
  files::ForceDirectories(dir.file("LiuRen_f"));
  files::WriteFile(Note("甲一_note"), "{\\rtf1 x}");
  Open();
  Select(a);
  const std::string db = dir.file("dat/LiuRen.db");
  int opens = 0;
  files::SetFaultHook([&](files::Op op, const std::string& path) {
    return op == files::Op::Open && path == db && ++opens > 1;  // the read works, the delete does not
  });
  w->pop_ming_deleteClick();
  files::SetFaultHook(nullptr);
  TRecordData r;
  EXPECT_TRUE(CaseBase.GetCase(a, r));
  // The note may go only once the row is gone. In the other order a failed delete would leave a
  // case without its comment.
  EXPECT_TRUE(files::FileExists(Note("甲一_note")));
  EXPECT_NE(w->FindCaseNode(a), nullptr);
  EXPECT_EQ(w->CaseTotal, 1);
}

TEST_F(CaseCommandTest, MoveBetweenCategories) {
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  int a = StoreCase("甲一", 2005, 1, 1, 10, 0, true, "求财");
  StoreCase("乙二", 2006, 1, 1, 10, 0, false, "开业");
  StoreCase("丙三", 2007, 1, 1, 10, 0, true, "结婚");
  Open();
  // In list display the submenu stays empty.
  Select(a);
  // The right button press is what fills the submenu, so it is sent again after the display
  // changes.
  w->TreeMouseDown(Qt::RightButton);
  EXPECT_TRUE(w->pop_ming_move->actions().isEmpty());
  w->ShowStyleClick(w->N18);
  Select(a);
  w->pop_ming_paiClick();
  ASSERT_TRUE(CaseLoaded);
  w->TreeMouseDown(Qt::RightButton);
  std::vector<std::string> captions;
  for (QAction* x : w->pop_ming_move->actions()) captions.push_back(x->text().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"开业", "结婚"}));  // every root but its own
  // The second entry is 结婚, as the captions just checked show.
  w->MoveCaseToCategory(w->pop_ming_move->actions()[1]);
  TRecordData r;
  ASSERT_TRUE(CaseBase.GetCase(a, r));
  EXPECT_EQ(U(r.className), "结婚");
  QTreeWidgetItem* n = w->FindCaseNode(a);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(U(TFrmMain::NodeText(n->parent())), "结婚");
  // 丙三 was there already, so the moved case makes two.
  EXPECT_EQ(n->parent()->childCount(), 2);
  EXPECT_EQ(TFrmMain::NodeImage(n), 1);
  // The loaded case follows the move: a later save keeps the new category.
  EXPECT_EQ(U(w->CurrentRecord.className), "结婚");
  // The save writes the loaded record back. Had the move changed only the store, this would return
  // the case to 求财.
  w->SaveCase();
  ASSERT_TRUE(CaseBase.GetCase(a, r));
  EXPECT_EQ(U(r.className), "结婚");
}

TEST_F(CaseCommandTest, CloseOffersToSaveAChangedCommentOfALoadedCase) {
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  int a = StoreCase("甲一", 2005, 1, 1, 10, 0);
  Open();
  SetComment("未保存的案例");  // not a loaded case: no question
  Select(a);
  w->pop_ming_paiClick();
  SetComment("关闭前的评语");
  script.Clear();
  // No answers are queued, so the questions on the way out get the fallback Yes, and the window
  // saves before it closes.
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(script.Asked("当前评语文本已改变，要保存吗？"));
  TRecordData r;
  ASSERT_TRUE(CaseBase.GetCase(a, r));
  EXPECT_EQ(U(r.remarkText), "关闭前的评语");
  w.reset();
}
