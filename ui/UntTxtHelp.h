#pragma once
// The help window (usage notes and the history of changes, two read-only pages) and the
// opening of the help document with the application the desktop associates with it. The
// two page texts are resources of the program, loaded from "resources/txthelp.txt" (the
// string table format; id 1 the usage notes, id 2 the history); a missing text leaves its
// page empty.
#include <QDialog>
#include <functional>
#include <string>

class QPlainTextEdit;
class QTabWidget;
class QWidget;

class TFrmTxtHelp : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmTxtHelp(QWidget* parent = nullptr);

  QTabWidget* PageControl1;
  QWidget *TabSheet2, *TabSheet4;
  QPlainTextEdit *Memo2, *Memo4;

  void FormCreate();

  enum { kUsageTextId = 1, kHistoryTextId = 2 };
  static std::string TextsPath();  // "resources/txthelp.txt" in the program folder
};

namespace helpdoc {

// The help document (file-system bytes): "dat/Vorlanth.chm" when the program folder holds
// one (a folder kept from the Windows version may), else the page shipped in resources/.
std::string DocumentPath();
std::string ShippedPagePath();  // "resources/Vorlanth.html" in the program folder
// Asks the desktop to open a file with its associated application, without waiting for
// it; false when that cannot be done (a missing file included). Tests replace it so
// nothing is launched.
using Opener = std::function<bool(const std::string& path)>;
void SetOpener(Opener opener);  // empty: the desktop
bool Open(const std::string& path);

}  // namespace helpdoc
