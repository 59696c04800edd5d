// The condition search and the keyword search over every stored case.
#include <cstring>

#include "calendar/NameTables.h"
#include "store/Recordbase.h"
#include "store/StoreInternal.h"

namespace {

const AnsiString kYear = gbk::FromUtf8("年");
const AnsiString kMonth = gbk::FromUtf8("月");
const AnsiString kDay = gbk::FromUtf8("日");
const AnsiString kHour = gbk::FromUtf8("时");

// Byte search: an occurrence may begin inside a double-byte character.
bool ContainsBytes(const std::string& text, const std::string& needle) { return text.find(needle) != std::string::npos; }

// Character-aware search; an empty needle or an empty text never matches.
bool ContainsChars(const std::string& text, const std::string& needle) {
  return !needle.empty() && !text.empty() && gbk::Find(text, needle) != std::string::npos;
}

// "byte for byte, a..z counting as A..Z"; a double-byte character is compared whole.
bool TextTest(unsigned char mode, const std::string& value, const std::string& wanted) {
  if (mode == 1) return ContainsBytes(value, wanted);
  if (mode == 2) return SameTextAnsi(value, wanted);
  return true;
}

}  // namespace

void MRecordBase::CaseToSearchText(const TRecordData& rec, std::vector<AnsiString>& texts) const {
  texts.clear();
  texts.push_back(rec.name);
  texts.push_back(rec.addrName);
  texts.push_back(rec.className);
  texts.push_back(Fmt("%d", rec.date.year) + kYear);
  texts.push_back(Fmt("%d", rec.date.month) + kMonth);
  texts.push_back(Fmt("%d", rec.date.day) + kDay);
  int h = rec.date.hour;
  if (h % 2 != 0) h = (h + 1) % 24;
  int branch = ((h / 2 + 1) % 12 + 12) % 12;
  texts.push_back(CommonNames::DiZhiName[branch] + kHour);
  texts.push_back(rec.remarkText);
}

void MRecordBase::SearchCases(const SearchCriteria& c, std::vector<int>& ids) {
  ids.clear();
  const int n = PrimaryId;
  const std::string name(c.Name, strnlen(c.Name, sizeof c.Name));
  const std::string category(c.Category, strnlen(c.Category, sizeof c.Category));
  const std::string question(c.Question, strnlen(c.Question, sizeof c.Question));
  const std::string remark(c.Remark, strnlen(c.Remark, sizeof c.Remark));
  OpenDb();
  TRecordData rec;
  for (int id = 1; id <= n; ++id) {
    if (!GetCaseOpened(id, rec)) continue;
    if (!TextTest(c.NameMode, rec.name, name)) continue;
    if (!TextTest(c.CategoryMode, rec.className, category)) continue;
    if (c.QuestionOn == 1 && !ContainsBytes(rec.event, question)) continue;
    if (c.RemarkOn && !ContainsChars(rec.remarkText, remark)) continue;
    if (c.SexOn && rec.male != c.Male) continue;
    if (c.YearOn && (rec.date.year < c.YearFrom || rec.date.year > c.YearTo)) continue;
    if (c.Province != -1 && rec.prov != c.Province) continue;
    ids.push_back(id);
  }
  CloseDb();
}

void MRecordBase::FuzzySearch(const std::vector<AnsiString>& keywords, std::vector<int>& ids) {
  ids.clear();
  const std::size_t k = keywords.size();
  const int n = PrimaryId;
  OpenDb();
  TRecordData rec;
  std::vector<AnsiString> texts, work;
  for (int id = 1; id <= n; ++id) {
    if (!GetCaseOpened(id, rec)) continue;
    CaseToSearchText(rec, texts);
    work = keywords;
    std::size_t taken = 0;
    // Greedy: each text takes the first keyword of the list that it holds.
    for (const AnsiString& text : texts) {
      if (work.empty()) break;
      for (std::size_t i = 0; i < work.size(); ++i) {
        if (ContainsChars(text, work[i])) {
          ++taken;
          work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
    }
    if (taken == k) ids.push_back(id);
  }
  CloseDb();
}
