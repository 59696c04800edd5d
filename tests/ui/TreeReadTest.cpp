// The tree's displays read their cases in a few statements; the tree they build is the one
// the reading of each id by itself built, for both styles, every order and many id lists,
// on a store of awkward cases.
#include <QEvent>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

#include "UiTestSupport.h"
#include "calendar/Yidateex.h"
#include "support/VariedCases.h"
#include "ui/Imcode.h"

namespace {

constexpr int kCases = 1300;  // more than one group of ids

// The sort keys as they were made for each case read by itself.
bool OldKeys(const TRecordData& rec, const AnsiString& surnames, MYiDateEx& cal, ImCode& im, TCusTreeItem& item) {
  DateTimeRec solar = rec.date;
  if (rec.lunar) {
    std::string err;
    if (!cal.LunarToSolar(rec.date, solar, rec.leap != 0, err)) return false;
  }
  item.DateKey = cal.DateToJd(solar);
  std::string name = rec.name;
  std::string first = name.substr(0, gbk::CharLen(name, 0));
  AnsiString code = first.empty() ? AnsiString() : im.GetPinYin(first, 0);
  if (first.size() == 2)
    for (char& ch : code)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  int letter = code.empty() ? 32 : static_cast<unsigned char>(code[0]);
  int rank = 0;
  if (!first.empty()) {
    std::size_t pos = gbk::Find(surnames, first);
    if (pos != std::string::npos) rank = static_cast<int>(pos / 2 + 1);
  }
  item.SurnameKey = letter * 1000 + rank;
  return true;
}

// The reading as it was: one query per id, each item put at its sorted place as it comes.
void OldLoad(const std::vector<int>& ids, int mode, const AnsiString& surnames, std::vector<TCusTreeItem>& items,
             std::vector<AnsiString>& inUse) {
  std::vector<AnsiString> classes;
  CaseBase.GetClassNames(classes);
  std::vector<int> counters(classes.size(), 0);
  items.clear();
  inUse.clear();
  MYiDateEx cal;
  ImCode im;
  CaseBase.OpenDb();
  for (int id : ids) {
    TRecordData rec;
    if (!CaseBase.GetCaseOpened(id, rec)) continue;
    TCusTreeItem item;
    item.Id = id;
    item.ClassName = rec.className;
    if (mode != 0 && !OldKeys(rec, surnames, cal, im, item)) continue;
    item.Text = TFrmMain::GetCaseNodeText(rec);
    item.Male = rec.male != 0 ? 1 : 0;
    if (mode == 0)
      items.push_back(item);
    else
      TFrmMain::InsertCaseItem(item, items, mode);
    for (std::size_t c = 0; c < classes.size(); ++c)
      if (SameTextAnsi(classes[c], rec.className)) {
        ++counters[c];
        break;
      }
  }
  CaseBase.CloseDb();
  for (std::size_t c = 0; c < classes.size(); ++c)
    if (counters[c] > 0) inUse.push_back(classes[c]);
}

std::vector<IdListCase> IdLists() {
  std::vector<int> shuffled = Range(1, kCases + 4, 1);
  std::mt19937 rng(11);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  shuffled.insert(shuffled.begin() + 499, {20, 20});  // a repeat across a group's end
  return {
      {"show-all: every id, highest first", Range(kCases, 1, -1)},
      {"start-up: the thousand highest", Range(kCases, kCases - 999, -1)},
      {"hits: lowest first", Range(2, kCases, 3)},
      {"a sorted display shown again: any order", shuffled},
      {"sparse", Range(kCases, 1, -29)},
      {"none", {}},
  };
}

class TreeReadTest : public MainWindowTest {
 protected:
  // Every node, top to bottom: level, text, images and id.
  std::vector<std::string> Snapshot() const {
    std::vector<std::string> v;
    for (QTreeWidgetItemIterator it(w->Tree); *it; ++it) {
      QTreeWidgetItem* n = *it;
      v.push_back(std::to_string(n->parent() ? 1 : 0) + "|" + U(TFrmMain::NodeText(n)) + "|" +
                  std::to_string(TFrmMain::NodeImage(n)) + "|" + std::to_string(w->GetNodeCaseId(n)));
    }
    return v;
  }
};

}  // namespace

TEST_F(TreeReadTest, EveryDisplayBuildsTheTreeOfTheReadingOfEachId) {
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  StoreVariedCases(CaseBase, kCases);
  Open();
  for (const IdListCase& list : IdLists())
    for (int style = 0; style <= 1; ++style)
      for (int mode = 0; mode <= 4; ++mode) {
        SCOPED_TRACE(std::string(list.label) + ", style " + std::to_string(style) + ", order " + std::to_string(mode));
        w->ShowStyle = style;
        w->SortMode = mode;
        std::vector<TCusTreeItem> items, expected;
        std::vector<AnsiString> classes, expectedClasses;
        ASSERT_TRUE(w->LoadCaseItems(list.ids, mode, w->SurnameOrder, items, classes, nullptr));
        OldLoad(list.ids, mode, w->SurnameOrder, expected, expectedClasses);
        ASSERT_EQ(items.size(), expected.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
          ASSERT_EQ(items[i].Id, expected[i].Id) << i;
          EXPECT_EQ(items[i].Text, expected[i].Text) << i;
          EXPECT_EQ(items[i].ClassName, expected[i].ClassName) << i;
          EXPECT_EQ(items[i].Male, expected[i].Male) << i;
          EXPECT_EQ(items[i].DateKey, expected[i].DateKey) << i;
          EXPECT_EQ(items[i].SurnameKey, expected[i].SurnameKey) << i;
        }
        EXPECT_EQ(classes, expectedClasses);
        // The tree of the display against the tree of the old items.
        w->ShowCases(list.ids);
        const std::vector<std::string> shown = Snapshot();
        EXPECT_EQ(w->CaseTotal, static_cast<int>(expected.size()));
        w->FillCaseTree(expected, expectedClasses);
        EXPECT_EQ(shown, Snapshot());
      }
}

TEST_F(TreeReadTest, TheFixtureHoldsWhatTheComparisonNeeds) {
  // Without these the comparison above would pass over the cases it is about.
  ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
  StoreVariedCases(CaseBase, kCases);
  Open();
  std::vector<TCusTreeItem> none, sorted;
  std::vector<AnsiString> classes;
  ASSERT_TRUE(w->LoadCaseItems(Range(kCases, 1, -1), 0, w->SurnameOrder, none, classes, nullptr));
  ASSERT_TRUE(w->LoadCaseItems(Range(kCases, 1, -1), 1, w->SurnameOrder, sorted, classes, nullptr));
  EXPECT_LT(none.size(), static_cast<std::size_t>(kCases));    // deleted ids
  EXPECT_LT(sorted.size(), none.size());                        // lunar dates that do not exist
  auto count = [&](const char* utf8) {
    return std::count_if(none.begin(), none.end(), [&](const TCusTreeItem& it) { return U(it.Text).find(utf8) != std::string::npos; });
  };
  EXPECT_GT(count("农闰"), 0);
  EXPECT_GT(std::count_if(none.begin(), none.end(), [](const TCusTreeItem& it) { return it.ClassName == G("外来"); }), 0);
  EXPECT_GT(std::count_if(none.begin(), none.end(), [](const TCusTreeItem& it) { return it.Text.rfind("        ", 0) == 0; }),
            0);  // empty names
}

namespace {

// Hands every event of the watched object to a function, which may not filter it out.
class TEventProbe : public QObject {
 public:
  explicit TEventProbe(std::function<void(QEvent*)> fn) : fn_(std::move(fn)) {}
  bool eventFilter(QObject*, QEvent* e) override {
    fn_(e);
    return false;
  }

 private:
  std::function<void(QEvent*)> fn_;
};

// The tree a fill builds of the items before stopAt, as the nodes were added one item at a
// time: level|text|image|id of every node, top to bottom.
std::vector<std::string> PlainFill(const std::vector<TCusTreeItem>& items, const std::vector<AnsiString>& classes,
                                   int style, std::size_t stopAt) {
  std::vector<AnsiString> roots;
  std::vector<std::vector<std::string>> children;
  std::vector<std::string> list;
  if (style == 0)
    for (const AnsiString& c : classes) roots.push_back(c), children.emplace_back();
  for (std::size_t i = 0; i < items.size() && i < stopAt; ++i) {
    const TCusTreeItem& it = items[i];
    const std::string node = "|" + U(it.Text) + "|" + std::to_string(it.Male) + "|" + std::to_string(it.Id);
    if (style != 0) {
      list.push_back("0" + node);
      continue;
    }
    auto f = std::find(roots.begin(), roots.end(), it.ClassName);
    if (f == roots.end()) {
      roots.push_back(it.ClassName);
      children.emplace_back();
      f = roots.end() - 1;
    }
    children[static_cast<std::size_t>(f - roots.begin())].push_back("1" + node);
  }
  if (style != 0) return list;
  std::vector<std::string> out;
  for (std::size_t r = 0; r < roots.size(); ++r) {
    out.push_back("0|" + U(roots[r]) + "|2|-1");
    out.insert(out.end(), children[r].begin(), children[r].end());
  }
  return out;
}

}  // namespace

TEST_F(TreeReadTest, AFillStoppedAnywhereHoldsTheNodesOfTheItemsBeforeTheStop) {
  Open();
  // Categories in use, one differing only in letter case, and two that are not in use: one
  // first met early, one first met late (after some of the stops).
  const std::vector<AnsiString> classes = {G("开业"), G("Work"), G("求财")};
  const char* const kCategories[] = {"开业", "work", "外来", "求财", "Work", "开业"};
  std::vector<TCusTreeItem> items;
  for (int i = 0; i < 2300; ++i) {
    TCusTreeItem it;
    it.Id = 5000 - i;
    it.Text = G("案") + std::to_string(i);
    it.Male = static_cast<std::uint8_t>(i % 3 == 0);
    it.ClassName = G(i == 1700 ? "后来" : kCategories[(i * 7) % 6]);
    items.push_back(it);
  }
  const std::size_t kNoStop = SIZE_MAX;
  struct StopCase {
    const char* label;
    std::size_t stopAt;
  };
  const StopCase kStops[] = {
      {"no stop", kNoStop},          {"before the first node", 0},   {"at the first caption after it", 50},
      {"on a group's last item", 1000}, {"inside the second group", 1050}, {"just before the late category", 1700},
      {"just after it", 1750},        {"at the last caption", 2250},
  };
  for (int style = 0; style <= 1; ++style)
    for (const StopCase& c : kStops) {
      SCOPED_TRACE(std::string(c.label) + ", style " + std::to_string(style));
      w->ShowStyle = style;
      w->StopLoading = false;
      // The fill sets the caption to the number of items left, then looks at the stop.
      const QString stopCaption = QString::number(static_cast<qsizetype>(items.size() - std::min(c.stopAt, items.size())));
      auto filter = std::make_unique<TEventProbe>([&](QEvent* e) {
        if (e->type() == QEvent::WindowTitleChange && c.stopAt != kNoStop && w->windowTitle() == stopCaption)
          w->StopLoading = true;
      });
      w->installEventFilter(filter.get());
      w->FillCaseTree(items, classes);
      w->removeEventFilter(filter.get());
      w->StopLoading = false;
      EXPECT_EQ(Snapshot(), PlainFill(items, classes, style, c.stopAt));
      EXPECT_EQ(w->CaseTotal, static_cast<int>(std::min(c.stopAt, items.size())));
    }
}
