// The main window's search commands (模糊查找, 条件查找) with the chooser of their hits,
// and the opening of the category editor.
#include <QCheckBox>
#include <QTreeWidget>
#include <unordered_set>

#include "platform/qt/Dialogs.h"
#include "ui/UntEditClass.h"
#include "ui/UntMain.h"
#include "ui/UntSameName.h"
#include "ui/UntSearch.h"

namespace {

// Each search command collects case ids and hands them to ChooseFoundCase, which lists them in a
// dialog and passes the user's pick on to MergeAndShowCases. That refills the tree from a list of
// ids and returns the chosen case's node for selection. While TreeTag is nonzero, the commands
// only show the wait message.
AnsiString T(const char* utf8) { return gbk::FromUtf8(utf8); }

const AnsiString kFuzzyCaption = T("模糊查找");
const AnsiString kFuzzyPrompt = T("请输入要查找的关键字（姓名、地址、类别、年-月-日-时、评语）：            ");
const AnsiString kNoKeyword = T("请输入要查找的关键字，多个关键字可以用空格隔开！");
const AnsiString kNoFuzzyHit = T("没有符合的案例！");

}  // namespace

void TFrmMain::N24Click() {
  if (TreeTag != 0) {
    dlg::ShowMessage(kMsgWaitLoading);
    return;
  }
  std::string answer;
  if (!dlg::InputQuery(kFuzzyCaption, kFuzzyPrompt, answer)) return;
  const AnsiString text = TrimBlanks(answer);
  if (text.empty()) return;
  std::vector<AnsiString> keywords;
  SplitKeywords(text, keywords);
  if (keywords.empty()) {
    dlg::ShowMessage(kNoKeyword);
    return;
  }
  std::vector<int> found;
  CaseBase.FuzzySearch(keywords, found);
  if (found.empty())
    dlg::ShowMessage(kNoFuzzyHit);
  else
    ChooseFoundCase(found);
}

void TFrmMain::pop_searchClick() {
  if (TreeTag != 0) {
    dlg::ShowMessage(kMsgWaitLoading);
    return;
  }
  auto* d = new TFrmSearch(this);
  d->Criteria = &Criteria;
  dlg::ShowModal(d);
  // The ids belong to the dialog and are passed by reference, so it must outlive the chooser.
  if (d->Tag == 1) ChooseFoundCase(d->FoundIds);
  delete d;
}

void TFrmMain::ChooseFoundCase(const std::vector<int>& found) {
  auto* d = new TFrmSameName(this);
  if (CaseBase.OpenDb()) {
    CaseBase.ReadCasesOpened(found, MRecordBase::kTreeColumns, [d](int id, const TRecordData& rec) {
      d->AddLine(FoundCaseLine(rec), id);
      return true;
    });
    // The store is closed again before the dialog waits for the user.
    CaseBase.CloseDb();
  }
  if (dlg::ShowModal(d) != dlg::idOk) {
    delete d;
    return;
  }
  const int chosen = d->SelectedId();
  std::vector<int> shown;
  // With ChkClear checked, shown stays empty and the added cases replace the tree's contents.
  if (!d->ChkClear->isChecked()) GetShownCaseIds(shown);
  const std::vector<int> add = d->ChkShow->isChecked() ? found : std::vector<int>{chosen};
  delete d;
  if (QTreeWidgetItem* node = MergeAndShowCases(shown, add, chosen)) {
    Tree->setFocus();
    Tree->setCurrentItem(node);
    node->setSelected(true);
    pop_ming_paiClick();
  }
}

// Appends the ids not yet held, in order; insert also drops repeats within add. Shown {3, 5} with
// add {5, 7, 7} becomes {3, 5, 7}.
void TFrmMain::MergeCaseIds(std::vector<int>& shown, const std::vector<int>& add) {
  std::unordered_set<int> held(shown.begin(), shown.end());
  shown.reserve(shown.size() + add.size());
  for (int id : add)
    if (held.insert(id).second) shown.push_back(id);
}

// Takes shown by value, so merging leaves the caller's list unchanged. The caller must allow for a
// null node.
QTreeWidgetItem* TFrmMain::MergeAndShowCases(std::vector<int> shown, const std::vector<int>& add, int chosen) {
  if (shown.empty()) {
    ShowCases(add);
  } else {
    MergeCaseIds(shown, add);
    ShowCases(shown);
  }
  return FindCaseNode(chosen);
}

void TFrmMain::N15Click() {
  if (TreeTag != 0) {
    dlg::ShowMessage(kMsgWaitLoading);
    return;
  }
  auto* d = new TFrmEditClass(this);
  dlg::ShowModal(d);
  const bool changed = d->Changed;
  delete d;
  // Refills the tree with the same cases after an edit.
  if (changed) {
    std::vector<int> ids;
    GetShownCaseIds(ids);
    ShowCases(ids);
  }
}
