#pragma once
// The category editor: every category with the number of its cases, in the user's order.
// It reorders and adds categories, and deletes, renames or moves a category's cases in the
// store at once; the list itself is stored when the editor closes. Redisplaying the tree
// afterwards is the main window's.
#include <QDialog>
#include <map>
#include <vector>

#include "platform/Gbk.h"

class QListWidget;
class QPushButton;
class QWidget;

class TFrmEditClass : public QDialog {
  Q_OBJECT
 public:
  using TClassMap = std::map<AnsiString, std::vector<int>>;

  explicit TFrmEditClass(QWidget* owner = nullptr);

  QListWidget* LstClass;
  QWidget* Panel1;
  QPushButton *Button1, *Button2, *Button3, *BtoDelete, *BtoRename, *Button6, *BtoMove;

  // Category name (byte order) -> ids of the stored cases that have it.
  TClassMap ClassMap;
  // Something changed that the main window must redisplay and the list must store.
  bool Changed = false;

  void FormShow();
  void FormClose();
  void LoadClassMap();
  void ShowClassList();
  static AnsiString GetClassItemText(const TClassMap::value_type& entry);
  TClassMap::iterator GetSelectedClass(AnsiString& name);
  void MoveClassItem(int delta);
  void SaveClassList();
  static bool CleanText(AnsiString& text, int max);

  void Button1Click() { MoveClassItem(-1); }
  void Button2Click() { MoveClassItem(+1); }
  void Button3Click();
  void BtoDeleteClick();
  void BtoRenameClick();
  void BtoMoveClick();
  void Button6Click();

  // Row height of the list in pixels.
  int ItemHeight() const { return itemHeight_; }
  // The name of an item text: the text before its first blank.
  static AnsiString ItemName(const AnsiString& itemText);

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  AnsiString ItemText(int index) const;
  void SetItemText(int index, const AnsiString& text);
  void AddItem(const AnsiString& text);
  // Cleans a typed category name, telling the user when the cleaner changed it.
  AnsiString CleanClassName(AnsiString name);
  int itemHeight_ = 16;
  bool closed_ = false;
};
