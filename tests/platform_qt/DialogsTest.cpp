// Message boxes and dialogs: the real boxes' Chinese buttons and default button, and the
// test seam that answers and records them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTreeView>
#include <utime.h>
#include <clocale>
#include <ctime>
#include <cstdlib>
#include <functional>

#include "platform/Files.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"
#include "support/TestSupport.h"

namespace {

// Copies taken while the box is up, since its widgets cannot be read after the call has returned.
struct BoxSeen {
  QStringList buttons;
  QString defaultText;
  QString title;
};

TEST(MessageBoxTest, YesNoWithNoAsDefault) {
  // The callback captures nothing and reaches the result through this static pointer. It must be
  // set before the box opens; the local it points to outlives the box.
  static BoxSeen* out = nullptr;
  BoxSeen seen;
  out = &seen;
  // Queued before the box opens, because MessageBox blocks until it is closed. The callback then
  // runs from the box's own event loop.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (auto* b : box->buttons()) out->buttons << b->text();
    out->title = box->windowTitle();
    ASSERT_NE(box->defaultButton(), nullptr);
    out->defaultText = box->defaultButton()->text();
    // The click closes the box, which lets the blocked call below return.
    box->defaultButton()->click();
  });
  // The final 2 makes the second button the default, so clicking the default button answers No.
  int r = dlg::MessageBox(nullptr, G("确定要删除吗？"), G("注意"), dlg::btnYesNo, dlg::iconWarning, 2);
  EXPECT_EQ(r, dlg::idNo);
  EXPECT_TRUE(seen.buttons.contains(QString::fromUtf8("是")));
  EXPECT_TRUE(seen.buttons.contains(QString::fromUtf8("否")));
  EXPECT_EQ(seen.defaultText, QString::fromUtf8("否"));
  EXPECT_EQ(seen.title, QString::fromUtf8("注意"));
}

TEST(MessageBoxTest, YesIsDefaultUnlessAsked) {
  static QString defaultText;
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    defaultText = box->defaultButton()->text();
    box->defaultButton()->click();
  });
  // Without the last argument the default is the first button, Yes, and clicking it makes AskYesNo
  // return true.
  EXPECT_TRUE(dlg::AskYesNo(nullptr, G("准备开始打印吗?"), G("打印"), dlg::iconInformation));
  EXPECT_EQ(defaultText, QString::fromUtf8("是"));
}

TEST(MessageBoxTest, OkBoxHasChineseButton) {
  static QStringList buttons;
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (auto* b : box->buttons()) buttons << b->text();
    box->buttons().first()->click();
  });
  EXPECT_EQ(dlg::MessageBox(nullptr, G("导入文件出错,请重试一次"), G("重试一次"), dlg::btnOk, dlg::iconNone),
            dlg::idOk);
  // Compared as a whole list, so an additional button would fail the test too.
  EXPECT_EQ(buttons, QStringList{QString::fromUtf8("确定")});
}

TEST(DialogSeamTest, RecordsAndAnswersEveryKind) {
  dlg::TDialogScript script;
  // Answers are used up in the order they are pushed. ShowMessage takes none, so this one goes to
  // AskYesNo and the next two to the InputQuery calls.
  script.PushResult(dlg::idYes);
  dlg::Answer in;
  in.result = dlg::idOk;
  in.text = G("新类别");
  script.Push(in);
  script.PushResult(dlg::idCancel);

  dlg::ShowMessage(G("已保存！"));
  EXPECT_TRUE(dlg::AskYesNo(nullptr, G("确定吗？"), G("提示"), dlg::iconWarning, true));
  std::string value = G("旧");
  EXPECT_TRUE(dlg::InputQuery(G("新类别"), G("请输入："), value));
  EXPECT_EQ(value, G("新类别"));
  EXPECT_FALSE(dlg::InputQuery(G("新类别"), G("请输入："), value));
  EXPECT_EQ(value, G("新类别"));  // unchanged on cancel
  std::string folder;
  EXPECT_FALSE(dlg::SelectDirectory(G("选择"), folder));  // the fallback cancels

  // All five calls are recorded, including the message that needed no answer and the folder dialog
  // that found the queue empty.
  ASSERT_EQ(script.asked.size(), 5u);
  EXPECT_EQ(script.asked[0].kind, dlg::Kind::ShowMessage);
  EXPECT_EQ(script.asked[0].text, G("已保存！"));
  EXPECT_EQ(script.asked[1].kind, dlg::Kind::MessageBox);
  EXPECT_EQ(script.asked[1].title, G("提示"));
  EXPECT_EQ(script.asked[1].buttons, dlg::btnYesNo);
  EXPECT_EQ(script.asked[1].icon, dlg::iconWarning);
  // The true passed to AskYesNo is recorded as the second button being the default.
  EXPECT_EQ(script.asked[1].defaultButton, 2);
  EXPECT_EQ(script.asked[2].kind, dlg::Kind::InputQuery);
  // This is the value offered when the dialog opened, not the one the answer put in its place.
  EXPECT_EQ(script.asked[2].value, G("旧"));
  EXPECT_EQ(script.asked[4].kind, dlg::Kind::Folder);
}

TEST(DialogSeamTest, HandlerEndsWithTheScript) {
  {
    // The script is the handler for as long as it lives, so leaving this block must remove it.
    // Otherwise later tests would not get real dialogs.
    dlg::TDialogScript script;
    EXPECT_TRUE(dlg::HasHandler());
  }
  EXPECT_FALSE(dlg::HasHandler());
}

TEST(DialogSeamTest, FileDialogKeepsItsFilterIndex) {
  dlg::TDialogScript script;
  dlg::TSaveDialog save;
  save.Filter = G("Rtf格式|*.rtf|Txt格式|*.txt");
  dlg::Answer a;
  a.result = dlg::idOk;
  a.text = "/tmp/notes";
  // Filter entries count from 1, so 2 is the Txt entry.
  a.filterIndex = 2;
  script.Push(a);
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName, "/tmp/notes");
  EXPECT_EQ(save.FilterIndex, 2);
  EXPECT_FALSE(save.Execute());  // cancelled: the state stays
  // The second call starts from the index chosen in the first, which shows that the dialog object
  // remembers it.
  EXPECT_EQ(script.asked[1].filterIndex, 2);
  EXPECT_EQ(script.asked[1].filter, G("Rtf格式|*.rtf|Txt格式|*.txt"));
  EXPECT_EQ(save.FilterIndex, 2);
}

TEST(DialogSeamTest, FontAndColourDialogs) {
  dlg::TDialogScript script;
  dlg::TFontDialog fd;
  fd.Font.Name = G("宋体");
  fd.Font.Size = 12;
  dlg::Answer a;
  a.result = dlg::idOk;
  a.font.Name = G("黑体");
  a.font.Size = 16;
  a.font.Color = clRed;
  script.Push(a);
  ASSERT_TRUE(fd.Execute());
  // The request is recorded before the answer is applied, so it still shows the old font while the
  // dialog already has the new one.
  EXPECT_EQ(script.asked[0].font.Name, G("宋体"));
  EXPECT_EQ(fd.Font, a.font);

  dlg::TColorDialog cd;
  cd.Color = 12635344;
  dlg::Answer c;
  c.result = dlg::idOk;
  c.color = clWhite;
  script.Push(c);
  ASSERT_TRUE(cd.Execute());
  EXPECT_EQ(script.asked[1].color, 12635344u);
  EXPECT_EQ(cd.Color, clWhite);
  // No answer is left, so the dialog counts as cancelled and keeps the colour chosen before.
  EXPECT_FALSE(cd.Execute());
  EXPECT_EQ(cd.Color, clWhite);
}

TEST(DialogSeamTest, ModalDialogIsHandedToTheScript) {
  dlg::TDialogScript script;
  QDialog d;
  d.setObjectName("FrmFenLei");
  dlg::Answer a;
  a.result = dlg::idOk;
  script.Push(a);
  // The script receives the dialog itself and identifies it by object name. The second call below
  // finds no answer and yields idCancel.
  EXPECT_EQ(dlg::ShowModal(&d), dlg::idOk);
  EXPECT_EQ(script.asked[0].dialog, &d);
  EXPECT_EQ(script.asked[0].text, "FrmFenLei");
  EXPECT_EQ(dlg::ShowModal(&d), dlg::idCancel);
}

// The source format alternates label and pattern, separated by '|', with ';' between patterns. Qt
// wants the patterns in brackets, separated by blanks, and ";;" between entries. FilterPattern
// counts entries from 1, so 0 and 3 give an empty string here.
TEST(DialogFilterTest, VclFilterToQt) {
  EXPECT_EQ(dlg::QtFilter("All.rtf|*.rtf|All.txt|*.txt"), "All.rtf (*.rtf);;All.txt (*.txt)");
  EXPECT_EQ(dlg::QtFilter("Pics|*.bmp;*.jpg"), "Pics (*.bmp *.jpg)");
  EXPECT_EQ(dlg::FilterPattern("All.rtf|*.rtf|All.txt|*.txt", 2), "*.txt");
  EXPECT_EQ(dlg::FilterPattern("All.rtf|*.rtf", 3), "");
  EXPECT_EQ(dlg::FilterPattern("All.rtf|*.rtf", 0), "");
}

}  // namespace

namespace {

// The texts of the first modal dialog that `open` shows, read while it is up; the dialog
// is then cancelled.
QStringList TextsOfDialog(const std::function<void()>& open) {
  // Lets the timer callback reach the local list; reset at the end because that list goes away
  // with this call.
  static QStringList* out = nullptr;
  QStringList texts;
  out = &texts;
  // Repeats every 10 ms instead of firing once, because the dialog may not be up at the first
  // tick; such ticks return early.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    // Stopped before anything is read, so that one dialog is collected once.
    poll->stop();
    for (auto* l : d->findChildren<QLabel*>()) *out << l->text();
    for (auto* b : d->findChildren<QAbstractButton*>()) *out << b->text();
    for (auto* g : d->findChildren<QGroupBox*>()) *out << g->title();
    d->reject();
  });
  poll->start(10);
  // Blocks in the dialog's event loop, where the timer keeps running, until the callback rejects
  // the dialog.
  open();
  delete poll;
  out = nullptr;
  return texts;
}

// The folder the first real file dialog that `open` shows opens at. With a path to
// choose, that file or folder is chosen in the dialog; else it is cancelled.
QString FolderOfDialog(const std::function<void()>& open, const QString& choose) {
  static QString* out = nullptr;
  QString folder;
  out = &folder;
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, choose] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    poll->stop();
    *out = d->directory().absolutePath();
    if (choose.isEmpty()) {
      d->reject();
      return;
    }
    if (QFileInfo(choose).isDir()) {
      d->setDirectory(choose);  // the folder chooser gives the folder it shows
    } else {
      d->setDirectory(QFileInfo(choose).absolutePath());
      d->selectFile(QFileInfo(choose).fileName());
    }
    static_cast<QDialog*>(d)->accept();  // the file dialog's own accept checks the choice
  });
  poll->start(10);
  open();
  delete poll;
  out = nullptr;
  return folder;
}

// The real choosers open at the home folder until the user chooses a file or a folder in
// one of them; from then on they open there.
TEST(ChooserFolderTest, RealChoosersOpenAtHomeThenWhereTheUserChose) {
  TempProgramDir dir;
  ASSERT_TRUE(files::ForceDirectories(dir.file("home")));
  ASSERT_TRUE(files::ForceDirectories(dir.file("a")));
  ASSERT_TRUE(files::ForceDirectories(dir.file("b")));
  ASSERT_TRUE(files::WriteFile(dir.file("a/x.db"), "x"));
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", dir.file("home").c_str(), 1);
  dlg::SetHandler(nullptr);  // a new session: nothing chosen yet
  const QString home = QString::fromStdString(dir.file("home"));
  const QString a = QString::fromStdString(dir.file("a")), b = QString::fromStdString(dir.file("b"));
  std::string folder;
  dlg::TOpenDialog open;
  open.Filter = "db|*.db";
  dlg::TSaveDialog save;
  save.Filter = "Rtf|*.rtf";
  const struct {
    const char* what;
    std::function<void()> run;
    QString choose;
    QString opensAt;
  } cases[] = {
      {"open, a file chosen", [&] { open.Execute(); }, a + "/x.db", home},
      {"folder, chosen", [&] { dlg::SelectDirectory("x", folder); }, b, a},
      {"save as, cancelled", [&] { save.Execute(); }, QString(), b},
      {"open again", [&] { open.Execute(); }, QString(), b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FolderOfDialog(c.run, c.choose).toStdString(), c.opensAt.toStdString());
  }
  EXPECT_EQ(open.FileName, dir.file("a/x.db"));
  EXPECT_EQ(folder, dir.file("b"));
  setenv("HOME", oldHome.c_str(), 1);
}

TEST(DialogTextsTest, QtDialogsSpeakChinese) {
  // Has to come before the dialogs are opened, as Qt looks up their labels while building them.
  ASSERT_TRUE(dlg::InstallChineseQtTexts()) << "qtbase_zh_CN.qm is not installed";
  EXPECT_TRUE(dlg::InstallChineseQtTexts());  // a second call changes nothing
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
  // The file list's type column.
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
            QString::fromUtf8("文件夹"));
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Drive"), QString::fromUtf8("驱动器"));

  // Qt's own labels of the real dialogs the program opens, in Chinese; none of the
  // English ones.
  const struct {
    const char* name;
    std::function<void()> open;
    // Whole labels, with the '&' that marks the shortcut key, as the widgets return them.
    std::vector<const char*> chinese;
  } cases[] = {
      {"open", [] { dlg::TOpenDialog d; d.Filter = "Rtf|*.rtf"; d.Execute(); },
       {"查找范围：", "文件名称(&N)：", "文件类型：", "打开", "取消"}},
      {"save as", [] { dlg::TSaveDialog d; d.Filter = "Rtf|*.rtf"; d.Execute(); },
       {"查找范围：", "文件名称(&N)：", "文件类型：", "保存", "取消"}},
      {"folder", [] { std::string path; dlg::SelectDirectory("x", path); }, {"查找范围：", "取消"}},
      {"font", [] { dlg::TFontDialog d; d.Font.Name = G("宋体"); d.Execute(); },
       {"字体(&F)", "大小(&S)", "效果", "示例", "取消"}},
      {"print", [] { dlg::TPrintDialog d; d.Execute(); }, {"打印机", "打印范围", "份数：", "打印(&P)", "取消"}},
  };
  // The search compares whole strings, so "Open" would not catch "&Open"; both forms are listed.
  const char* english[] = {"Look in:", "File name:", "Files of type:", "Cancel", "&Open", "&Save",
                           "Open", "Save", "&Font", "&Size", "Effects", "Sample", "OK",
                           "Printer", "Print range", "Copies:", "&Print"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No TDialogScript is alive in this test, so the real dialogs open.
    const QStringList texts = TextsOfDialog(c.open);
    ASSERT_FALSE(texts.isEmpty());
    for (const char* want : c.chinese)
      EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want << "\n" << texts.join(" | ").toStdString();
    for (const char* no : english) EXPECT_FALSE(texts.contains(QLatin1String(no))) << no;
  }
}

// The tests run with a home, a configuration and a runtime folder inside the build tree
// (ctest's environment): Qt's user settings, which its file dialog writes, go there and
// never into the real home folder.
TEST(QtSettingsTest, TheTestsKeepQtsUserFilesInTheBuildTree) {
  const QString tree = QStringLiteral(TEST_HOME_DIR "/");
  const struct {
    const char* what;
    QString path;
  } paths[] = {
      {"home", QDir::homePath()},
      {"configuration", QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)},
      {"runtime", QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)},
      {"Qt's own settings", QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject")).fileName()},
  };
  for (const auto& p : paths)
    EXPECT_TRUE((p.path + '/').startsWith(tree)) << p.what << ": " << p.path.toStdString() << " is not in "
                                                 << tree.toStdString();
}

// Qt's file dialog keeps its history in user settings when it goes away; with the settings
// kept in a folder, nothing lands in the home folder.
TEST(QtSettingsTest, FileDialogHistoryStaysInTheGivenFolder) {
  TempProgramDir dir;
  ASSERT_TRUE(files::ForceDirectories(dir.file("home")));
  ASSERT_TRUE(files::ForceDirectories(dir.file("dat")));
  // Both variables point into the temporary folder, so settings that went to the home folder would
  // be seen there and the user's own stay untouched.
  setenv("HOME", dir.file("home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", dir.file("home/.config").c_str(), 1);
  // Must run before the file dialog is created, or its history would go to the usual place.
  dlg::KeepQtSettingsIn(dir.file("dat"));
  {
    // The dialog is never shown: its destructor writes the history, so the block has to end before
    // the files are checked.
    QFileDialog d(nullptr, QStringLiteral("save"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setDirectory(QString::fromStdString(dir.path()));
  }
  EXPECT_TRUE(files::FileExists(dir.file("dat/QtProject.conf")));
  EXPECT_FALSE(files::DirectoryExists(dir.file("home/.config")));
}

}  // namespace

namespace {

// The modified date the first modal file dialog that `open` shows gives the entry `name`
// of `folder`, read once the dialog's list has loaded it; the dialog is then cancelled.
// `spare` gets the room the date column leaves beside the widest date of the year,
// negative when such a date is cut short.
QString ShownDate(const std::function<void()>& open, const QString& folder, const QString& name, int& spare) {
  QString shown = QStringLiteral("(not listed)");
  spare = -1000;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    poll.stop();
    d->setDirectory(folder);
    auto* view = d->findChild<QTreeView*>(QStringLiteral("treeView"));
    // The list is read on a thread of its own; the events bring its rows in.
    for (int round = 0; view && round < 2000 && shown.startsWith(QLatin1Char('(')); ++round) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      const QAbstractItemModel* m = view->model();
      for (int r = 0; r < m->rowCount(view->rootIndex()); ++r)
        if (m->index(r, 0, view->rootIndex()).data().toString() == name)
          shown = m->index(r, 3, view->rootIndex()).data().toString();
    }
    if (view) {
      // An item view keeps a margin of its focus frame and one pixel on either side of a text.
      const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
      const QString widest = QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
      spare = view->header()->sectionSize(3) - 2 * margin - view->fontMetrics().horizontalAdvance(widest);
    }
    d->reject();
  });
  poll.start(10);
  open();
  return shown;
}

// Sets a file's or folder's modified time to a local date and time.
bool SetModified(const std::string& path, int y, int mo, int d, int h, int mi) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_isdst = -1;
  const utimbuf times{std::mktime(&t), std::mktime(&t)};
  return utime(path.c_str(), &times) == 0;
}

// The open, save and folder dialogs show their modified dates in the Chinese form, and the
// C library keeps its own form of numbers, which the charts and settings files rely on.
TEST(FileDialogDatesTest, ModifiedDatesInChineseForm) {
  TempProgramDir dir;
  ASSERT_TRUE(files::WriteFile(dir.file("case.rtf"), "x"));
  ASSERT_TRUE(files::ForceDirectories(dir.file("notes")));
  ASSERT_TRUE(SetModified(dir.file("case.rtf"), 2027, 1, 4, 16, 17));
  ASSERT_TRUE(SetModified(dir.file("notes"), 2026, 12, 31, 9, 5));
  const QString folder = QString::fromStdString(dir.path());
  const struct {
    const char* name;
    std::function<void()> open;
    const char* entry;
    const char* date;
  } cases[] = {
      {"open", [] { dlg::TOpenDialog d; d.Filter = "Rtf|*.rtf"; d.Execute(); }, "case.rtf", "2027/1/4 16:17"},
      {"save as", [] { dlg::TSaveDialog d; d.Filter = "Rtf|*.rtf"; d.Execute(); }, "case.rtf", "2027/1/4 16:17"},
      {"folder", [] { std::string path; dlg::SelectDirectory("x", path); }, "notes", "2026/12/31 09:05"},
  };
  const std::string numbers = std::setlocale(LC_NUMERIC, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int spare = 0;
    EXPECT_EQ(ShownDate(c.open, folder, QString::fromLatin1(c.entry), spare).toStdString(), c.date);
    // Shown whole, the long dates of the year's end included.
    EXPECT_GE(spare, 0);
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numbers);
  }
}

}  // namespace
