#pragma once
// The condition search dialog 查找案例: shows the conditions kept from the last search,
// checks what the user enters into them and runs the store's search. Listing the hits and
// opening one is left to the main window.
#include <QDialog>
#include <vector>

#include "platform/Gbk.h"

struct SearchCriteria;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QGroupBox;
class QFrame;
class TGbkEdit;

class TFrmSearch : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmSearch(QWidget* owner = nullptr);
  ~TFrmSearch() override;

  QComboBox* CboProv;
  QGroupBox* RdoSex;  // radio group 性别: 无, 男, 女
  QRadioButton* RdoSexItems[3];
  QLabel* LblY1;
  TGbkEdit* LedtY1;
  QLabel* LblY2;
  TGbkEdit* LedtY2;
  QProgressBar* Animate1;  // busy indicator while the store searches
  QLabel* LblComment;
  TGbkEdit* EdtComment;
  QLabel* LblEvent;
  TGbkEdit* EdtEvent;
  QLabel* Label2;
  QComboBox* CboClass;
  QCheckBox* ChkClass;
  QLabel* LblName;
  TGbkEdit* EdtName;
  QCheckBox* ChkName;
  QFrame* Bevel1;
  QPushButton* BtoAll;
  QPushButton* BtnSearch;
  QPushButton* BtoCancel;

  SearchCriteria* Criteria = nullptr;  // set by the caller before showing
  std::vector<int> FoundIds;
  int Tag = 0;  // 1 after a successful search

  // The radio group's item index (0 无, 1 男, 2 女; -1 none).
  int SexIndex() const;
  void SetSexIndex(int i);

  void FormShow();
  void BtoAllClick();
  bool ReadCriteria();
  void BtnSearchClick();
  void BtoCancelClick();

 protected:
  void showEvent(QShowEvent* e) override;
};

extern TFrmSearch* FrmSearch;

// The words of a text: the maximal runs of bytes other than the blank 0x20, in order.
void SplitKeywords(const AnsiString& text, std::vector<AnsiString>& words);
// The text without leading and trailing blanks and control characters.
AnsiString TrimBlanks(const AnsiString& text);
