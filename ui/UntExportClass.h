#pragma once
// The export's category choice: one ticked item per stored category, and a tick for all of
// them. The export command reads the ticked items after the dialog closed with OK.
#include <QDialog>
#include <vector>

#include "platform/Gbk.h"

class QCheckBox;
class QListWidget;
class QPushButton;

class TFrmExportClass : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmExportClass(QWidget* owner = nullptr);

  QListWidget* LstClass;  // items carry check boxes
  QPushButton* BitBtn1;   // 确定导出
  QPushButton* BitBtn2;   // 返回
  QCheckBox* ChkAll;

  // Fills LstClass with one unticked item per name, in order.
  void SetItems(const std::vector<AnsiString>& names);
  // The texts of the ticked items, in item order.
  std::vector<AnsiString> CheckedItems() const;

  void FormShow();
  void SetAllChecked(bool state);
  void ChkAllClick();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* e) override;
};
