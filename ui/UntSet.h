#pragma once
// The chart settings dialog: the only writer of section "set" of "dat/qmx.ini". The chart
// engine rereads the chart keys at every cast and the interface size is read once at
// start, so nothing here recasts or rescales; the dialog only loads, checks and writes.
#include <QDialog>
#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TGbkEdit;
class TIniFile;

// A framed group of radio buttons with one item index, -1 when none is checked.
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
  int ItemIndex() const;
  void SetItemIndex(int i);  // out of range: none checked
  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int i) const { return buttons_[i]; }

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

class TFrmSet : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmSet(QWidget* parent = nullptr);
  ~TFrmSet() override;

  QLabel* LblSelDate;
  QComboBox* CboSelDate;
  TGbkEdit* LedtLeft;
  TRadioGroup* RGrpGui;
  TRadioGroup* RGrpYueJiang;
  QGroupBox* GrpUiFont;
  QCheckBox* ChkMenuSize;
  QComboBox* CboUiSize;
  TRadioGroup* RdoSheHai;
  QPushButton *Button1, *Btnok, *Btncancel;

  void FormCreate();
  void FillUiSizeList();
  void Button1Click();
  void BtnokClick();
  void FormClose();

  // The value of a size item's text: cut before the first "(" unless it stands first,
  // then a decimal integer, 0 when it is none.
  static int SizeItemValue(const std::string& gbkText);

  // Where the suggested size step comes from; empty: the global UiFont. Tests pin it.
  static void SetAutoSizeVarSource(std::function<int(const QWidget*)> source);

  static std::string SettingsPath();  // "dat/qmx.ini" in the program folder

 protected:
  void done(int r) override;

 private:
  std::unique_ptr<TIniFile> SetIni;
};
