// The data maintenance commands of the file menu: restore from a backup folder, back up
// into a new folder, delete every case, compact the store, import another store file and
// export the cases of chosen categories. Each is a short dialogue with the user around one
// bulk operation of the store; restore, delete-all, compaction and a successful import end
// the program without the close questions and without writing the window settings.
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QListWidget>
#include <QUrl>
#include <cstdio>
#include <memory>

#include "platform/Files.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"
#include "ui/UntExportClass.h"
#include "ui/UntMain.h"

namespace {

AnsiString T(const char* utf8) { return gbk::FromUtf8(utf8); }

const AnsiString kMsgRestoreQuestion = T("执行此操作将覆盖现有的案例数据，要继续吗？");
const AnsiString kMsgRestoreTitle = T("注意了");
const AnsiString kMsgRestoreFolder = T("请选择要还原的数据位置：");
const AnsiString kMsgNoBackupDb = T("没有要还原的的db数据文件！");
const AnsiString kMsgNoBackupNotes = T("没有要还原的评语文件夹！");
const AnsiString kMsgUnfinishedBackup =
    T("这个备份没有完成标记，可能不完整；还原后缺少的评语将按案例文字重建。要继续吗？");
const AnsiString kMsgRestored = T("成功还原，请重新打开软件！");
const AnsiString kLineBreak = "\r\n";

const AnsiString kMsgBackupFolder = T("请选择备份位置：");
const AnsiString kBackupPrefix = T("QuembyVorlanth_备份_");
const AnsiString kBackupNameFormat = T("%s%d年%d月%d日%d时%d分%d秒");
const AnsiString kMsgBackupExists = T("当前时间的文件夹已经存在，请稍后再备份！");
const AnsiString kMsgBackedUp = T("成功备份，已保存到");
const AnsiString kMsgBackedUpEnd = T("目录下");

const AnsiString kMsgDeleteQuestion = T("确定要删除所有案例吗？");
const AnsiString kMsgDeleteTitle = T("删除所有案例");
const AnsiString kDeleteCodeCaption = T("删除码：%s ");
const AnsiString kDeleteCodePrompt = T("请输入删除码：      ");
const AnsiString kMsgWrongCode = T("删除码错误，无法删除！");
const AnsiString kMsgDeleted = T("成功删除所有记录，请重新打开软件！");

const AnsiString kMsgTooFewCases = T("案例数据过少，无需整理！");
const AnsiString kMsgCompactQuestion =
    T("只有数据库案例较多，并且经过频繁删除、改名等操作，才需要整理数据。确定要整理吗？");
const AnsiString kMsgCompactTitle = T("整理数据");
const AnsiString kMsgCompacted = T(" %d 个案例已经整理出来！");
const int kMinIdToCompact = 500;  // the highest id given so far, not the cases left

const AnsiString kImportFilter = "all.db|*.db";
const AnsiString kMsgNoImportFile = T("不存在这个数据库文件，无法导入！");
const AnsiString kMsgImported = T("共导入 %d 个案例！");
const AnsiString kMsgRestart = T("请重启软件！");

const AnsiString kMsgExportFolder = T("请选择存放位置：");
const AnsiString kExportNameFormat = T("%sQuembyVorlanth_%d年%d月%d日%d时%d分%d秒.db");
const AnsiString kMsgExportExists = T("当前时间的数据库文件已经存在，请稍后再导出！");
const AnsiString kMsgExported = T(" %d 个案例文件已经保存到：%s，要打开所在文件夹吗？");
const AnsiString kMsgExportedTitle = T("打开文件夹");
const AnsiString kMsgExportFailed =
    T("没有可以导出的案例，或者无法创建导出数据库，导出失败，请重启软件再次试试！");

std::function<TFrmMain::TLocalTime()>& TimeClock() {
  static std::function<TFrmMain::TLocalTime()> c;
  return c;
}

std::function<void(const std::string&)>& FolderOpener() {
  static std::function<void(const std::string&)> o;
  return o;
}

// The comment pane as the store's progress display: each text replaces the pane's text
// and is painted at once, since the store works on this thread.
class TPaneProgress : public TProgressText {
 public:
  explicit TPaneProgress(TRichEdit* pane) : pane_(pane) {}
  void SetProgressText(const AnsiString& gbkText) override {
    pane_->setPlainText(qtext::ToQ(gbkText));
    pane_->repaint();
  }

 private:
  TRichEdit* pane_;
};

AnsiString Format1(const AnsiString& fmt, int n) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt.c_str(), n);
  return buf;
}

// A name made from the local time by one of the two name formats.
AnsiString TimeName(const AnsiString& fmt, const AnsiString& head, const TFrmMain::TLocalTime& t) {
  char buf[2048];
  std::snprintf(buf, sizeof buf, fmt.c_str(), head.c_str(), t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
  return buf;
}

AnsiString WithTrailingSlash(const AnsiString& folder) {
  return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

// The folder chooser; the chosen folder (GBK) ends with "/". False on cancel.
bool ChooseFolder(const AnsiString& caption, AnsiString& folder, QWidget* owner) {
  std::string path;
  if (!dlg::SelectDirectory(caption, path, owner)) return false;
  folder = WithTrailingSlash(path);
  return true;
}

bool Ask(QWidget* owner, const AnsiString& text, const AnsiString& title) {
  return dlg::AskYesNo(owner, text, title, dlg::iconWarning, true);
}

}  // namespace

TFrmMain::TLocalTime TFrmMain::LocalTimeNow() {
  if (TimeClock()) return TimeClock()();
  const QDateTime n = QDateTime::currentDateTime();
  TLocalTime t;
  t.Year = n.date().year();
  t.Month = n.date().month();
  t.Day = n.date().day();
  t.Hour = n.time().hour();
  t.Minute = n.time().minute();
  t.Second = n.time().second();
  return t;
}

void TFrmMain::SetLocalTimeClock(std::function<TLocalTime()> clock) { TimeClock() = std::move(clock); }

void TFrmMain::SetFolderOpener(std::function<void(const std::string&)> opener) {
  FolderOpener() = std::move(opener);
}

bool TFrmMain::MaintenanceBusy() {
  if (TreeTag == 0) return false;
  dlg::ShowMessage(kMsgWaitLoading);
  return true;
}

// 还原案例数据
void TFrmMain::N3Click() {
  if (MaintenanceBusy()) return;
  if (!Ask(this, kMsgRestoreQuestion, kMsgRestoreTitle)) return;
  AnsiString folder;
  if (!ChooseFolder(kMsgRestoreFolder, folder, this)) return;
  const std::string dir = gbk::ToUtf8(folder);
  if (!files::FileExists(dir + StoreBaseName + ".db")) {
    dlg::ShowMessage(kMsgNoBackupDb);
    return;
  }
  if (!files::DirectoryExists(dir + StoreBaseName + "_f")) {
    dlg::ShowMessage(kMsgNoBackupNotes);
    return;
  }
  // A backup cut off part way holds only some of the notes; the rest would be rebuilt from
  // the plain comments, without their formatting.
  if (!MRecordBase::BackupFinished(dir) && !Ask(this, kMsgUnfinishedBackup, kMsgRestoreTitle)) return;
  // The store checks the backup and swaps it in whole; the current files stay until then.
  CaseBase.LastMessage.clear();  // after a success it names the notes that could not be written
  if (!CaseBase.RestoreFrom(dir)) {
    dlg::ShowMessage(CaseBase.LastMessage);
    return;
  }
  if (CaseBase.LastMessage.empty())
    dlg::ShowMessage(kMsgRestored);
  else
    dlg::ShowMessage(CaseBase.LastMessage + kLineBreak + kMsgRestored);
  Terminate();
}

// 备份案例数据
void TFrmMain::N5Click() {
  if (MaintenanceBusy()) return;
  AnsiString folder;
  if (!ChooseFolder(kMsgBackupFolder, folder, this)) return;
  AnsiString backup = TimeName(kBackupNameFormat, folder + kBackupPrefix, LocalTimeNow());
  if (files::DirectoryExists(gbk::ToUtf8(backup))) {
    dlg::ShowMessage(kMsgBackupExists);
    return;
  }
  files::CreateDir(gbk::ToUtf8(backup));  // a failure shows as the store's copy failure
  backup += "/";
  if (CaseBase.BackupTo(gbk::ToUtf8(backup)))
    dlg::ShowMessage(kMsgBackedUp + backup + kMsgBackedUpEnd);
  else
    dlg::ShowMessage(CaseBase.LastMessage);
}

// 删除案例数据
void TFrmMain::N11Click() {
  if (MaintenanceBusy()) return;
  if (!Ask(this, kMsgDeleteQuestion, kMsgDeleteTitle)) return;
  AnsiString code;
  for (int i = 0; i < 4; ++i) code += static_cast<char>('0' + ProgramRandom() % 10);
  char caption[64];
  std::snprintf(caption, sizeof caption, kDeleteCodeCaption.c_str(), code.c_str());
  std::string typed;
  if (!dlg::InputQuery(caption, kDeleteCodePrompt, typed)) return;
  if (typed != code) {
    dlg::ShowMessage(kMsgWrongCode);
    return;
  }
  // The store file goes first; a failure is shown instead of the success text. Once the
  // store file is gone, the store is no longer what the window shows, so the program ends;
  // while it stays (another program uses it, or it cannot be deleted) nothing has changed.
  if (CaseBase.DeleteAllData()) {
    dlg::ShowMessage(kMsgDeleted);
  } else {
    dlg::ShowMessage(CaseBase.LastMessage);
    if (files::FileExists(CaseBase.GetDbPath())) return;
  }
  Terminate();
}

// 整理数据
void TFrmMain::N7Click() {
  if (MaintenanceBusy()) return;
  if (CaseBase.GetPrimaryId() < kMinIdToCompact) {
    dlg::ShowMessage(kMsgTooFewCases);
    return;
  }
  if (!Ask(this, kMsgCompactQuestion, kMsgCompactTitle)) return;
  TPaneProgress progress(RedtPingYu);
  CaseBase.LastMessage.clear();  // no stale text of an earlier command
  const int n = CaseBase.CompactBase(&progress);
  if (n > 0)
    dlg::ShowMessage(Format1(kMsgCompacted, n));
  else if (!CaseBase.LastMessage.empty())
    dlg::ShowMessage(CaseBase.LastMessage);
  Terminate();
}

// 导入导出 > 添加db文件
void TFrmMain::db1Click() {
  if (MaintenanceBusy()) return;
  dlgimport.Filter = kImportFilter;
  dlgimport.FilterIndex = 1;
  if (!dlgimport.Execute(this)) return;
  const std::string file = gbk::ToUtf8(dlgimport.FileName);
  if (!files::FileExists(file)) {
    dlg::ShowMessage(kMsgNoImportFile);
    return;
  }
  TPaneProgress progress(RedtPingYu);
  CaseBase.LastMessage.clear();  // no stale text of an earlier command
  const int n = CaseBase.ImportBase(file, &progress);
  if (n > 0) {
    // The store names the cases that could not go in, if any.
    dlg::ShowMessage(Format1(kMsgImported, n) + CaseBase.LastMessage + kMsgRestart);
    Terminate();
    return;
  }
  if (!CaseBase.LastMessage.empty()) dlg::ShowMessage(CaseBase.LastMessage);
}

// 导入导出 > 导出db文件
void TFrmMain::db2Click() {
  if (MaintenanceBusy()) return;
  std::vector<AnsiString> list;
  CaseBase.GetClassNames(list);
  bool all = false;
  {
    // Owned by the application, not the window: it opens centred on the screen.
    auto dialog = std::make_unique<TFrmExportClass>(nullptr);
    dialog->SetItems(list);
    if (dlg::ShowModal(dialog.get()) != dlg::idOk) return;
    list = dialog->CheckedItems();
    all = dialog->LstClass->count() == static_cast<int>(list.size());
  }
  AnsiString folder;
  if (!ChooseFolder(kMsgExportFolder, folder, this)) return;
  const AnsiString file = TimeName(kExportNameFormat, folder, LocalTimeNow());
  const std::string path = gbk::ToUtf8(file);
  if (files::FileExists(path)) {
    dlg::ShowMessage(kMsgExportExists);
    return;
  }
  TPaneProgress progress(RedtPingYu);
  const int n = CaseBase.ExportBase(path, list, all, &progress);
  if (n <= 0) {
    dlg::ShowMessage(kMsgExportFailed);
    return;
  }
  char text[2048];
  std::snprintf(text, sizeof text, kMsgExported.c_str(), n, file.c_str());
  if (dlg::MessageBox(this, text, kMsgExportedTitle, dlg::btnYesNo, dlg::iconInformation, 1) != dlg::idYes) return;
  const std::string dir = files::ExtractFilePath(path);
  if (FolderOpener())
    FolderOpener()(dir);
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(dir)));
}
