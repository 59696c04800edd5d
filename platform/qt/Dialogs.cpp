/*
 * Puts a question to the user in a Qt dialog or, when a handler is set, to that handler. The
 * dialog functions test HasHandler() first: the handler path fills a Request, sends it through Ask
 * and copies the Answer back, while the Qt path builds the dialog and converts GBK to QString on
 * the way in and back again on the way out. Values passed by the caller are written only after
 * acceptance, so a refusal leaves them alone. The file and folder choosers share one remembered
 * folder, read through ChooserFolder(), updated by Remember() and cleared by SetHandler().
 */
#include "platform/qt/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTranslator>
#include <QTreeView>

#include "platform/qt/FontDialog.h"
#include "platform/qt/QtText.h"

namespace dlg {
namespace {

// Built on first use, so it can be called at any point of start-up. An empty std::function is the
// "no handler" state that HasHandler() tests.
Handler& TheHandler() {
  static Handler h;
  return h;
}

QString QTxt(const char* utf8) { return QString::fromUtf8(utf8); }

// Call only after HasHandler() returned true: an empty std::function throws
// std::bad_function_call.
Answer Ask(const Request& r) { return TheHandler()(r); }

// The folder last chosen in a chooser (GBK), empty when none was yet.
std::string& ChosenFolder() {
  static std::string f;
  return f;
}

// The folder of a chosen file (GBK; "/" is never a byte of a double-byte character).
std::string FolderOf(const std::string& file) {
  // "/home/u/a.rtf" gives "/home/u" and "/a.rtf" gives "/", since cutting at slash 0 would leave
  // nothing. A bare "a.rtf" gives an empty string, which Remember() ignores.
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

std::string NameOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

// An empty folder is skipped, so a file name without a path does not wipe out the folder chosen
// before.
void Remember(const std::string& folder) {
  if (!folder.empty()) ChosenFolder() = folder;
}

// Empty parts are kept because callers pair names and patterns by position: "A||B|*.b" gives "A",
// "", "B", "*.b". An empty input gives one empty part, never an empty vector.
std::vector<std::string> SplitBar(const std::string& s) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == '|') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(cur);
  return parts;
}

// Qt 6 asks for the file dialog's type column ("Folder", "Drive") under a context that
// its Chinese translation does not carry yet; the same words are translated under the
// file dialog's own context, so they are looked up there.
class FileTypeTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  // No translation file is loaded into this object, so the base class would report it as empty
  // although translate() does supply texts.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation,
                    int n) const override {
    // A null QString tells Qt to go on to the next translator. This test also ends the recursion:
    // the lookup below passes through this translator again, but with the context "QFileDialog".
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
    const QString t = QCoreApplication::translate("QFileDialog", source, disambiguation, n);
    // QCoreApplication::translate returns the source text itself when nothing was found; that is
    // turned into null so that it does not count as a translation.
    return t == QLatin1String(source) ? QString() : t;
  }
};

// Qt's file list writes its modified dates in the form of the C library's locale, which
// the program keeps at its default for numbers; the dates are shown in the program's
// language instead.
class TLocalDates : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // The modified date's column in QFileSystemModel.
  static constexpr int kDateColumn = 3;
  // Replaces the text of the date column only; other roles and columns pass through. The index
  // belongs to this proxy and must be mapped to the source before the file model can use it. An
  // invalid date gives an empty cell.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == kDateColumn)
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
        const QDateTime t = files->lastModified(mapToSource(index));
        return t.isValid() ? QLocale().toString(t, QLocale::ShortFormat) : QString();
      }
    return QIdentityProxyModel::data(index, role);
  }
};

void ShowLocalDates(QFileDialog& d) {
  // The dialog is the proxy's parent and deletes it, since setProxyModel does not take ownership.
  d.setProxyModel(new TLocalDates(&d));
  // The list sizes its date column for a short English date; the Chinese form with a
  // four-digit year is wider, and the dates of the year's end would be cut short.
  auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
  // With no tree view of that name in the dialog there is no column to size, and the widths are
  // left alone.
  if (!view) return;
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  // Month, day, hour and minute all have two digits here, which makes the text about as long as
  // the short format gets.
  const QString widest = QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
  // Room for the text, the margin on both sides and one average character to spare. The column is
  // only ever widened, so one that is already wide enough keeps its size.
  const int need = view->fontMetrics().horizontalAdvance(widest) + 2 * margin + view->fontMetrics().averageCharWidth();
  if (view->header()->sectionSize(TLocalDates::kDateColumn) < need)
    view->header()->resizeSection(TLocalDates::kDateColumn, need);
}

}  // namespace

bool InstallChineseQtTexts() {
  // Set only after everything is installed: a repeated call returns true without installing twice,
  // and a failed load can be tried again.
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  // Qt asks the translator installed last first. FileTypeTexts therefore sees a request before the
  // qtbase texts do, and its own lookup under "QFileDialog" then falls through to them.
  QCoreApplication::installTranslator(t);
  QCoreApplication::installTranslator(new FileTypeTexts(QCoreApplication::instance()));
  translator = t;
  return true;
}

// setPath affects only QSettings objects created afterwards. Both formats are redirected, so user
// settings land in the folder whichever one is used. Unlike the chooser paths, the folder is read
// as UTF-8 here.
void KeepQtSettingsIn(const std::string& folder) {
  const QString dir = QString::fromStdString(folder);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
}

void SetHandler(Handler h) {
  TheHandler() = std::move(h);
  // Cleared when a handler is removed as well, so folders chosen by a script do not carry over to
  // the real dialogs.
  ChosenFolder().clear();
}

std::string ChooserFolder() {
  // The home folder is not stored as a choice; it is looked up again until something has been
  // chosen.
  return ChosenFolder().empty() ? qtext::ToGbk(QDir::homePath()) : ChosenFolder();
}
bool HasHandler() { return static_cast<bool>(TheHandler()); }

TDialogScript::TDialogScript() {
  // The lambda holds this object's address, which is why the class cannot be copied and why the
  // destructor must take the handler out again.
  SetHandler([this](const Request& r) {
    asked.push_back(r);
    // Answered before the queue is looked at, so an extra notice does not shift the answers meant
    // for later questions.
    if (r.kind == Kind::ShowMessage) {
      Answer ok;
      ok.result = idOk;
      return ok;
    }
    // The fallback is not used up. With one queued idYes, the first question gets idYes and all
    // later ones get fallback.
    if (answers.empty()) return fallback;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  });
}

TDialogScript::~TDialogScript() { SetHandler(nullptr); }

void ShowMessage(const std::string& text) {
  if (HasHandler()) {
    Request r;
    r.kind = Kind::ShowMessage;
    r.title = qtext::ToGbk(QGuiApplication::applicationDisplayName());
    r.text = text;
    Ask(r);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(),
                  qtext::ToQ(text), QMessageBox::NoButton, QApplication::activeWindow());
  // The button is added with its own text instead of a standard button, so it reads the same
  // whether or not Qt's translations are installed.
  box.addButton(QTxt("确定"), QMessageBox::AcceptRole);
  box.exec();
}

int MessageBox(QWidget* owner, const std::string& text, const std::string& title,
               Buttons buttons, Icon icon, int defaultButton) {
  if (HasHandler()) {
    Request r;
    r.kind = Kind::MessageBox;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    // The handler's result is returned as it is, without a check that it belongs to one of the
    // requested buttons.
    return Ask(r).result;
  }
  QMessageBox::Icon qi = QMessageBox::NoIcon;
  switch (icon) {
    case iconInformation: qi = QMessageBox::Information; break;
    case iconWarning: qi = QMessageBox::Warning; break;
    case iconError: qi = QMessageBox::Critical; break;
    case iconQuestion: qi = QMessageBox::Question; break;
    case iconNone: break;
  }
  QMessageBox box(qi, qtext::ToQ(title), qtext::ToQ(text), QMessageBox::NoButton, owner);
  // The buttons with their result codes, in the order they are added. That order matters below:
  // defaultButton indexes it and the last entry becomes the escape button.
  std::vector<std::pair<QPushButton*, int>> made;
  switch (buttons) {
    case btnOk:
      made.push_back({box.addButton(QTxt("确定"), QMessageBox::AcceptRole), idOk});
      break;
    case btnOkCancel:
      made.push_back({box.addButton(QTxt("确定"), QMessageBox::AcceptRole), idOk});
      made.push_back({box.addButton(QTxt("取消"), QMessageBox::RejectRole), idCancel});
      break;
    case btnYesNo:
      made.push_back({box.addButton(QTxt("是"), QMessageBox::YesRole), idYes});
      made.push_back({box.addButton(QTxt("否"), QMessageBox::NoRole), idNo});
      break;
  }
  // From 1-based to an index: 2 with btnYesNo becomes 1, the No button. Values outside the row,
  // such as 0 or 3, fall back to the first button.
  int d = defaultButton - 1;
  if (d < 0 || d >= static_cast<int>(made.size())) d = 0;
  box.setDefaultButton(made[d].first);
  // The last button is No or Cancel where there are two, so Escape and closing the window give the
  // refusing answer; with btnOk it is the OK button itself.
  box.setEscapeButton(made.back().first);
  box.exec();
  for (auto& [b, id] : made)
    if (box.clickedButton() == b) return id;
  // Reached only when clickedButton() matches none of the buttons made above.
  return buttons == btnYesNo ? idNo : (buttons == btnOk ? idOk : idCancel);
}

bool AskYesNo(QWidget* owner, const std::string& text, const std::string& title, Icon icon,
              bool defaultNo) {
  // Only idYes counts as consent, so an idCancel from a handler is false just like idNo.
  return MessageBox(owner, text, title, btnYesNo, icon, defaultNo ? 2 : 1) == idYes;
}

// An accepted empty text is still a success: the result is true and value becomes empty. The
// handler's text is taken as GBK without conversion.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  if (HasHandler()) {
    Request r;
    r.kind = Kind::InputQuery;
    r.title = caption;
    r.text = prompt;
    r.value = value;
    Answer a = Ask(r);
    if (a.result != idOk) return false;
    value = a.text;
    return true;
  }
  QInputDialog d(QApplication::activeWindow());
  d.setWindowTitle(qtext::ToQ(caption));
  d.setLabelText(qtext::ToQ(prompt));
  d.setTextValue(qtext::ToQ(value));
  d.setOkButtonText(QTxt("确定"));
  d.setCancelButtonText(QTxt("取消"));
  if (d.exec() != QDialog::Accepted) return false;
  value = qtext::ToGbk(d.textValue());
  return true;
}

// The incoming path is shown to a handler as Request::text, but the Qt dialog does not use it: it
// opens at ChooserFolder(). A chosen path also becomes the folder for the next chooser.
bool SelectDirectory(const std::string& caption, std::string& path, QWidget* owner) {
  if (HasHandler()) {
    Request r;
    r.kind = Kind::Folder;
    r.title = caption;
    r.text = path;
    r.folder = ChooserFolder();
    Answer a = Ask(r);
    if (a.result != idOk) return false;
    path = a.text;
    Remember(path);
    return true;
  }
  QFileDialog d(owner, qtext::ToQ(caption), qtext::ToQ(ChooserFolder()));
  d.setFileMode(QFileDialog::Directory);
  d.setOption(QFileDialog::ShowDirsOnly);
  ShowLocalDates(d);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
  const QString dir = d.selectedFiles().first();
  if (dir.isEmpty()) return false;
  path = qtext::ToGbk(dir);
  Remember(path);
  return true;
}

// The dialog must not be null and stays the caller's to delete. With a handler it is not executed;
// the handler gets the pointer and can work on its controls. Results other than idOk, idYes
// included, come back as idCancel.
int ShowModal(QDialog* d) {
  if (HasHandler()) {
    Request r;
    r.kind = Kind::Modal;
    r.title = qtext::ToGbk(d->windowTitle());
    r.text = d->objectName().toStdString();
    r.dialog = d;
    return Ask(r).result == idOk ? idOk : idCancel;
  }
  return d->exec() == QDialog::Accepted ? idOk : idCancel;
}

std::string QtFilter(const std::string& vclFilter) {
  auto parts = SplitBar(vclFilter);
  std::string out;
  // Steps over name and pattern pairs. A name without a pattern at the end is dropped: "A|*.a|B"
  // gives only "A (*.a)".
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string pat = parts[i + 1];
    for (char& c : pat)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += parts[i] + " (" + pat + ")";
  }
  return out;
}

std::string FilterPattern(const std::string& vclFilter, int index) {
  auto parts = SplitBar(vclFilter);
  // Patterns sit at the odd positions: in "A|*.a|B|*.b" index 2 gives 3, which is "*.b". Index 0
  // wraps around in the unsigned type, but the test for index < 1 rejects it before parts is read.
  size_t i = static_cast<size_t>(index - 1) * 2 + 1;
  if (index < 1 || i >= parts.size()) return {};
  return parts[i];
}

namespace {

// Runs a Qt file dialog for an open or save object.
bool RunFileDialog(bool save, QWidget* owner, const std::string& title, const std::string& filter,
                   int& filterIndex, const std::string& defaultExt, std::string& fileName) {
  if (HasHandler()) {
    Request r;
    r.kind = save ? Kind::SaveFile : Kind::OpenFile;
    r.title = title;
    r.text = fileName;
    r.filter = filter;
    r.filterIndex = filterIndex;
    r.defaultExt = defaultExt;
    r.folder = ChooserFolder();
    Answer a = Ask(r);
    if (a.result != idOk) return false;
    fileName = a.text;
    // Taken from the answer without a range check. A script that leaves Answer::filterIndex alone
    // sets the caller's index to 1.
    filterIndex = a.filterIndex;
    Remember(FolderOf(fileName));
    return true;
  }
  QFileDialog d(owner, qtext::ToQ(title));
  ShowLocalDates(d);
  d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet; opening must not.
  d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Split back into a list whose entry k belongs to the 1-based filter index k + 1. An index
  // outside the list selects nothing, and the dialog keeps its own initial filter.
  QStringList names = qtext::ToQ(QtFilter(filter)).split(";;", Qt::SkipEmptyParts);
  d.setNameFilters(names);
  if (filterIndex >= 1 && filterIndex <= names.size()) d.selectNameFilter(names[filterIndex - 1]);
  if (!defaultExt.empty()) d.setDefaultSuffix(qtext::ToQ(defaultExt));
  d.setDirectory(qtext::ToQ(ChooserFolder()));
  // Only the name: a full path from an earlier use would take the dialog to its folder.
  if (!fileName.empty()) d.selectFile(qtext::ToQ(NameOf(fileName)));
  d.setLabelText(QFileDialog::Accept, save ? QTxt("保存") : QTxt("打开"));
  d.setLabelText(QFileDialog::Reject, QTxt("取消"));
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
  fileName = qtext::ToGbk(d.selectedFiles().first());
  Remember(FolderOf(fileName));
  // Back to the 1-based index by comparing texts: the second entry gives 2. A filter that is not
  // in the list leaves filterIndex as it was.
  int idx = names.indexOf(d.selectedNameFilter());
  if (idx >= 0) filterIndex = idx + 1;
  return true;
}

}  // namespace

bool TOpenDialog::Execute(QWidget* owner) {
  // FilterIndex and FileName go in by reference and are updated on acceptance, which is how the
  // object carries them into its next use.
  return RunFileDialog(false, owner, Title, Filter, FilterIndex, DefaultExt, FileName);
}

bool TSaveDialog::Execute(QWidget* owner) {
  return RunFileDialog(true, owner, Title, Filter, FilterIndex, DefaultExt, FileName);
}

bool TFontDialog::Execute(QWidget* owner) {
  if (HasHandler()) {
    Request r;
    r.kind = Kind::Font;
    r.font = Font;
    Answer a = Ask(r);
    if (a.result != idOk) return false;
    Font = a.font;
    return true;
  }
  TFontForm d(Font, owner);
  if (d.exec() != QDialog::Accepted) return false;
  // Read while the form still exists, because the choice lives in its controls.
  Font = d.Chosen();
  return true;
}

bool TColorDialog::Execute(QWidget* owner) {
  if (HasHandler()) {
    Request r;
    r.kind = Kind::Color;
    r.color = Color;
    Answer a = Ask(r);
    if (a.result != idOk) return false;
    Color = a.color;
    return true;
  }
  // TColor holds red in the lowest byte: 0x336699 is red 0x99, green 0x66, blue 0x33. The result
  // is packed the same way below, with nothing above bit 23.
  QColor c = QColorDialog::getColor(QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF),
                                    owner);
  // getColor returns an invalid colour when the user cancels.
  if (!c.isValid()) return false;
  Color = static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
          (static_cast<TColor>(c.blue()) << 16);
  return true;
}

QPrinter& Printer() {
  // Created at the first call, which must come after the application object exists. There is one
  // printer for the whole run, so its settings last from one print to the next.
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

bool TPrintDialog::Execute(QWidget* owner) {
  if (HasHandler()) {
    Request r;
    r.kind = Kind::Print;
    Answer a = Ask(r);
    if (a.result != idOk) return false;
    // An empty text accepts the dialog without touching the printer's settings.
    if (!a.text.empty()) {
      Printer().setOutputFormat(QPrinter::PdfFormat);
      Printer().setOutputFileName(qtext::ToQ(a.text));
    }
    return true;
  }
  // The dialog works directly on Printer(), so accepted settings need no copying back.
  QPrintDialog d(&Printer(), owner);
  return d.exec() == QDialog::Accepted;
}

}  // namespace dlg
