#pragma once
// The window of the second small method (小六壬二): it gathers a lunar date and hour, the
// leap-month flag, a casting style and two drawing options, asks for the number of a
// 报数起课, lets the engine it holds draw the dial and shows the engine's error text. The
// picture's copy, save and print are the small methods' shared picture output.
#include <QDialog>
#include <QImage>

#include "platform/qt/Dialogs.h"
#include "smallcharts/Yangliuren.h"

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TPictureBox;

class TFrmYangLiuRen : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmYangLiuRen(QWidget* parent = nullptr);

  QImage Picture{617, 521, QImage::Format_RGB32};
  TPictureBox* ImgYang;
  QPlainTextEdit* MeoYang = nullptr;
  QToolButton* SbtoNow;
  QComboBox *CboY, *CboM, *CboD, *CboH, *CboStyle;
  QPushButton* BtnJiang;  // 起课
  QPushButton* BitBtn2;   // help
  QCheckBox *ChkBmpBk, *ChkRun, *ChkTilt;
  QMenu* pMenuYang;
  QAction *MenuItem5, *MenuItem6, *MenuItem7;
  dlg::TSaveDialog dlgbmpsave;

  MYangLiuRen Engine;

  void FormCreate();
  // The current local time as a lunar date; returns the leap-month flag.
  bool GetNowLunar(DateTimeRec& lunar);
  void SbtoNowClick();
  // Fills the request from the controls; false (after telling the user) when the year is
  // out of range or the number of a 报数起课 is not given.
  bool MakeInput(YangLiuRenInput& r);
  void BtnJiangClick();
  void BitBtn2Click();
  void MenuItem5Click();
  void MenuItem6Click();
  void MenuItem7Click();

  // The left panel keeps its width and the full height with the controls docked at its
  // bottom; the memo takes the rest of the window.
  void FormResize();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* leftPanel_ = nullptr;
  QWidget* bottomPanel_ = nullptr;
  int grownBack_ = 0;
  void SetDateControls();
};

// Opens a fresh 小六壬二 window modally over parent and frees it when it closes.
void ShowYangLiuRen(QWidget* parent);
