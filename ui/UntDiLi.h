#pragma once
// The place table editor: corrects, adds and deletes the places of "dat/dili.ini", one
// section per province, each place a key whose value is "deg:min*deg:min" (longitude,
// then latitude). Every change goes to the file at once; the input panel rereads a
// province's places each time that province is chosen there.
#include <QDialog>
#include <memory>
#include <string>

class QComboBox;
class QPushButton;
class TGbkEdit;
class TIniFile;

class TFrmDiLi : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmDiLi(QWidget* parent = nullptr);
  ~TFrmDiLi() override;

  QComboBox *CboSheng, *CboShi;
  QPushButton* BtoDel;
  TGbkEdit *LedtJingDu, *LedtJingFen, *LedtWeiDu, *LedtWeiFen;
  QPushButton* BtoEdit;
  TGbkEdit* LedtShiName;
  QPushButton* BtoAdd;

  void FormCreate();
  void FormClose();
  void CboShengClick();
  void CboShiClick();
  void BtoEditClick();
  void BtoDelClick();
  void BtoAddClick();

  static std::string TablePath();  // "dat/dili.ini" in the program folder

 protected:
  void done(int r) override;

 private:
  // Checks the four number fields; on success value is the text to store.
  bool CheckFields(std::string& value);
  std::string Province() const;  // GBK
  std::string Place() const;     // GBK; empty when none is selected
  // A change that did not reach the file is said, never answered with "完成".
  void ReportWriteFailure();

  std::unique_ptr<TIniFile> DiLiIni;
};
