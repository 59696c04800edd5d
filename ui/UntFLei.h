#pragma once
// The category chooser of a new case: only a category that already exists is accepted;
// new categories are made in the category editor.
#include <QDialog>
#include <string>
#include <vector>

#include "platform/Gbk.h"

class QComboBox;
class QLabel;
class QPushButton;

class TFrmFenLei : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmFenLei(QWidget* owner = nullptr);

  QLabel* Label1;
  QComboBox* CboFenLei;
  QPushButton *Btnok, *Btnno;
  AnsiString FenLeiName;  // the chosen category after OK

  void SetItems(const std::vector<AnsiString>& items);
  void FormShow();
  void BtnokClick();

 protected:
  void showEvent(QShowEvent* e) override;
};

extern TFrmFenLei* FrmFenLei;
