#include "ui/UntEditClass.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QShowEvent>
#include <cstdio>

#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"
#include "store/Recordbase.h"
#include "ui/SelectedMarks.h"
#include "ui/UntMain.h"
#include "platform/qt/FormPlace.h"
#include "ui/Uifont.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
AnsiString T(const char* utf8) { return gbk::FromUtf8(utf8); }

const AnsiString kCaption = T("编辑类别（全部案例）");
const AnsiString kCaptionCountFmt = T("编辑类别（全部案例，共%d个）");
const AnsiString kItemCountFmt = T("  %d 案例");
const AnsiString kSelectFirst = T("请先点击选择一个类别！");
const AnsiString kOutOfRange = T("移动超出列表范围！");
const AnsiString kNewCaption = T("新类别");
const AnsiString kNewPrompt = T("请输入新的类别名称：        ");
const AnsiString kCleaned = T("类别名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。，已经处理为合适的文本！");
const AnsiString kDefaultName = T("甲");
const AnsiString kExists = T("：这个类别已经存在，请另外起一个名称！");
const AnsiString kAdded = T("新增完成！");
const AnsiString kNothingToDelete = T("没有选择的类别可以删除！");
const AnsiString kAskDeleteA = T("确定要删除“");
const AnsiString kAskRenameA = T("确定要修改“");
const AnsiString kAskMoveA = T("确定要移动“");
const AnsiString kAskB = T("”这个类别吗？");
const AnsiString kAttention = T("注意");
const AnsiString kDeleted = T("删除完成！");
const AnsiString kNotAllDeleted = T("：这个类别的案例没有删除完！");
const AnsiString kNothingToRename = T("没有选择的类别可以修改！");
const AnsiString kSameName = T("类别名称没有改变，请输入新的名称！");
const AnsiString kRenamed = T("改名完成！");
const AnsiString kNotAllRenamed = T("：这个类别的案例没有修改完！");
const AnsiString kNothingToMove = T("没有选择的类别可以移动！");
const AnsiString kNoCasesToMove = T("这个类别没有案例可以移动！");
const AnsiString kMoveCaption = T("目的类别");
const AnsiString kMovePrompt = T("请输入要移动到目的类别名称：        ");
const AnsiString kSameGroup = T("同组类别不能移动，请输入已经存在的其他类别名称！");
const AnsiString kNoSuchTarget = T("请输入已经存在的类别名称，如果不存在可以先新建一个。");
const AnsiString kMoved = T("移动完成！");
const AnsiString kNotAllMoved = T("：这个类别的案例没有移动完！");

constexpr int kNameLimit = 10;   // characters of a category name
constexpr int kItemNameWidth = 12;  // bytes the name is padded to in an item

// Fixed row height for every item, as an owner-drawn list with a fixed item height shows;
// only a selected item is drawn marked.
class TFixedRows : public TSelectedMarks {
 public:
  TFixedRows(const int* height, QObject* parent) : TSelectedMarks(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QSize s = QStyledItemDelegate::sizeHint(o, i);
    s.setHeight(*height_);
    return s;
  }

 private:
  const int* height_;
};

// The font height of a control in pixels, also when scaling has set it in points.
int FontPixels(const QWidget* w) {
  const QFont& f = w->font();
  // pixelSize() is -1 for a font set in points; the points then become pixels by the screen's
  // resolution: 12 points at 96 dpi give 12 * 96 / 72 = 16.
  if (f.pixelSize() > 0) return f.pixelSize();
  return static_cast<int>(f.pointSizeF() * w->logicalDpiY() / 72.0);
}

AnsiString Format(const AnsiString& fmt, int n) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt.c_str(), n);
  return buf;
}

}  // namespace

TFrmEditClass::TFrmEditClass(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmEditClass"));
  setWindowTitle(qtext::ToQ(kCaption));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  QFont f(Q("宋体"));
  f.setPixelSize(16);
  setFont(f);
  resize(513, 575);
  auto* vl = new QVBoxLayout(this);
  vl->setContentsMargins(0, 0, 0, 0);
  vl->setSpacing(0);
  LstClass = new QListWidget(this);
  LstClass->setObjectName(QStringLiteral("LstClass"));
  LstClass->setItemDelegate(new TFixedRows(&itemHeight_, LstClass));
  LstClass->setUniformItemSizes(true);
  vl->addWidget(LstClass, 1);
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(53);
  vl->addWidget(Panel1);
  auto button = [this](const char* caption, const char* name, int x, int w) {
    auto* b = new QPushButton(Q(caption), Panel1);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 8, w, 35);
    b->setAutoDefault(false);
    return b;
  };
  Button1 = button("▲", "Button1", 5, 30);
  Button1->setToolTip(Q("上移"));
  Button2 = button("▼", "Button2", 45, 30);
  Button2->setToolTip(Q("下移"));
  Button3 = button("增加", "Button3", 96, 70);
  BtoDelete = button("删除", "BtoDelete", 176, 70);
  BtoRename = button("改名", "BtoRename", 256, 70);
  Button6 = button("返回", "Button6", 424, 57);
  BtoMove = button("移动", "BtoMove", 336, 70);
  // Tab order: ▲ ▼ 增加 删除 改名 返回 移动.
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Button3);
  setTabOrder(Button3, BtoDelete);
  setTabOrder(BtoDelete, BtoRename);
  setTabOrder(BtoRename, Button6);
  setTabOrder(Button6, BtoMove);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(BtoDelete, &QPushButton::clicked, this, [this] { BtoDeleteClick(); });
  connect(BtoRename, &QPushButton::clicked, this, [this] { BtoRenameClick(); });
  connect(BtoMove, &QPushButton::clicked, this, [this] { BtoMoveClick(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
}

void TFrmEditClass::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the program's own showing; the window system shows the window again when it
  // is restored, and that must not reload or rescale it.
  if (!e->spontaneous()) FormShow();
}

void TFrmEditClass::done(int r) {
  // QDialog sends accept, reject and the closing of its window through done, so the list is stored
  // however the dialog ends.
  FormClose();
  QDialog::done(r);
}

// Undoes the layout of GetClassItemText: "ABC" is shown as "ABC", nine padding blanks and the
// count, and the cut at the first blank gives "ABC" again. A name must therefore hold no blank
// itself.
AnsiString TFrmEditClass::ItemName(const AnsiString& itemText) {
  std::size_t p = itemText.find(' ');
  return p == AnsiString::npos ? itemText : itemText.substr(0, p);
}

AnsiString TFrmEditClass::ItemText(int index) const { return qtext::ToGbk(LstClass->item(index)->text()); }

void TFrmEditClass::SetItemText(int index, const AnsiString& text) {
  LstClass->item(index)->setText(qtext::ToQ(text));
}

void TFrmEditClass::AddItem(const AnsiString& text) { LstClass->addItem(qtext::ToQ(text)); }

bool TFrmEditClass::CleanText(AnsiString& text, int max) { return ::CleanText(text, max); }

// The order matters: scaling may change the list's font, the row height is derived from that font,
// and the list must lay out its rows again to use it. A 16 pixel font gives rows of 24 pixels.
// Changed is cleared before loading because LoadClassMap and ShowClassList may set it.
void TFrmEditClass::FormShow() {
  UiFont.ChangeFormSize(this, {});
  formplace::CentreOnScreen(this);
  itemHeight_ = static_cast<int>(FontPixels(LstClass) * 1.5);
  LstClass->doItemsLayout();
  closed_ = false;
  Changed = false;
  LoadClassMap();
  ShowClassList();
}

void TFrmEditClass::FormClose() {
  // A second call within the same showing does nothing; FormShow resets the flag for the next one.
  if (closed_) return;
  closed_ = true;
  if (Changed) SaveClassList();
}

void TFrmEditClass::Button6Click() { reject(); }

void TFrmEditClass::LoadClassMap() {
  ClassMap.clear();
  std::vector<AnsiString> names;
  CaseBase.GetClassNames(names);
  // The bare index expression creates an empty id list, so a category without cases is shown too.
  for (const AnsiString& n : names) ClassMap[n];
  std::vector<int> ids;
  CaseBase.OpenDb();
  CaseBase.CaseIdsOpened(ids);
  for (int id : ids) {
    TRecordData rec;
    if (!CaseBase.GetCaseOpened(id, rec)) continue;
    auto it = ClassMap.find(rec.className);
    if (it != ClassMap.end()) {
      it->second.push_back(id);
    } else {
      // The case names a category that the stored list lacks. It gets an entry of its own, and
      // Changed makes FormClose add the name to the stored list.
      ClassMap[rec.className] = {id};
      Changed = true;
    }
  }
  CaseBase.CloseDb();
}

// Pads by bytes: a name of two double-byte GBK characters is 4 bytes long and gets 8 blanks. A
// name of 12 bytes or more gets none, but the count format itself starts with two blanks, so
// ItemName still finds the end of the name.
AnsiString TFrmEditClass::GetClassItemText(const TClassMap::value_type& entry) {
  AnsiString text = entry.first;
  while (text.size() < kItemNameWidth) text += ' ';
  return text + Format(kItemCountFmt, static_cast<int>(entry.second.size()));
}

void TFrmEditClass::ShowClassList() {
  // Names are struck from the copy as they are shown. A name repeated in the stored list thus
  // appears once, and what remains are the categories found only in cases, which go to the end in
  // byte order.
  TClassMap copy = ClassMap;
  LstClass->clear();
  int total = 0;
  std::vector<AnsiString> names;
  CaseBase.GetClassNames(names);
  for (const AnsiString& n : names) {
    auto it = copy.find(n);
    if (it == copy.end()) continue;
    AddItem(GetClassItemText(*it));
    total += static_cast<int>(it->second.size());
    copy.erase(it);
  }
  for (const auto& entry : copy) {
    AddItem(GetClassItemText(entry));
    total += static_cast<int>(entry.second.size());
  }
  if (!copy.empty()) Changed = true;
  setWindowTitle(qtext::ToQ(Format(kCaptionCountFmt, total)));
}

// Returns end() when no row is selected, leaving name untouched, and also when the shown name has
// no entry. Callers must test for end() before using the iterator.
TFrmEditClass::TClassMap::iterator TFrmEditClass::GetSelectedClass(AnsiString& name) {
  const int index = LstClass->currentRow();
  if (index < 0 || !LstClass->item(index)->isSelected()) return ClassMap.end();
  name = ItemName(ItemText(index));
  return ClassMap.find(name);
}

// Swaps the texts of two neighbouring rows and lets the selection follow the moved one. ClassMap
// is not touched, as it holds no user order; SaveClassList later takes the order from the rows.
void TFrmEditClass::MoveClassItem(int delta) {
  const int index = LstClass->currentRow();
  if (index < 0 || !LstClass->item(index)->isSelected()) {
    dlg::ShowMessage(kSelectFirst);
    LstClass->setFocus();
    return;
  }
  const int target = index + delta;
  if (target < 0 || target >= LstClass->count()) {
    dlg::ShowMessage(kOutOfRange);
    LstClass->setFocus();
    return;
  }
  const AnsiString a = ItemText(index), b = ItemText(target);
  SetItemText(index, b);
  SetItemText(target, a);
  LstClass->setCurrentRow(target);
  LstClass->viewport()->update();
  Changed = true;
}

// Text that is empty after cleaning becomes kDefaultName, so the result is never empty. Callers
// compare this result, not the typed text, with the existing names.
AnsiString TFrmEditClass::CleanClassName(AnsiString name) {
  if (CleanText(name, kNameLimit)) dlg::ShowMessage(kCleaned);
  if (name.empty()) name = kDefaultName;
  return name;
}

// Adds an empty category to map and list only; the store learns of it from SaveClassList when the
// dialog closes.
void TFrmEditClass::Button3Click() {
  std::string value;
  if (!dlg::InputQuery(kNewCaption, kNewPrompt, value)) return;
  const AnsiString name = CleanClassName(value);
  if (ClassMap.count(name)) {
    dlg::ShowMessage(name + kExists);
    return;
  }
  auto it = ClassMap.emplace(name, std::vector<int>{}).first;
  AddItem(GetClassItemText(*it));
  Changed = true;
  dlg::ShowMessage(kAdded);
}

// Deletes the cases of the selected category in one batch and drops the category only if all of
// them went. A category without cases takes the same path with nothing to delete.
void TFrmEditClass::BtoDeleteClick() {
  const int index = LstClass->currentRow();
  AnsiString name;
  auto entry = GetSelectedClass(name);
  if (entry == ClassMap.end()) {
    dlg::ShowMessage(kNothingToDelete);
    return;
  }
  if (!dlg::AskYesNo(this, kAskDeleteA + name + kAskB, kAttention, dlg::iconWarning, true)) return;
  BtoDelete->setEnabled(false);
  std::vector<int> failed;
  const bool opened = CaseBase.OpenDb();
  for (int id : entry->second)
    if (CaseBase.DeleteCaseOpened(id) != 1) failed.push_back(id);
  // A batch whose commit failed deleted nothing.
  if (!CaseBase.CloseDb() || !opened) failed = entry->second;
  if (failed.empty()) {
    ClassMap.erase(entry);
    // takeItem hands ownership of the row to the caller, who must free it.
    delete LstClass->takeItem(index);
    LstClass->viewport()->update();
    Changed = true;
    dlg::ShowMessage(kDeleted);
    BtoDelete->setEnabled(true);
    // The title goes back to the form without a total, because the total shown before included the
    // deleted cases.
    setWindowTitle(qtext::ToQ(kCaption));
  } else {
    dlg::ShowMessage(name + kNotAllDeleted);
    // Only the cases still stored are kept, so the row shows what is left and a second try works
    // on those.
    entry->second = failed;
    SetItemText(index, GetClassItemText(*entry));
    BtoDelete->setEnabled(true);
  }
}

// Renames by writing the new className into each case record, then files the ids under a new key.
// The new name must be unused; joining two categories is done by BtoMoveClick.
void TFrmEditClass::BtoRenameClick() {
  const int index = LstClass->currentRow();
  AnsiString oldName;
  auto entry = GetSelectedClass(oldName);
  if (entry == ClassMap.end()) {
    dlg::ShowMessage(kNothingToRename);
    return;
  }
  if (!dlg::AskYesNo(this, kAskRenameA + oldName + kAskB, kAttention, dlg::iconWarning, true)) return;
  std::string value = oldName;
  if (!dlg::InputQuery(kNewCaption, kNewPrompt, value)) return;
  const AnsiString newName = CleanClassName(value);
  if (newName == oldName) {
    dlg::ShowMessage(kSameName);
    return;
  }
  if (ClassMap.count(newName)) {
    dlg::ShowMessage(newName + kExists);
    return;
  }
  BtoRename->setEnabled(false);
  std::vector<int> failed;
  const bool opened = CaseBase.OpenDb();
  for (int id : entry->second) {
    TRecordData rec;
    if (!CaseBase.GetCaseOpened(id, rec)) {
      failed.push_back(id);
      continue;
    }
    rec.className = newName;
    if (CaseBase.UpdateCaseOpened(id, rec) != 1) failed.push_back(id);
  }
  if (!CaseBase.CloseDb() || !opened) failed = entry->second;
  if (failed.empty()) {
    // A std::map key cannot be changed in place and erasing frees the id list, so the ids are
    // copied out first. The row keeps its index, and with it the user's order.
    std::vector<int> ids = entry->second;
    ClassMap.erase(entry);
    auto added = ClassMap.emplace(newName, std::move(ids)).first;
    SetItemText(index, GetClassItemText(*added));
    LstClass->viewport()->update();
    Changed = true;
    dlg::ShowMessage(kRenamed);
    BtoRename->setEnabled(true);
  } else {
    dlg::ShowMessage(oldName + kNotAllRenamed);
    entry->second = failed;
    SetItemText(index, GetClassItemText(*entry));
    BtoRename->setEnabled(true);
  }
}

void TFrmEditClass::BtoMoveClick() {
  const int sourceIndex = LstClass->currentRow();
  AnsiString sourceName;
  auto source = GetSelectedClass(sourceName);
  if (source == ClassMap.end()) {
    dlg::ShowMessage(kNothingToMove);
    return;
  }
  if (source->second.empty()) {
    dlg::ShowMessage(kNoCasesToMove);
    return;
  }
  if (!dlg::AskYesNo(this, kAskMoveA + sourceName + kAskB, kAttention, dlg::iconWarning, true)) return;
  std::string value;
  if (!dlg::InputQuery(kMoveCaption, kMovePrompt, value)) return;
  const AnsiString destName = CleanClassName(value);
  if (destName == sourceName) {
    dlg::ShowMessage(kSameGroup);
    return;
  }
  int destIndex = -1;
  // The target is looked up among the rows because its row number is needed to refresh the count
  // later. The source's own row does not qualify.
  for (int i = 0; i < LstClass->count() && destIndex < 0; ++i)
    if (i != sourceIndex && ItemName(ItemText(i)) == destName) destIndex = i;
  if (destIndex < 0) {
    dlg::ShowMessage(kNoSuchTarget);
    return;
  }
  // Inserting into a std::map leaves iterators and references valid, so source and dest can both
  // be held across the batch.
  std::vector<int>& dest = ClassMap[destName];
  BtoMove->setEnabled(false);
  std::vector<int> moved, failed;
  const bool opened = CaseBase.OpenDb();
  for (int id : source->second) {
    TRecordData rec;
    if (!CaseBase.GetCaseOpened(id, rec)) {
      failed.push_back(id);
      continue;
    }
    rec.className = destName;
    if (CaseBase.UpdateCaseOpened(id, rec) == 1)
      moved.push_back(id);
    else
      failed.push_back(id);
  }
  // A batch whose commit failed moved nothing.
  if (!CaseBase.CloseDb() || !opened) {
    failed = source->second;
    moved.clear();
  }
  // With source cases 1, 2, 3 and a failed update of 2, the target gains 1 and 3 while the source
  // keeps 2. Both rows are then rebuilt from the map.
  dest.insert(dest.end(), moved.begin(), moved.end());
  if (!failed.empty()) dlg::ShowMessage(sourceName + kNotAllMoved);
  source->second = failed;
  SetItemText(sourceIndex, GetClassItemText(*source));
  SetItemText(destIndex, GetClassItemText(*ClassMap.find(destName)));
  LstClass->viewport()->update();
  Changed = true;
  dlg::ShowMessage(kMoved);
  BtoMove->setEnabled(true);
}

void TFrmEditClass::SaveClassList() {
  std::vector<AnsiString> names;
  for (int i = 0; i < LstClass->count(); ++i) names.push_back(ItemName(ItemText(i)));
  CaseBase.SetClassNames(names);
}
