#pragma once
// The dialog of the two other casting methods (by chosen day, hour and month general, or
// by chosen day, branch over the day stem and month general). It writes its choice into
// the main window's current record; the window then casts.
#include <QDialog>

#include "chart/RecordData.h"

class QComboBox;
class QPushButton;
class QTabWidget;
class QWidget;

class TFrmOtherQi : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmOtherQi(QWidget* owner = nullptr);

  QTabWidget* PageSel;
  QWidget *TabSheet1, *TabSheet2;
  QComboBox *CboRi1, *CboShi1, *CboYueJiang1;
  QComboBox *CboRi2, *CboGanShen, *CboYueJiang2;
  QPushButton *BtnOk, *BtnCancel;

  void FormCreate();
  void BtnOkClick();
};

// The main window's current record while the dialog is open.
extern TRecordData* OtherRecord;
extern TFrmOtherQi* FrmOtherQi;
