#pragma once
// The chooser of found cases: one line per case, the chosen line's case id, and the two
// choices of how the tree takes the hits. Reading the cases and showing the choice is the
// main window's.
#include <QDialog>
#include <vector>

#include "chart/RecordData.h"
#include "platform/Gbk.h"

class QCheckBox;
class QListWidget;
class QPushButton;

class TFrmSameName : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmSameName(QWidget* owner = nullptr);
  ~TFrmSameName() override;

  QListWidget* LstRecord;
  QPushButton* BtnSee;
  QPushButton* BitBtn2;
  QCheckBox* ChkShow;
  QCheckBox* ChkClear;

  // Adds one line standing for the case of id.
  void AddLine(const AnsiString& line, int id);
  // The id of the selected line, -1 without one.
  int SelectedId() const;

  void FormShow();
  bool CheckSelected();
  void BtnSeeClick();
  void LstRecordDblClick();

 protected:
  void showEvent(QShowEvent* e) override;
};

extern TFrmSameName* FrmSameName;

// The chooser's line of a case: name padded to 8 bytes, " yyyy-mm-dd " and the category.
AnsiString FoundCaseLine(const TRecordData& rec);
