/*
 * Builds the help window and opens the help document, two jobs that share only the program folder.
 * The constructor creates both pages, reads the string table once and fills them, then has
 * FormCreate size and place the window. The helpdoc functions need no window: DocumentPath picks a
 * file and Open hands it to the opener set by SetOpener or, without one, to the desktop.
 */
#include "ui/UntTxtHelp.h"

#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Files.h"
#include "platform/StringRes.h"
#include "platform/qt/QtText.h"
#include "platform/qt/FormPlace.h"
#include "ui/MenuIcons.h"
#include "ui/Uifont.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The layout installs itself on the page, so the page owns the memo and keeps it filling the tab.
QPlainTextEdit* Memo(QWidget* page, const char* name) {
  auto* m = new QPlainTextEdit(page);
  m->setObjectName(QString::fromLatin1(name));
  m->setReadOnly(true);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* l = new QVBoxLayout(page);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(m);
  return m;
}

// The resource text with CR LF or LF line ends, one memo line per line.
QString PageText(const TStringTable& texts, int id) {
  std::string s = texts.Get(id);
  std::string out;
  out.reserve(s.size());
  // Each CR is dropped, even a lone one: "a\r\nb" becomes "a\nb", but "a\rb" becomes "ab".
  for (char c : s)
    if (c != '\r') out += c;
  return qtext::ToQ(out);
}

// One opener for the whole process, created empty at first use; Open takes empty to mean the
// desktop.
helpdoc::Opener& CurrentOpener() {
  static helpdoc::Opener opener;
  return opener;
}

}  // namespace

TFrmTxtHelp::TFrmTxtHelp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmTxtHelp"));
  setWindowTitle(Q("软件帮助"));
  setSizeGripEnabled(true);
  QFont f(Q("宋体"));
  f.setPixelSize(14);
  setFont(f);
  resize(702, 662);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  l->addWidget(PageControl1);
  TabSheet2 = new QWidget(PageControl1);
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  Memo2 = Memo(TabSheet2, "Memo2");
  TabSheet4 = new QWidget(PageControl1);
  TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
  Memo4 = Memo(TabSheet4, "Memo4");
  formplace::AddPage(PageControl1, TabSheet2, Q("使用说明"));
  formplace::AddPage(PageControl1, TabSheet4, Q("升级改进历史"));
  // The icon indices follow the order of the two AddPage calls above and must change with it.
  PageControl1->setTabIcon(0, menuicons::UsageNotes(style()));
  PageControl1->setTabIcon(1, menuicons::History(style()));
  PageControl1->setCurrentIndex(0);

  TStringTable texts;
  texts.LoadFromFile(TextsPath());
  Memo2->setPlainText(PageText(texts, kUsageTextId));
  Memo4->setPlainText(PageText(texts, kHistoryTextId));

  FormCreate();
}

void TFrmTxtHelp::FormCreate() {
  // Resizing comes first, because centring depends on the final size.
  UiFont.ChangeFormSize(this);
  formplace::CentreOnScreen(this);
}

std::string TFrmTxtHelp::TextsPath() {
  return files::IncludeTrailingSlash(files::ProgramDir()) + "resources/txthelp.txt";
}

namespace helpdoc {

std::string DocumentPath() {
  const std::string chm = files::IncludeTrailingSlash(files::ProgramDir()) + "dat/Vorlanth.chm";
  // Looked up at each call; the fallback path is returned without checking that it exists.
  return files::FileExists(chm) ? chm : ShippedPagePath();
}

std::string ShippedPagePath() {
  return files::IncludeTrailingSlash(files::ProgramDir()) + "resources/Vorlanth.html";
}

void SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

bool Open(const std::string& path) {
  // A replacement opener gets the path unchecked, so a missing file is its own to report.
  if (CurrentOpener()) return CurrentOpener()(path);
  // The desktop launcher starts its helper without waiting and says nothing of a missing
  // file, so the file is looked for first.
  if (!files::FileExists(path)) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace helpdoc
