// The main window's case tree (display styles, sort orders, the background loader and the
// busy flag) and its case commands (save, new, view, delete, move) with their note files.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "calendar/Yidateex.h"
#include "chart/Liurenex.h"
#include "platform/Files.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/FormPlace.h"
#include "ui/Imcode.h"
#include "ui/UntFLei.h"
#include "ui/UntMain.h"

namespace {

AnsiString T(const char* utf8) { return gbk::FromUtf8(utf8); }

const AnsiString kWindowCaption = "QuembyVorlanth1.3 ";
const AnsiString kReading = T("数据处理.....");
const AnsiString kLoading = T("加载.....");
const AnsiString kNoRecords = T("没有记录，无从查找。");
const AnsiString kCaseTotalFmt = T("【 %d 条案例】");
const AnsiString kLunarMark = T(" 农");
const AnsiString kSolarMark = T(" 公");
const AnsiString kLeapMark = T("闰");
const AnsiString kCastBeforeSave = T("请先排一个正确的盘后再保存");
const AnsiString kHint = T("提示");
const AnsiString kUpdateQuestion = T("要修改“%s”这条案例吗？");
const AnsiString kUpdated = T("已保存编辑后的案例。");
const AnsiString kNewQuestion = T("确定要开始建立一个新课例吗?这将清除现有评语！");
const AnsiString kNewTitle = T("新建");
const AnsiString kCommentChanged = T("当前评语文本已改变，要保存吗？");
const AnsiString kRecordChanged = T("当前记录文本已改变，要保存吗？");
const AnsiString kPingYuStart = T("输入自己的评语：");
const AnsiString kErrorTitle = T("错误");
const AnsiString kSelectCase = T("请先选择一个案例！");
const AnsiString kDeleteQuestion1 = T("确定要删除“");
const AnsiString kDeleteQuestion2 = T("”这个案例吗？");
const AnsiString kDeleteTitle = T("注意");
const AnsiString kDeleteLoaded = T("确定要删除当前正在查看的案例吗？");
const AnsiString kSaveNew = T("存新");
const AnsiString kSaveOld = T("存旧");
const AnsiString kNoteWriteFailed = T("无法写入评语文件：%s");
const AnsiString kNoteDeleteFailed = T("无法删除评语文件：%s");

constexpr int kRoleId = Qt::UserRole;
constexpr int kRoleImage = Qt::UserRole + 1;
constexpr int kRoleSelImage = Qt::UserRole + 2;

AnsiString FormatInt(const AnsiString& fmt, int v) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt.c_str(), v);
  return buf;
}

// The tree's images: 0 female case, 1 male case, 2 category, 3 unused, 4 selected case.
const QIcon& TreeImage(int index, int selIndex) {
  static QIcon icons[5][5];
  static bool made = false;
  if (!made) {
    const QColor colours[5] = {QColor(220, 60, 120), QColor(40, 90, 200), QColor(200, 160, 40),
                               QColor(128, 128, 128), QColor(40, 160, 60)};
    QPixmap pix[5];
    for (int i = 0; i < 5; ++i) {
      pix[i] = QPixmap(16, 16);
      pix[i].fill(Qt::transparent);
      QPainter p(&pix[i]);
      p.setRenderHint(QPainter::Antialiasing);
      p.setBrush(colours[i]);
      p.setPen(Qt::NoPen);
      if (i == 2)
        p.drawRect(2, 4, 12, 9);
      else
        p.drawEllipse(3, 3, 10, 10);
    }
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) {
        icons[i][j].addPixmap(pix[i], QIcon::Normal);
        icons[i][j].addPixmap(pix[j], QIcon::Selected);
      }
    made = true;
  }
  return icons[index < 0 || index > 4 ? 0 : index][selIndex < 0 || selIndex > 4 ? 0 : selIndex];
}

// A node of the case tree. Its text, the case id and the two image indices are plain
// members and the icon follows from them: a tree of every stored case holds a great many
// nodes, and each role kept by the item itself costs a variant.
class TCaseNode : public QTreeWidgetItem {
 public:
  TCaseNode(QString text, int id, int image, int selImage)
      : text_(std::move(text)), id_(id), image_(image), selImage_(selImage) {}
  QVariant data(int column, int role) const override {
    if (column == 0) {
      if (role == Qt::DisplayRole || role == Qt::EditRole) return text_;
      if (role == kRoleId) return id_ >= 0 ? QVariant(id_) : QVariant();
      if (role == kRoleImage) return image_;
      if (role == kRoleSelImage) return selImage_;
      if (role == Qt::DecorationRole) return QVariant::fromValue(TreeImage(image_, selImage_));
    }
    return QTreeWidgetItem::data(column, role);
  }
  void setData(int column, int role, const QVariant& value) override {
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
      text_ = value.toString();
      emitDataChanged();
      return;
    }
    if (column == 0 && (role == kRoleId || role == kRoleImage || role == kRoleSelImage)) {
      (role == kRoleId ? id_ : role == kRoleImage ? image_ : selImage_) = value.toInt();
      emitDataChanged();
      return;
    }
    QTreeWidgetItem::setData(column, role, value);
  }

 private:
  QString text_;
  int id_, image_, selImage_;
};

int Level(QTreeWidgetItem* n) {
  int l = 0;
  for (QTreeWidgetItem* p = n->parent(); p; p = p->parent()) ++l;
  return l;
}

// Primary and secondary keys of a mode: true when a goes before b. K: anything with the
// two keys of an item.
template <class K>
bool PrimaryBefore(const K& a, const K& b, int mode) {
  switch (mode) {
    case 1: return a.DateKey > b.DateKey;
    case 2: return a.DateKey < b.DateKey;
    case 3: return a.SurnameKey < b.SurnameKey;
    default: return a.SurnameKey > b.SurnameKey;
  }
}
template <class K>
bool PrimaryEqual(const K& a, const K& b, int mode) {
  return mode <= 2 ? a.DateKey == b.DateKey : a.SurnameKey == b.SurnameKey;
}
// Within a run of equal primary keys: an existing item x stays before the new one y.
bool StaysBefore(const TCusTreeItem& x, const TCusTreeItem& y, int mode) {
  return mode <= 2 ? !(x.SurnameKey > y.SurnameKey) : !(x.DateKey < y.DateKey);
}

}  // namespace

// The result the loader thread hands to the window.
struct TLoaderResult {
  bool stopped = false;
  std::vector<TCusTreeItem> items;
  std::vector<AnsiString> classes;
};

// ---- node text and keys ----

namespace {

// v as printf's "%0<width>d" writes it: zeros after the sign up to width characters.
void AppendPadded(AnsiString& out, int v, int width) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v < 0 ? -static_cast<long long>(v) : v);
  const int len = static_cast<int>(end - digits) + (v < 0 ? 1 : 0);
  if (v < 0) out += '-';
  if (len < width) out.append(static_cast<std::size_t>(width - len), '0');
  out.append(digits, end);
}

}  // namespace

namespace {

// The node text of a case from its name, event and entered moment. "%04d-%02d-%02d %02d:%02d ",
// written by hand into one buffer: a display formats every shown case.
AnsiString CaseNodeText(std::string_view name, std::string_view event, const DateTimeRec& date, bool lunar,
                        bool leap) {
  AnsiString t;
  t.reserve(std::max<std::size_t>(name.size(), 8) + 32 + event.size());
  t.append(name);
  if (t.size() < 8) t.append(8 - t.size(), ' ');
  t += lunar ? kLunarMark : kSolarMark;
  if (lunar && leap) t += kLeapMark;
  int y = date.year;
  if (y <= 0) y -= 1;
  AppendPadded(t, y, 4);
  const int rest[4] = {date.month, date.day, date.hour, date.minute};
  static constexpr char kAfter[4] = {'-', ' ', ':', ' '};
  char buf[32];
  std::size_t n = 0;
  buf[n++] = '-';
  for (int k = 0; k < 4; ++k) {
    if (rest[k] >= 0 && rest[k] <= 99) {
      buf[n++] = static_cast<char>('0' + rest[k] / 10);
      buf[n++] = static_cast<char>('0' + rest[k] % 10);
    } else {
      t.append(buf, n);
      n = 0;
      AppendPadded(t, rest[k], 2);
    }
    buf[n++] = kAfter[k];
  }
  t.append(buf, n);
  t.append(event);
  return t;
}

}  // namespace

AnsiString TFrmMain::GetCaseNodeText(const TRecordData& rec) {
  return CaseNodeText(std::string_view(rec.name, std::strlen(rec.name)), std::string_view(rec.event, std::strlen(rec.event)),
                      rec.date, rec.lunar != 0, rec.leap != 0);
}

AnsiString TFrmMain::GetSurnameOrder() {
  AnsiString all;
  for (const std::string& s : ImSurnames()) all += s;
  return all;
}

namespace {

// The calendar of the sorted displays, kept between them with the lunar-year layouts it
// has made: a display converts the lunar cases of the same few hundred years again. One
// display at a time borrows it; another one at the same time would get a new object.
class TKeyCalendars {
 public:
  static std::unique_ptr<MYiDateEx> Borrow() {
    std::lock_guard<std::mutex> hold(lock_);
    std::unique_ptr<MYiDateEx> cal = std::move(kept_);
    return cal ? std::move(cal) : std::make_unique<MYiDateEx>();
  }
  static void Return(std::unique_ptr<MYiDateEx> cal) {
    std::lock_guard<std::mutex> hold(lock_);
    kept_ = std::move(cal);
  }

 private:
  static inline std::mutex lock_;
  static inline std::unique_ptr<MYiDateEx> kept_;
};

// The sort keys of the cases of one display. The surname key depends on the name's first
// character alone, so each character's key is worked out once.
class TKeyMaker {
 public:
  explicit TKeyMaker(const AnsiString& surnames) : surnames_(surnames) {}
  ~TKeyMaker() {
    if (cal_) TKeyCalendars::Return(std::move(cal_));
  }
  TKeyMaker(const TKeyMaker&) = delete;
  TKeyMaker& operator=(const TKeyMaker&) = delete;

  // False when the case is left out of a sorted display.
  bool Make(const TRecordData& rec, TCusTreeItem& item) {
    if (!cal_) cal_ = TKeyCalendars::Borrow();
    DateTimeRec solar = rec.date;
    if (rec.lunar && !LunarToSolar(rec, solar)) return false;
    item.DateKey = cal_->DateToJd(solar);
    const std::string_view name(rec.name, strnlen(rec.name, sizeof rec.name));
    const std::size_t len = name.empty() ? 0 : gbk::CharLen(name, 0);
    std::size_t slot = 0;  // 0: the empty name
    if (len == 1)
      slot = 1 + static_cast<unsigned char>(name[0]);
    else if (len == 2)
      slot = 257 + static_cast<unsigned char>(name[0]) * 256u + static_cast<unsigned char>(name[1]);
    if (keys_.empty()) keys_.assign(257 + 65536, -1);
    int& key = keys_[slot];
    if (key == -1) key = SurnameKey(std::string(name.substr(0, len)));
    item.SurnameKey = key;
    return true;
  }

 private:
  // The conversion of a lunar date depends on its year, month, day and leap flag alone
  // (the time of day is carried over), so each such date is converted once.
  bool LunarToSolar(const TRecordData& rec, DateTimeRec& solar) {
    const DateTimeRec& d = rec.date;
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint16_t>(d.year)) << 33 |
                              static_cast<std::uint64_t>(static_cast<std::uint16_t>(d.month)) << 17 |
                              static_cast<std::uint64_t>(static_cast<std::uint16_t>(d.day)) << 1 |
                              (rec.leap != 0 ? 1u : 0u);
    auto [f, added] = lunarDays_.try_emplace(key);
    TSolarDay& day = f->second;
    if (added) {
      std::string err;
      DateTimeRec out{};
      day.ok = cal_->LunarToSolar(d, out, rec.leap != 0, err);
      day.year = out.year;
      day.month = out.month;
      day.day = out.day;
    }
    if (!day.ok) return false;
    solar = DateTimeRec{day.year, day.month, day.day, d.hour, d.minute};
    return true;
  }

  int SurnameKey(const std::string& first) const {
    AnsiString code = first.empty() ? AnsiString() : im_.GetPinYin(first, 0);
    if (first.size() == 2)
      for (char& ch : code)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    int letter = code.empty() ? 32 : static_cast<unsigned char>(code[0]);
    int rank = 0;
    if (!first.empty()) {
      std::size_t pos = gbk::Find(surnames_, first);
      if (pos != std::string::npos) rank = static_cast<int>(pos / 2 + 1);
    }
    return letter * 1000 + rank;
  }

  const AnsiString& surnames_;
  std::unique_ptr<MYiDateEx> cal_;  // borrowed at the first case
  ImCode im_;
  std::vector<int> keys_;  // by first character; -1 not yet worked out
  struct TSolarDay {
    bool ok = false;
    std::int16_t year = 0, month = 0, day = 0;
  };
  std::unordered_map<std::uint64_t, TSolarDay> lunarDays_;
};

}  // namespace

// ---- sorted insertion ----

int TFrmMain::FindTieIndex(int mid, const TCusTreeItem& item, const std::vector<TCusTreeItem>& items, int mode) {
  int i = mid;
  while (i > 0 && PrimaryEqual(items[i - 1], item, mode)) --i;
  const int n = static_cast<int>(items.size());
  while (i < n && PrimaryEqual(items[i], item, mode) && StaysBefore(items[i], item, mode)) ++i;
  return i;
}

void TFrmMain::InsertCaseItem(const TCusTreeItem& item, std::vector<TCusTreeItem>& items, int mode) {
  int lo = 0, hi = static_cast<int>(items.size()) - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    if (PrimaryEqual(item, items[mid], mode)) {
      lo = FindTieIndex(mid, item, items, mode);
      break;
    }
    if (PrimaryBefore(item, items[mid], mode))
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  items.insert(items.begin() + lo, item);
}

// ---- reading ----

bool TFrmMain::LoadCaseItems(const std::vector<int>& ids, int sortMode, const AnsiString& surnames,
                             std::vector<TCusTreeItem>& items, std::vector<AnsiString>& classesInUse,
                             const std::function<void()>& onStart) {
  std::vector<AnsiString> classes;
  CaseBase.GetClassNames(classes);
  std::vector<int> counters(classes.size(), 0);
  if (onStart) onStart();
  items.clear();
  classesInUse.clear();
  TKeyMaker keys(surnames);
  // Each category text of the cases is looked up in the list once (without regard to letter
  // case, the first match counting; -1 when it is not there).
  std::unordered_map<AnsiString, int> classOf;
  const std::pair<const AnsiString, int>* lastClass = nullptr;  // cases of one category tend to come together
  // A sorted display keeps each case in a small record, its name and event in one arena,
  // until the order is known; the items are then made in that order, so their texts lie
  // in memory in the order the fill reads them and the display frees them.
  const bool sorted = sortMode >= 1 && sortMode <= 4;
  struct TPendingCase {
    double DateKey;
    int SurnameKey;
    int Id;
    std::uint32_t at;  // the name, then the event, in the arena
    std::uint16_t nameLen, eventLen;
    DateTimeRec date;
    bool lunar, leap;
    unsigned char male;
    const AnsiString* className;  // a key of classOf
  };
  std::vector<TPendingCase> pending;
  std::string arena;
  bool stopped = StopLoading;
  if (!stopped && CaseBase.OpenDb()) {
    if (sorted) {
      pending.reserve(ids.size());
      arena.reserve(ids.size() * 16);
    } else {
      items.reserve(ids.size());
    }
    CaseBase.ReadCasesOpened(ids, MRecordBase::kTreeColumns, [&](int id, const TRecordData& rec) {
      if (StopLoading) {
        stopped = true;
        return false;
      }
      TCusTreeItem item;
      item.Id = id;
      if (sortMode != 0 && !keys.Make(rec, item)) return true;
      if (!lastClass || lastClass->first != rec.className) {
        auto f = classOf.find(rec.className);
        if (f == classOf.end()) {
          int c = 0;
          while (c < static_cast<int>(classes.size()) && !SameTextAnsi(classes[c], rec.className)) ++c;
          f = classOf.emplace(rec.className, c < static_cast<int>(classes.size()) ? c : -1).first;
        }
        lastClass = &*f;
      }
      if (lastClass->second >= 0) ++counters[lastClass->second];
      item.Male = rec.male != 0 ? 1 : 0;
      if (sorted) {
        // The name and the event wait in the arena; the text is made once the order is known.
        const std::string_view name(rec.name, strnlen(rec.name, sizeof rec.name));
        const std::string_view event(rec.event, strnlen(rec.event, sizeof rec.event));
        pending.push_back(TPendingCase{item.DateKey, item.SurnameKey, id, static_cast<std::uint32_t>(arena.size()),
                                       static_cast<std::uint16_t>(name.size()), static_cast<std::uint16_t>(event.size()),
                                       rec.date, rec.lunar != 0, rec.leap != 0, item.Male, &lastClass->first});
        arena.append(name);
        arena.append(event);
        return true;
      }
      item.ClassName = rec.className;
      item.Text = GetCaseNodeText(rec);
      items.push_back(std::move(item));
      return true;
    });
    CaseBase.CloseDb();
  }
  // A stop request that came after the last case still ends the display before its fill.
  if (stopped || StopLoading) {
    items.clear();
    return false;
  }
  if (sorted) {
    // The same order as inserting each item at its sorted place as it is read (ties keep
    // the reading order), without shifting the array once per case. Only the keys are
    // sorted; each item is then made once, in its place.
    struct TKeyed {
      double DateKey;
      int SurnameKey;
      std::uint32_t index;
    };
    std::vector<TKeyed> order(pending.size());
    for (std::size_t i = 0; i < pending.size(); ++i)
      order[i] = TKeyed{pending[i].DateKey, pending[i].SurnameKey, static_cast<std::uint32_t>(i)};
    std::stable_sort(order.begin(), order.end(), [sortMode](const TKeyed& a, const TKeyed& b) {
      if (!PrimaryEqual(a, b, sortMode)) return PrimaryBefore(a, b, sortMode);
      return sortMode <= 2 ? a.SurnameKey < b.SurnameKey : a.DateKey > b.DateKey;
    });
    items.resize(pending.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      const TPendingCase& p = pending[order[i].index];
      TCusTreeItem& item = items[i];
      item.Id = p.Id;
      item.DateKey = p.DateKey;
      item.SurnameKey = p.SurnameKey;
      item.Male = p.male;
      item.ClassName = *p.className;
      const std::string_view all(arena);
      item.Text = CaseNodeText(all.substr(p.at, p.nameLen), all.substr(p.at + p.nameLen, p.eventLen), p.date, p.lunar,
                               p.leap);
    }
  }
  for (std::size_t c = 0; c < classes.size(); ++c)
    if (counters[c] > 0) classesInUse.push_back(classes[c]);
  return true;
}

// ---- filling ----

QTreeWidgetItem* TFrmMain::AddNode(QTreeWidgetItem* parent, const AnsiString& text, int image, int selImage,
                                   int id) {
  // Everything is set before the node joins the tree: a change afterwards makes the
  // model look the node up among its siblings.
  auto* n = new TCaseNode(qtext::ToQ(text), id, image, selImage);
  if (parent)
    parent->addChild(n);
  else
    Tree->addTopLevelItem(n);
  return n;
}

void TFrmMain::FillCaseTree(const std::vector<TCusTreeItem>& items, const std::vector<AnsiString>& classes) {
  Tree->clear();
  Tree->setEnabled(false);
  Tree->setUpdatesEnabled(false);
  // The top-level nodes (the category roots, or every case in a list) are gathered outside
  // the tree and handed over in one insert, also when the fill stops: a node added under a
  // node of the view makes the view note each insertion, and a top-level one lays the rows
  // out again at each message pass.
  QTreeWidgetItem top;
  std::vector<QTreeWidgetItem*> roots;
  std::vector<AnsiString> rootTexts;
  std::vector<int> rootMadeBy;  // the item whose category it is, -1 for a category in use
  if (ShowStyle == 0)
    for (const AnsiString& c : classes) {
      roots.push_back(AddNode(&top, c, 2, 2));
      rootTexts.push_back(c);
      rootMadeBy.push_back(-1);
    }
  // In category display the nodes are made some items ahead, category by category: a
  // category's nodes then lie together in memory, which makes freeing them at the next
  // display (root by root) much cheaper. The nodes of the items after a stop go again.
  constexpr int kAhead = 1000;
  std::vector<int> parentOf;
  std::size_t lastRoot = 0;
  auto rootOf = [&](int i) {
    const AnsiString& name = items[i].ClassName;
    if (lastRoot < rootTexts.size() && rootTexts[lastRoot] == name) return lastRoot;
    auto f = std::find(rootTexts.begin(), rootTexts.end(), name);
    if (f == rootTexts.end()) {
      roots.push_back(AddNode(&top, name, 2, 2));
      rootTexts.push_back(name);
      rootMadeBy.push_back(i);
      f = rootTexts.end() - 1;
    }
    return lastRoot = static_cast<std::size_t>(f - rootTexts.begin());
  };
  const int count = static_cast<int>(items.size());
  int added = 0, made = 0;
  for (int i = 0; i < count; ++i) {
    if (i % 50 == 0) {
      SetCaption(std::to_string(count - i));
      QApplication::processEvents();
      if (StopLoading) break;
    }
    if (i == made) {
      made = ShowStyle == 0 ? std::min(count, i + kAhead) : i + 1;
      if (ShowStyle == 0) {
        parentOf.resize(static_cast<std::size_t>(made - i));
        for (int j = i; j < made; ++j) parentOf[static_cast<std::size_t>(j - i)] = static_cast<int>(rootOf(j));
        for (std::size_t r = 0; r < roots.size(); ++r)
          for (int j = i; j < made; ++j)
            if (parentOf[static_cast<std::size_t>(j - i)] == static_cast<int>(r))
              AddNode(roots[r], items[j].Text, items[j].Male, 4, items[j].Id);
      } else {
        AddNode(&top, items[i].Text, items[i].Male, 4, items[i].Id);
      }
    }
    ++added;
  }
  if (made > added) {
    // Stopped: the nodes of the items not reached go, the last child of their root each,
    // and so do the roots that only those items brought.
    const int first = made - static_cast<int>(parentOf.size());
    for (int j = made - 1; j >= added; --j) {
      QTreeWidgetItem* root = roots[static_cast<std::size_t>(parentOf[static_cast<std::size_t>(j - first)])];
      delete root->takeChild(root->childCount() - 1);
    }
    while (!rootMadeBy.empty() && rootMadeBy.back() >= added) {
      delete top.takeChild(top.childCount() - 1);
      roots.pop_back();
      rootTexts.pop_back();
      rootMadeBy.pop_back();
    }
  }
  Tree->addTopLevelItems(top.takeChildren());
  Tree->setUpdatesEnabled(true);
  Tree->setEnabled(true);
  SetCaseTotal(added);
  SetCaption(kWindowCaption);
}

void TFrmMain::ShowCases(const std::vector<int>& ids) {
  StopLoading = false;
  TreeTag = 1;
  ++uiDisplay_;
  std::vector<TCusTreeItem> items;
  std::vector<AnsiString> classes;
  bool read = LoadCaseItems(ids, SortMode, SurnameOrder, items, classes, [this] {
    SetCaption(kReading);
    QApplication::processEvents();
  });
  if (read) FillCaseTree(items, classes);
  --uiDisplay_;
  TreeTag = 0;
  CloseAfterDisplay();
}

// ---- queries ----

void TFrmMain::GetShownCaseIds(std::vector<int>& ids) const {
  ids.clear();
  const int level = CaseLevel();
  for (QTreeWidgetItemIterator it(Tree); *it; ++it)
    if (Level(*it) == level) ids.push_back(GetNodeCaseId(*it));
}

void TFrmMain::GetClassNodes(std::vector<AnsiString>& texts, std::vector<QTreeWidgetItem*>& nodes) const {
  texts.clear();
  nodes.clear();
  if (ShowStyle != 0) return;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
    nodes.push_back(Tree->topLevelItem(i));
    texts.push_back(NodeText(Tree->topLevelItem(i)));
  }
}

QTreeWidgetItem* TFrmMain::FindCaseNode(int id) const {
  const int level = CaseLevel();
  for (QTreeWidgetItemIterator it(Tree); *it; ++it)
    if (Level(*it) == level && GetNodeCaseId(*it) == id) return *it;
  return nullptr;
}

int TFrmMain::GetNodeCaseId(QTreeWidgetItem* node) const {
  if (!node) return -1;
  QVariant v = node->data(0, kRoleId);
  return v.isValid() ? v.toInt() : -1;
}

int TFrmMain::GetSelectedCaseId() const {
  QList<QTreeWidgetItem*> sel = Tree->selectedItems();
  if (sel.isEmpty() || Level(sel.first()) != CaseLevel()) return -1;
  return GetNodeCaseId(sel.first());
}

AnsiString TFrmMain::NodeText(QTreeWidgetItem* node) { return qtext::ToGbk(node->text(0)); }
int TFrmMain::NodeImage(QTreeWidgetItem* node) { return node->data(0, kRoleImage).toInt(); }

void TFrmMain::SetCaseTotal(int n) {
  CaseTotal = n;
  pMenuRecord->setText(qtext::ToQ(FormatInt(kCaseTotalFmt, n)));
}

// ---- redisplay commands ----

void TFrmMain::TickStyleItems() {
  int g0 = 0, g2 = 1;
  for (QAction* a : pMenuShowStyle->actions()) {
    if (a->isSeparator()) continue;
    int group = a->property("GroupIndex").toInt();
    if (group == 0) {
      a->setChecked(g0 == ShowStyle);
      ++g0;
    } else if (group == 2) {
      a->setChecked(g2 == (SortMode == 0 ? 5 : SortMode));
      ++g2;
    }
  }
}

void TFrmMain::ShowStyleClick(QAction* item) {
  if (TreeTag != 0) {
    TickStyleItems();
    dlg::ShowMessage(kMsgWaitLoading);
    return;
  }
  if (!item) return;
  int group = item->property("GroupIndex").toInt();
  for (QAction* a : pMenuShowStyle->actions())
    if (a != item && !a->isSeparator() && a->property("GroupIndex").toInt() == group) a->setChecked(false);
  item->setChecked(true);
  std::vector<int> ids;
  GetShownCaseIds(ids);
  int g0 = 0, g2 = 1;
  for (QAction* a : pMenuShowStyle->actions()) {
    if (a->isSeparator()) continue;
    int g = a->property("GroupIndex").toInt();
    if (g == 0) {
      if (a->isChecked()) ShowStyle = g0;
      ++g0;
    } else if (g == 2) {
      if (a->isChecked()) SortMode = g2 == 5 ? 0 : g2;
      ++g2;
    }
  }
  ShowCases(ids);
}

void TFrmMain::N25Click() {
  if (TreeTag != 0) {
    dlg::ShowMessage(kMsgWaitLoading);
    return;
  }
  std::vector<int> ids;
  GetShownCaseIds(ids);
  ShowCases(ids);
}

void TFrmMain::WaitLoader() {
  if (LoaderThread.joinable()) LoaderThread.join();
}

void TFrmMain::pop_s_fullClick() {
  if (TreeTag != 0) {
    dlg::ShowMessage(kMsgWaitLoading);
    return;
  }
  int n = CaseBase.GetPrimaryId();
  if (n == 0) {
    dlg::ShowMessage(kNoRecords);
    return;
  }
  WaitLoader();  // the previous loader has ended: the tree is not busy
  StopLoading = false;
  TreeTag = 1;
  SetCaption(kLoading);
  // The ids that hold a case, highest first: the counter may lie far beyond them.
  std::vector<int> ids;
  CaseBase.GetCaseIds(ids);
  std::reverse(ids.begin(), ids.end());
  const int mode = SortMode;
  const AnsiString surnames = SurnameOrder;
  LoaderThread = std::thread([this, ids = std::move(ids), mode, surnames] {
    auto result = std::make_shared<TLoaderResult>();
    // The loader touches no control: the caption and the results go to the UI thread.
    bool read = LoadCaseItems(ids, mode, surnames, result->items, result->classes, [this] {
      QMetaObject::invokeMethod(this, [this] { if (!closed_) SetCaption(kReading); }, Qt::QueuedConnection);
    });
    result->stopped = !read;
    QMetaObject::invokeMethod(this, [this, result] { LoaderDone(result); }, Qt::QueuedConnection);
  });
}

void TFrmMain::LoaderDone(std::shared_ptr<TLoaderResult> result) {
  if (closed_ || TreeTag == 0) return;
  if (result->stopped || StopLoading) {
    TreeTag = 0;
    return;
  }
  ++uiDisplay_;
  FillCaseTree(result->items, result->classes);
  if (PendingWindowState != -1 && !StopLoading) {
    if (PendingWindowState == 1)
      setWindowState(Qt::WindowMinimized);
    else if (PendingWindowState == 2)
      setWindowState(Qt::WindowMaximized);
    else
      setWindowState(Qt::WindowNoState);
    PendingWindowState = -1;
  }
  --uiDisplay_;
  TreeTag = 0;
  CloseAfterDisplay();
}

// ---- case commands ----

void TFrmMain::SetSaveButton(bool stored) {
  SbtoSave->setText(qtext::ToQ(stored ? kSaveOld : kSaveNew));
  formplace::SetTextColour(SbtoSave, stored ? Qt::blue : Qt::black);
  saveButtonBlue_ = stored;
}

AnsiString TFrmMain::GetPingYuText() {
  AnsiString t = RedtPingYu->Text();
  t.erase(std::remove(t.begin(), t.end(), '\''), t.end());
  return t;
}

std::string TFrmMain::MakeNoteFileName(const TRecordData& rec, AnsiString& base) {
  return CaseBase.MakeRemarkFileName(rec, base);
}

void TFrmMain::SaveCase() {
  if (TreeTag != 0) {
    dlg::ShowMessage(kMsgWaitLoading);
    return;
  }
  if (!ChartValid) {
    dlg::MessageBox(this, kCastBeforeSave, kHint, dlg::btnOk, dlg::iconInformation);
    return;
  }
  if (CaseLoaded) {
    char q[512];
    std::snprintf(q, sizeof q, kUpdateQuestion.c_str(), LoadedRecord.name);
    // A question before a change of stored data defaults to No.
    if (dlg::MessageBox(this, q, kHint, dlg::btnYesNo, dlg::iconInformation, 2) != dlg::idYes) return;
    CurrentRecord.remarkText = GetPingYuText();
    if (CaseBase.UpdateCase(LoadedCaseId, CurrentRecord) != 1) {
      dlg::ShowMessage(CaseBase.LastMessage);
      return;
    }
    if (!LoadedNotePath.empty()) {
      files::ForceDirectories(files::ExtractFilePath(LoadedNotePath));
      if (!RedtPingYu->SaveToFile(LoadedNotePath)) {
        dlg::ShowMessage(FormatPath(kNoteWriteFailed, LoadedNotePath));
        return;
      }
    }
    RedtPingYu->SetModified(false);
    std::snprintf(LoadedRecord.name, sizeof LoadedRecord.name, "%s", CurrentRecord.name);
    if (QTreeWidgetItem* node = FindCaseNode(LoadedCaseId)) {
      node->setText(0, qtext::ToQ(GetCaseNodeText(CurrentRecord)));
      int image = CurrentRecord.male ? 1 : 0;
      node->setData(0, kRoleImage, image);
      node->setData(0, kRoleSelImage, 4);
      if (node->parent()) node->parent()->setExpanded(true);
      dlg::ShowMessage(kUpdated);
    }
    return;
  }
  std::vector<AnsiString> classes;
  CaseBase.GetClassNames(classes);
  auto* d = new TFrmFenLei(this);
  d->SetItems(classes);
  if (dlg::ShowModal(d) != dlg::idOk) {
    delete d;
    return;
  }
  CurrentRecord.className = d->FenLeiName;
  delete d;
  AnsiString base;
  std::string path = MakeNoteFileName(CurrentRecord, base);
  files::ForceDirectories(CaseBase.RemarkDir());
  if (!RedtPingYu->SaveToFile(path)) {
    dlg::ShowMessage(FormatPath(kNoteWriteFailed, path));
    return;
  }
  CurrentRecord.remarkFile = base;
  CurrentRecord.remarkText = GetPingYuText();
  int id = CaseBase.AddCase(CurrentRecord);
  if (id == -1) {
    // The case is not stored: its note file must not stay behind without an owner.
    files::DeleteFile(path);
    dlg::ShowMessage(CaseBase.LastMessage);
    return;
  }
  LoadedNotePath = path;
  SetCaseTotal(CaseTotal + 1);
  QTreeWidgetItem* parent = nullptr;
  if (ShowStyle == 0) {
    std::vector<AnsiString> texts;
    std::vector<QTreeWidgetItem*> nodes;
    GetClassNodes(texts, nodes);
    for (std::size_t i = 0; i < texts.size(); ++i)
      if (SameTextAnsi(texts[i], CurrentRecord.className)) {
        parent = nodes[i];
        break;
      }
    if (!parent) parent = AddNode(nullptr, CurrentRecord.className, 2, 2);
  }
  AddNode(parent, GetCaseNodeText(CurrentRecord), CurrentRecord.male ? 1 : 0, 4, id);
  if (parent) parent->setExpanded(true);
  LoadedCaseId = id;
  CaseLoaded = true;
  RedtPingYu->SetModified(false);
  SetSaveButton(true);
  CopyRecordData(LoadedRecord, CurrentRecord);
}

AnsiString TFrmMain::FormatPath(const AnsiString& fmt, const std::string& path) {
  char buf[1024];
  std::snprintf(buf, sizeof buf, fmt.c_str(), gbk::FromUtf8(path).c_str());
  return buf;
}

void TFrmMain::BtoNewKeClick() {
  if (dlg::MessageBox(this, kNewQuestion, kNewTitle, dlg::btnYesNo, dlg::iconInformation) != dlg::idYes) return;
  if (CaseLoaded && RedtPingYu->Modified()) {
    if (dlg::MessageBox(this, kCommentChanged, kHint, dlg::btnYesNo, dlg::iconWarning) == dlg::idYes) SaveCase();
  }
  CaseLoaded = false;
  RedtOut->Clear();
  RedtPingYu->setPlainText(qtext::ToQ(kPingYuStart));
  RedtPingYu->SetModified(false);
  ChartValid = false;
  SetSaveButton(false);
  CboZhanShi->setCurrentIndex(0);
  for (int& e : CurrentRecord.addrExtra) e = -1;
}

void TFrmMain::pop_ming_paiClick() {
  if (TreeTag != 0) {
    dlg::ShowMessage(kMsgWaitLoading);
    return;
  }
  int id = GetSelectedCaseId();
  if (id == -1) return;
  TRecordData rec;
  if (!CaseBase.GetCase(id, rec)) return;
  if (CaseLoaded && RedtPingYu->Modified()) {
    if (dlg::MessageBox(this, kRecordChanged, kHint, dlg::btnYesNo, dlg::iconWarning) == dlg::idYes) SaveCase();
  }
  CopyRecordData(CurrentRecord, rec);
  CopyRecordData(LoadedRecord, rec);
  CurrentRecord.panStyle = N8->isChecked() ? 0 : 1;
  ChartValid = false;
  if (rec.lunar)
    RdoNong->setChecked(true);
  else
    RdoGong->setChecked(true);
  ChkRun->setChecked(rec.leap != 0);
  EdtYear->SetText(std::to_string(rec.date.year));
  UpYear->SetPosition(rec.date.year - 1900);
  CboM->setCurrentIndex(rec.date.month - 1);
  CboD->setCurrentIndex(rec.date.day - 1);
  CboH->setCurrentIndex(rec.date.hour);
  CboMinute->setCurrentIndex(rec.date.minute);
  CboZhanShi->setCurrentIndex(rec.zhanShi);
  CboYy->setCurrentIndex(rec.guiStyle);
  if (rec.male)
    RdoMan->setChecked(true);
  else
    RdoWoman->setChecked(true);
  LedtYear->SetText(std::to_string(rec.birthYear));
  EdtName->SetText(rec.name);
  if (rec.prov >= 0 && rec.prov < CboProv->count()) {
    CboProv->setCurrentIndex(rec.prov);
    CboProvClick();
  } else {
    // A stored province outside the list: no province, and none of the cities of the
    // province shown before, whose coordinates are no place of this case.
    CboProv->setCurrentIndex(-1);
    ResetCityList();
  }
  CboCity->setCurrentIndex(rec.city < CboCity->count() ? rec.city : 0);
  EdtEvent->SetText(rec.event);
  CaseLoaded = true;
  LoadedCaseId = id;
  LoadedNotePath = CaseBase.RemarkFilePath(rec.remarkFile);
  if (!LoadedNotePath.empty() && files::FileExists(LoadedNotePath)) {
    RedtPingYu->Clear();
    RedtPingYu->LoadFromFile(LoadedNotePath);
  } else {
    RedtPingYu->setPlainText(qtext::ToQ(rec.remarkText));
  }
  if (!Chart->PaiPan(CurrentRecord)) {
    dlg::MessageBox(this, Chart->errText, kErrorTitle, dlg::btnOk, dlg::iconError);
    return;
  }
  ChartValid = true;
  RedtPingYu->SetModified(false);
  SetSaveButton(true);
}

void TFrmMain::pop_ming_deleteClick() {
  if (TreeTag != 0) {
    dlg::ShowMessage(kMsgWaitLoading);
    return;
  }
  int id = GetSelectedCaseId();
  if (id == -1) {
    dlg::ShowMessage(kSelectCase);
    return;
  }
  QTreeWidgetItem* node = Tree->selectedItems().first();
  AnsiString name = NodeText(node);
  name = name.substr(0, name.find(' '));
  if (dlg::MessageBox(this, kDeleteQuestion1 + name + kDeleteQuestion2, kDeleteTitle, dlg::btnYesNo,
                      dlg::iconWarning, 2) != dlg::idYes)
    return;
  bool loaded = CaseLoaded && id == LoadedCaseId;
  std::string notePath;
  if (loaded) {
    if (dlg::MessageBox(this, kDeleteLoaded, kHint, dlg::btnYesNo, dlg::iconWarning, 2) != dlg::idYes) return;
    notePath = LoadedNotePath;
  } else {
    TRecordData rec;
    if (CaseBase.GetCase(id, rec)) notePath = CaseBase.RemarkFilePath(rec.remarkFile);
  }
  // The row goes first: when the store refuses, the node and the note file stay with it.
  if (CaseBase.DeleteCase(id) != 1) {
    dlg::ShowMessage(CaseBase.LastMessage);
    return;
  }
  if (loaded) {
    RedtOut->Clear();
    ChartValid = false;
    CaseLoaded = false;
    SetSaveButton(false);
  }
  if (!notePath.empty() && files::FileExists(notePath) && !files::DeleteFile(notePath))
    dlg::ShowMessage(FormatPath(kNoteDeleteFailed, notePath));
  delete node;
  SetCaseTotal(CaseTotal - 1);
}

void TFrmMain::TreeMouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  pop_ming_move->clear();
  QList<QTreeWidgetItem*> sel = Tree->selectedItems();
  if (sel.isEmpty() || ShowStyle != 0 || Level(sel.first()) != 1) return;
  AnsiString own = NodeText(sel.first()->parent());
  std::vector<AnsiString> texts;
  std::vector<QTreeWidgetItem*> nodes;
  GetClassNodes(texts, nodes);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == own) continue;
    QAction* a = pop_ming_move->addAction(qtext::ToQ(texts[i]).replace(QLatin1Char('&'), QStringLiteral("&&")));
    a->setProperty("Caption", QByteArray::fromStdString(texts[i]));
    a->setProperty("Tag", static_cast<int>(i));
    connect(a, &QAction::triggered, this, [this, a] { MoveCaseToCategory(a); });
  }
}

void TFrmMain::MoveCaseToCategory(QAction* item) {
  if (TreeTag != 0) {
    dlg::ShowMessage(kMsgWaitLoading);
    return;
  }
  QList<QTreeWidgetItem*> sel = Tree->selectedItems();
  if (!item || sel.isEmpty() || ShowStyle != 0 || Level(sel.first()) != 1) return;
  QTreeWidgetItem* node = sel.first();
  int id = GetNodeCaseId(node);
  TRecordData rec;
  if (!CaseBase.GetCase(id, rec)) {
    dlg::ShowMessage(CaseBase.LastMessage);
    return;
  }
  AnsiString category = item->property("Caption").toByteArray().toStdString();
  rec.className = category;
  if (CaseBase.UpdateCase(id, rec) != 1) {
    dlg::ShowMessage(CaseBase.LastMessage);
    return;
  }
  if (CaseLoaded && id == LoadedCaseId) {
    // A later update of the loaded case must keep the new category.
    CurrentRecord.className = category;
    LoadedRecord.className = category;
  }
  std::vector<AnsiString> texts;
  std::vector<QTreeWidgetItem*> nodes;
  GetClassNodes(texts, nodes);
  QTreeWidgetItem* root = nullptr;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (SameTextAnsi(texts[i], category)) {
      root = nodes[i];
      break;
    }
  if (!root) return;
  AnsiString text = NodeText(node);
  delete node;
  AddNode(root, text, rec.male ? 1 : 0, 4, id);
}
