#pragma once
// Message boxes, the one-line input box and the common dialogs (files, folder, font,
// colour, print) with Chinese button texts, all routed through one seam: when a handler
// is set, every box and dialog is answered by it instead of being shown, so tests can
// script the answers and see what was asked. Texts are GBK.
//
// The file, font, colour and print dialogs are objects that keep their state between
// uses (the filter index a user chose stays chosen), as the window's single dialog
// components do. File and folder names they give are GBK like all program text; file
// calls want the file system's UTF-8 (gbk::ToUtf8).
#include <QPrinter>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/RichText.h"

class QWidget;
class QDialog;

namespace dlg {

// Results as the system message box gives them.
enum Result { idOk = 1, idCancel = 2, idYes = 6, idNo = 7 };
enum Icon { iconNone, iconInformation, iconWarning, iconError, iconQuestion };
enum Buttons { btnOk, btnOkCancel, btnYesNo };

enum class Kind { ShowMessage, MessageBox, InputQuery, OpenFile, SaveFile, Folder, Font, Color, Print, Modal };

// What was asked. Only the fields of the kind are filled.
struct Request {
  Kind kind = Kind::ShowMessage;
  std::string title;  // caption
  std::string text;   // message, prompt; the file name proposed for file dialogs
  std::string folder; // file and folder choosers: the folder they open at (ChooserFolder)
  Icon icon = iconNone;
  Buttons buttons = btnOk;
  int defaultButton = 1;        // 1-based: 2 with Yes/No makes No the default
  std::string value;            // InputQuery: the value proposed
  std::string filter;           // file dialogs, "Name|*.ext|Name|*.ext"
  int filterIndex = 1;          // 1-based
  std::string defaultExt;
  TTextAttributes font;         // Font: the font proposed (Color included)
  TColor color = clBlack;       // Color: the colour proposed
  QDialog* dialog = nullptr;    // Modal: the program's own dialog about to be shown
};

// The answer. result is the button (idYes, idNo, idOk, idCancel); for a Modal request it
// is the dialog's result (idOk for accepted, idCancel for rejected).
struct Answer {
  int result = idCancel;
  std::string text;    // InputQuery value; chosen file or folder path; Print: PDF path
  int filterIndex = 1; // file dialogs
  TTextAttributes font;
  TColor color = clBlack;
};

// Loads Qt's own Chinese texts (buttons and labels of the file, font, colour and print
// dialogs); call once after the application object exists. False when Qt's translation
// file is not installed (the dialogs then keep Qt's English texts).
bool InstallChineseQtTexts();

// Qt's own dialogs remember things between runs (the file dialog its last folders) in
// user settings, by default in the home folder's .config. The program is portable and
// writes only into its own folder: those settings go to the folder given (UTF-8 path).
// Call once, before the first dialog.
void KeepQtSettingsIn(const std::string& folder);

using Handler = std::function<Answer(const Request&)>;
// Empty handler: the real dialogs are shown. Setting a handler starts a new session for
// the choosers (no folder chosen yet), so that a test script sees the choosers as a fresh
// start of the program does.
void SetHandler(Handler h);
bool HasHandler();

// A test script: installs itself as the handler for its lifetime, answers from a queue in
// order (then with `fallback`) and records every request. Notices (ShowMessage) are
// recorded but take no answer from the queue.
class TDialogScript {
 public:
  TDialogScript();
  ~TDialogScript();
  TDialogScript(const TDialogScript&) = delete;
  TDialogScript& operator=(const TDialogScript&) = delete;
  void Push(Answer a) { answers.push_back(std::move(a)); }
  void PushResult(int result) { Answer a; a.result = result; answers.push_back(a); }
  std::deque<Answer> answers;
  Answer fallback;                // idCancel unless changed
  std::vector<Request> asked;
};

// A notice with an OK button, captioned with the application's display name.
void ShowMessage(const std::string& text);
// The system message box: owner window (may be null), text, title, buttons, icon and the
// 1-based default button. Returns idYes, idNo, idOk or idCancel (closing the box counts
// as No for Yes/No and as Cancel otherwise).
int MessageBox(QWidget* owner, const std::string& text, const std::string& title,
               Buttons buttons, Icon icon, int defaultButton = 1);
// Yes/No question; defaultNo makes No the default button (the form for a question before
// a change of stored data). True on Yes.
bool AskYesNo(QWidget* owner, const std::string& text, const std::string& title, Icon icon,
              bool defaultNo = false);
// One-line input box; value goes in and comes out. False on Cancel (value unchanged).
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
// The folder (GBK) where the file and folder choosers open: the folder last chosen in one
// of them in this session (a chosen folder, or the folder of a chosen file), else the
// user's home folder. Never the working folder, which may be anywhere.
std::string ChooserFolder();
// Folder chooser, opening at ChooserFolder(); the chosen path without a trailing "/"
// (except the root). False on Cancel.
bool SelectDirectory(const std::string& caption, std::string& path, QWidget* owner = nullptr);
// Shows one of the program's own modal dialogs (through the seam when a handler is set,
// which may fill the dialog's controls and then gives the result). Returns idOk when the
// dialog was accepted, else idCancel.
int ShowModal(QDialog* d);

// The file dialogs open at ChooserFolder(); FileName proposes the file's name there.
class TOpenDialog {
 public:
  std::string Title;
  std::string Filter;  // "All.rtf|*.rtf|All.txt|*.txt"
  int FilterIndex = 1;
  std::string DefaultExt;
  std::string FileName;
  bool Execute(QWidget* owner = nullptr);
};

class TSaveDialog {
 public:
  std::string Title;
  std::string Filter;
  int FilterIndex = 1;
  std::string DefaultExt;  // appended when the typed name has no extension; empty: none
  std::string FileName;    // the name as typed (with DefaultExt when that is set)
  bool Execute(QWidget* owner = nullptr);
};

// The program's own font dialog (FontDialog.h): face, style, size, effects and colour.
class TFontDialog {
 public:
  TTextAttributes Font;  // name, size, style and colour
  bool Execute(QWidget* owner = nullptr);
};

class TColorDialog {
 public:
  TColor Color = clBlack;
  bool Execute(QWidget* owner = nullptr);
};

// The application's printer, set up by TPrintDialog and used by the panes' Print.
QPrinter& Printer();

// Runs the print dialog on Printer(). Through the seam an answer of idOk with a text
// makes Printer() write a PDF file of that path.
class TPrintDialog {
 public:
  bool Execute(QWidget* owner = nullptr);
};

// "Name|*.a|Name2|*.b;*.c" -> "Name (*.a);;Name2 (*.b *.c)".
std::string QtFilter(const std::string& vclFilter);
// The pattern of the 1-based filter index ("*.rtf"), empty when out of range.
std::string FilterPattern(const std::string& vclFilter, int index);

}  // namespace dlg
