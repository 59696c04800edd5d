#pragma once
// The font dialog the platform shows in place of the Windows one: face, style and size
// lists, strike-out and underline, the sixteen standard text colours and a sample, in
// Chinese. It lists the program's own Chinese face names first, then the system's
// families, and opens on the font it is given. What the caller does with the choice is
// the caller's; the dialog only reports it.
#include <QDialog>
#include <vector>

#include "platform/RichText.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dlg {

// One of the standard colours a text can take, with its name (UTF-8).
struct NamedColour {
  TColor color;
  const char* name;
};
const std::vector<NamedColour>& StandardColours();

// The faces the program's layouts and chart texts name, first in the face list (UTF-8).
const std::vector<const char*>& ProgramFaces();

class TFontForm : public QDialog {
 public:
  explicit TFontForm(const TTextAttributes& font, QWidget* owner = nullptr);
  // The font as the controls now say; a face or size left as it was opened comes back
  // exactly as it was given.
  TTextAttributes Chosen() const;

  QLineEdit* EdtFace;
  QListWidget* LstFace;
  QLineEdit* EdtStyle;
  QListWidget* LstStyle;
  QLineEdit* EdtSize;
  QListWidget* LstSize;
  QCheckBox* ChkStrikeOut;
  QCheckBox* ChkUnderline;
  QComboBox* CboColor;
  QLabel* LabSample;
  QPushButton* BtnOk;
  QPushButton* BtnCancel;

 private:
  void ShowSample();
  TTextAttributes start_;
  QString startFace_;
  QString startSize_;
};

}  // namespace dlg
