// Start-up, shutdown and the window settings file.
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QTreeWidget>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/Skin.h"
#include "ui/Uifont.h"

namespace {

// Flattens a menu to its captions in order, with "-" for a separator, so one vector comparison
// checks wording, order and grouping together.
std::vector<std::string> Captions(QMenu* m) {
  std::vector<std::string> v;
  for (QAction* a : m->actions()) v.push_back(a->isSeparator() ? "-" : a->text().toStdString());
  return v;
}

}  // namespace

// No answer is queued for the close question here, and the close still goes through, so the
// script's default answer lets the window close.
TEST_F(MainWindowTest, OpensWithItsTitleAndCloses) {
  Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("QuembyVorlanth1.3 "));  // after the first tree fill
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(script.Asked("确定要关闭软件吗？"));
  w.reset();
}

// Whole caption lists are compared, so adding, moving or renaming a menu item means changing this
// test too. The last entry of PopGuaLi is a case count, which reads 0 because the store is empty.
TEST_F(MainWindowTest, MenusCarryTheirCaptionsWithoutAccelerators) {
  Open();
  EXPECT_EQ(Captions(w->mnufile), (std::vector<std::string>{"保存课例", "-", "还原案例数据", "备份案例数据",
                                                            "删除案例数据", "整理数据", "导入导出", "-", "关闭"}));
  EXPECT_EQ(Captions(w->N16), (std::vector<std::string>{"添加db文件", "-", "导出db文件"}));
  EXPECT_EQ(Captions(w->mnutool),
            (std::vector<std::string>{"经纬度设置", "万年历", "-", "小六壬一", "小六壬二", "-", "相关知识"}));
  EXPECT_EQ(Captions(w->PopGuaLi),
            (std::vector<std::string>{"显示样式", "查看课例", "移动到", "删除课例", "-", "编辑类别", "-", "模糊查找",
                                      "条件查找", "显示全部课例", "-", "刷新显示", "【 0 条案例】"}));
  EXPECT_EQ(Captions(w->pMenuShowStyle),
            (std::vector<std::string>{"分类显示", "列表显示", "-", "时间降序（近-远）", "时间升序（远-近）",
                                      "姓氏升序（a-z）", "姓氏降序（z-a）", "无"}));
  EXPECT_EQ(Captions(w->PopRdtqmx),
            (std::vector<std::string>{"撤销", "-", "复制", "粘贴", "剪切", "删除", "全选", "-", "设置选中文字", "-",
                                      "导入Vorlanth文件", "另存为", "打印课例"}));
  EXPECT_EQ(Captions(w->PopPingYu), (std::vector<std::string>{"撤销", "-", "复制", "粘帖", "剪切", "删除", "全选",
                                                              "-", "设置选中文本", "-", "另存为", "打印"}));
  // Every item caption is free of "&"; only the four main menus name their own key.
  for (QMenu* m : {w->mnufile, w->mnutool, w->Omnu, w->mnuhelp, w->PopGuaLi, w->PopRdtqmx, w->PopPingYu})
    for (QAction* a : m->actions()) EXPECT_FALSE(a->text().contains(QLatin1Char('&'))) << a->text().toStdString();
  EXPECT_EQ(w->mnufile->title().toStdString(), "文件(&F)");
  EXPECT_EQ(w->TbtoOne1->text().toStdString(), "　上一日　");
  EXPECT_EQ(w->TbtoTwo2->toolTip().toStdString(), "　下一时　");
}

TEST_F(MainWindowTest, StartsWithoutIniFilesOnDefaults) {
  Open();
  EXPECT_EQ(w->EdtYear->Text(), "2008");  // the pinned clock
  // The combo boxes count from 0, so the pinned 12 May shows as month index 4 and day index 11,
  // while hour 14 and minute 28 equal their indexes.
  EXPECT_EQ(w->CboM->currentIndex(), 4);
  EXPECT_EQ(w->CboD->currentIndex(), 11);
  EXPECT_EQ(w->CboH->currentIndex(), 14);
  EXPECT_EQ(w->CboMinute->currentIndex(), 28);
  // 108 is 2008 less 1900, so the position and the year text have to agree.
  EXPECT_EQ(w->UpYear->Position(), 108);
  EXPECT_EQ(w->ShowStyle, 1);
  EXPECT_EQ(w->SortMode, 0);
  EXPECT_TRUE(w->N19->isChecked());
  EXPECT_TRUE(w->N23->isChecked());
  EXPECT_TRUE(w->N8->isChecked());
  EXPECT_FALSE(w->N10->isChecked());
  EXPECT_EQ(w->CboProv->currentIndex(), 0);
  EXPECT_EQ(U(w->RedtOut->FontName()), "宋体");
  EXPECT_EQ(w->RedtOut->FontSize(), 12);
  EXPECT_EQ(w->RedtOut->Color(), 12635344u);
  EXPECT_TRUE(w->Opt_Skin->actions().isEmpty());  // no skins folder
  EXPECT_FALSE(w->SkinData->Active());
  EXPECT_EQ(w->Tree->topLevelItemCount(), 0);
  EXPECT_EQ(w->CaseTotal, 0);
  EXPECT_EQ(U(w->RedtPingYu->Text()), "输入自己的评语：");
  EXPECT_EQ(w->PendingWindowState, 0);
  // Opening the window creates the store at once, but the settings file does not appear until a
  // normal close.
  EXPECT_TRUE(files::FileExists(dir.file("dat/LiuRen.db")));
  EXPECT_FALSE(files::FileExists(dir.file("dat/qmxinit.ini")));
}

// The files must be in place before Open, which reads them while it builds the window. Most values
// differ from the defaults checked in the test above, so a setting that is not read shows up as a
// failure.
TEST_F(MainWindowTest, StartsFromAFullSettingsFile) {
  WriteFile("skins/Mx1.skn", "QMainWindow { background-color: #dfe6ee; }");
  WriteFile("skins/Blue.old.skn", "QMenu { color: blue; }");
  WriteFile("dat/dili.ini", G("[北京市]\n东城=116:24*39:54\n西城=116:22*39:55\n[江苏省]\n南京=118:46*32:3\n"));
  WriteFile("dat/qmxinit.ini", G("[window]\nskined=1\nskinname=Mx1\npinghei=90\n"
                                 "[winpos]\nleft=30\ntop=40\nwidth=800\nheight=700\nstate=0\ntreewid=200\n"
                                 "iPan=1\nsheng=1\nshi=1\n"
                                 "[minggao]\nfname=黑体\nfsize=14\nbcolor=255\n"
                                 "[tree]\nshowStyle=0\nsort=3\n"));
  Open();
  EXPECT_EQ(w->width(), 800);
  EXPECT_EQ(w->height(), 700);
  EXPECT_EQ(w->Tree->width(), 200);
  EXPECT_EQ(w->RedtPingYu->height(), 90);
  EXPECT_TRUE(w->N10->isChecked());
  EXPECT_FALSE(w->N8->isChecked());
  // sheng and shi are indexes from 0: 1 picks the second province of the list, and then 西城, the
  // second city under 北京市.
  EXPECT_EQ(w->CboProv->currentIndex(), 1);
  ASSERT_EQ(w->CboCity->count(), 2);
  EXPECT_EQ(w->CboCity->currentIndex(), 1);
  EXPECT_EQ(U(w->RedtOut->FontName()), "黑体");
  EXPECT_EQ(w->RedtOut->FontSize(), 14);
  EXPECT_EQ(w->RedtOut->Color(), 255u);
  EXPECT_EQ(w->ShowStyle, 0);
  EXPECT_EQ(w->SortMode, 3);
  EXPECT_TRUE(w->N18->isChecked());
  EXPECT_TRUE(w->az1->isChecked());
  // The skin menu: one item per file (the caption up to the first dot), a separator and
  // the system look; the saved skin is ticked and active.
  EXPECT_EQ(Captions(w->Opt_Skin), (std::vector<std::string>{"Blue", "Mx1", "-", "系统默认"}));
  EXPECT_TRUE(w->Opt_Skin->actions()[1]->isChecked());
  EXPECT_TRUE(w->SkinData->Active());
  // Blue.old.skn gives the caption Blue, whose file Blue.skn is missing.
  w->SkinItemClick(w->Opt_Skin->actions()[0]);
  EXPECT_TRUE(script.Asked("对应的皮肤文件已经丢失，请关闭软件，再重新打开软件！"));
  // The click on the missing skin must leave the saved name alone, so Mx1 is still expected in the
  // file.
  TIniFile ini(dir.file("dat/qmxinit.ini"));
  EXPECT_EQ(ini.ReadString("window", "skinname", ""), "Mx1");
  // Index 3 is 系统默认, after Blue, Mx1 and the separator.
  w->SkinItemClick(w->Opt_Skin->actions()[3]);
  EXPECT_FALSE(w->SkinData->Active());
  // The window is still open here, so the skin choice is stored on the click and does not wait for
  // the close.
  EXPECT_FALSE(ini.ReadBool("window", "skined", true));
}

// A tree width of 30 and a comment height of 20 are taken as they stand. Only the city is
// corrected: index 7 does not exist in a list of one, so the first city is chosen.
TEST_F(MainWindowTest, MinimumsOfTreeWidthCommentHeightAndCity) {
  WriteFile("dat/dili.ini", G("[北京市]\n东城=116:24*39:54\n"));
  WriteFile("dat/qmxinit.ini", "[window]\npinghei=20\n[winpos]\nwidth=800\nheight=700\ntreewid=30\nsheng=1\nshi=7\n");
  Open();
  EXPECT_EQ(w->Tree->width(), 30);
  EXPECT_EQ(w->RedtPingYu->height(), 20);
  EXPECT_EQ(w->CboCity->currentIndex(), 0);
}

TEST_F(MainWindowTest, SettingsAreWrittenAtCloseInTheirOrder) {
  Open();
  w->resize(800, 700);
  w->N10Click();
  // Index 34 is the last province. The click handler is called by hand after the index is set,
  // since it is the step that belongs to a user's choice.
  w->CboProv->setCurrentIndex(34);
  w->CboProvClick();
  // One handler serves both menu groups: N18 sets showStyle to 0 and N22 sets sort to 2, as read
  // back below.
  w->ShowStyleClick(w->N18);
  w->ShowStyleClick(w->N22);
  CloseAndFree();
  TIniFile ini(dir.file("dat/qmxinit.ini"));
  EXPECT_EQ(ini.ReadInteger("winpos", "width", 0), 800);
  EXPECT_EQ(ini.ReadInteger("winpos", "height", 0), 700);
  EXPECT_EQ(ini.ReadInteger("winpos", "state", -1), 0);
  // Neither pane was resized, so 160 and 80 are the default tree width and comment height.
  EXPECT_EQ(ini.ReadInteger("winpos", "treewid", 0), 160);
  EXPECT_EQ(ini.ReadInteger("window", "pinghei", 0), 80);
  EXPECT_EQ(ini.ReadInteger("winpos", "sheng", 0), 34);
  EXPECT_EQ(ini.ReadInteger("winpos", "shi", -1), 0);
  EXPECT_EQ(ini.ReadInteger("winpos", "iPan", 0), 1);
  EXPECT_EQ(ini.ReadInteger("minggao", "fsize", 0), 12);
  EXPECT_EQ(ini.ReadInteger("minggao", "bcolor", 0), 12635344);
  EXPECT_EQ(ini.ReadInteger("tree", "showStyle", -1), 0);
  EXPECT_EQ(ini.ReadInteger("tree", "sort", -1), 2);
  // Reading the section's key names pins the order in which they are written, which the single
  // reads above cannot show.
  std::vector<std::string> winpos = ini.ReadSection("winpos");
  EXPECT_EQ(winpos, (std::vector<std::string>{"left", "top", "width", "height", "state", "treewid", "sheng", "shi",
                                              "iPan"}));
}

TEST_F(MainWindowTest, MaximisedCloseKeepsTheNormalBounds) {
  WriteFile("dat/qmxinit.ini", "[winpos]\nleft=30\ntop=40\nwidth=800\nheight=700\n");
  Open();
  w->setWindowState(Qt::WindowMaximized);
  // Lets the state change be delivered before the window closes. The file must then hold state 2
  // together with the normal bounds, so that a later start can still return to 800 wide.
  QApplication::processEvents();
  CloseAndFree();
  TIniFile ini(dir.file("dat/qmxinit.ini"));
  EXPECT_EQ(ini.ReadInteger("winpos", "state", -1), 2);
  EXPECT_EQ(ini.ReadInteger("winpos", "width", 0), 800);
  EXPECT_EQ(ini.ReadInteger("winpos", "left", 0), 30);
}

// Refusing the close must leave everything running: the window stays visible, Chart still exists
// and no settings are written.
TEST_F(MainWindowTest, NoToTheCloseQuestionKeepsTheWindowAndAsksAgain) {
  Open();
  script.PushResult(dlg::idNo);
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_NE(w->Chart, nullptr);
  EXPECT_FALSE(files::FileExists(dir.file("dat/qmxinit.ini")));
  // Drops the recorded requests, so the Asked check below can only be met by a second question.
  script.Clear();
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(script.Asked("确定要关闭软件吗？"));
  EXPECT_TRUE(files::FileExists(dir.file("dat/qmxinit.ini")));
  w.reset();
}

// Terminate is the exit used after maintenance. It skips both the close question and the settings
// file, unlike close().
TEST_F(MainWindowTest, MaintenanceExitWritesNoSettings) {
  Open();
  w->Terminate();
  w.reset();
  EXPECT_FALSE(script.Asked("确定要关闭软件吗？"));
  EXPECT_FALSE(files::FileExists(dir.file("dat/qmxinit.ini")));
}

TEST_F(MainWindowTest, UiScalingStepsTheControlsButNotTheChartPane) {
  Open();
  const qreal nameFont = w->EdtName->fontInfo().pointSizeF();
  // Both sizes are measured at step 0 first, because the test compares growth and not fixed pixel
  // values.
  const int paneWidth = w->PanInput->width();
  Free();
  WriteFile("dat/qmx.ini", "[set]\niFontSizeVar=4\n");
  // UiFont is shared by the whole program, so it is loaded before the second Open, whose controls
  // are built with the new step.
  UiFont.LoadSetting();
  ASSERT_EQ(UiFont.SizeStep, 4);
  Open();
  EXPECT_GT(w->EdtName->fontInfo().pointSizeF(), nameFont);
  EXPECT_GT(w->PanInput->width(), paneWidth);
  EXPECT_EQ(w->RedtOut->FontSize(), 12);  // the chart pane keeps its own font
  Free();
  // The file is deleted and the setting loaded again, which brings the shared step back to 0.
  // Otherwise later tests would run with scaled controls.
  files::DeleteFile(dir.file("dat/qmx.ini"));
  UiFont.LoadSetting();
  EXPECT_EQ(UiFont.SizeStep, 0);
}

TEST_F(MainWindowTest, AStoreThatFailsToOpenIsReportedAndTheWindowOpensAllTheSame) {
  // 4096 bytes of "x" take the place of the store, so the file exists but cannot be opened as one.
  WriteFile("dat/LiuRen.db", std::string(4096, 'x'));
  Open();
  // The list must be known to hold a request before front() is read.
  ASSERT_FALSE(script.asked.empty());
  EXPECT_EQ(script.asked.front().kind, dlg::Kind::ShowMessage);
  EXPECT_EQ(w->Tree->topLevelItemCount(), 0);
  EXPECT_EQ(w->CaseTotal, 0);
  EXPECT_EQ(U(w->RedtPingYu->Text()), "输入自己的评语：");
  EXPECT_EQ(w->windowTitle(), QStringLiteral("QuembyVorlanth1.3 "));
  // Forgets the start-up message, so what follows belongs to the search command, which must cope
  // with a window that has no cases.
  script.Clear();
  w->pop_s_fullClick();
  EXPECT_TRUE(script.Asked("没有记录，无从查找。"));
  CloseAndFree();
}

TEST_F(MainWindowTest, AProvinceOutsideTheListLeavesTheUnknownPlace) {
  // The values lie just outside both ends of the valid range 0 to 34.
  for (const char* sheng : {"35", "-1"}) {
    SCOPED_TRACE(sheng);
    WriteFile("dat/qmxinit.ini", std::string("[winpos]\nsheng=") + sheng + "\nshi=0\n");
    Open();
    // In Qt an index of -1 means that nothing is selected. The city box is still filled, with the
    // one entry 未知地.
    EXPECT_EQ(w->CboProv->currentIndex(), -1);
    ASSERT_EQ(w->CboCity->count(), 1);
    EXPECT_EQ(w->CboCity->itemText(0).toStdString(), "未知地");
    w->BtnPaiClick();
    // CurrentRecord is examined only after a valid chart; on failure the texts shown so far are
    // printed to tell why. The unknown place then counts as longitude 120, latitude 30.
    ASSERT_TRUE(w->ChartValid) << ::testing::PrintToString(script.Texts());
    EXPECT_FLOAT_EQ(w->CurrentRecord.lon, 120.0f);
    EXPECT_FLOAT_EQ(w->CurrentRecord.lat, 30.0f);
    EXPECT_EQ(U(w->CurrentRecord.addrName), "未知地。");
    // The window must be gone before the next round writes new settings and opens another.
    Free();
  }
}
