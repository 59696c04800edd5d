// The condition search and the keyword search over every stored case.
#include <charconv>
#include <cstring>
#include <string_view>

#include "calendar/NameTables.h"
#include "store/Recordbase.h"
#include "store/StoreInternal.h"

namespace {

const AnsiString kYear = gbk::FromUtf8("年");
const AnsiString kMonth = gbk::FromUtf8("月");
const AnsiString kDay = gbk::FromUtf8("日");
const AnsiString kHour = gbk::FromUtf8("时");

// Byte search: an occurrence may begin inside a double-byte character.
bool ContainsBytes(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }

// Character-aware search; an empty needle or an empty text never matches. Byte matches are
// found first and each is kept only when it starts a character: the characters are
// walked once, up to the last candidate.
bool ContainsChars(std::string_view text, std::string_view needle) {
  if (needle.empty() || text.empty()) return false;
  std::size_t boundary = 0;  // a character starts here
  for (std::size_t p = text.find(needle); p != std::string_view::npos; p = text.find(needle, p + 1)) {
    while (boundary < p) boundary += gbk::CharLen(text, boundary);
    if (boundary == p) return true;
  }
  return false;
}

// "byte for byte, a..z counting as A..Z"; a double-byte character is compared whole.
bool TextTest(unsigned char mode, std::string_view value, std::string_view wanted) {
  if (mode == 1) return ContainsBytes(value, wanted);
  if (mode == 2) return SameTextAnsi(AnsiString(value), AnsiString(wanted));
  return true;
}

// n in decimal followed by suffix, reusing out's buffer.
void NumberWith(std::string& out, int n, const AnsiString& suffix) {
  char buf[16];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, n);
  out.assign(buf, p);
  out += suffix;
}

// The greedy assignment of keywords to texts; taken is a buffer of the caller.
bool AllKeywordsTaken(const std::vector<AnsiString>& keywords, const std::vector<AnsiString>& texts,
                      std::vector<char>& taken) {
  taken.assign(keywords.size(), 0);
  std::size_t count = 0;
  // Each text takes the first keyword of the list, not yet taken, that it holds.
  for (const AnsiString& text : texts) {
    if (count == keywords.size()) break;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
      if (!taken[i] && ContainsChars(text, keywords[i])) {
        taken[i] = 1;
        ++count;
        break;
      }
    }
  }
  return count == keywords.size();
}

}  // namespace

void MRecordBase::CaseToSearchText(const TRecordData& rec, std::vector<AnsiString>& texts) const {
  // The eight places are overwritten in turn, so a caller that keeps the list keeps its
  // buffers.
  texts.resize(8);
  texts[0].assign(rec.name);
  texts[1].assign(rec.addrName);
  texts[2] = rec.className;
  NumberWith(texts[3], rec.date.year, kYear);
  NumberWith(texts[4], rec.date.month, kMonth);
  NumberWith(texts[5], rec.date.day, kDay);
  int h = rec.date.hour;
  if (h % 2 != 0) h = (h + 1) % 24;
  int branch = ((h / 2 + 1) % 12 + 12) % 12;
  texts[6] = CommonNames::DiZhiName[branch];
  texts[6] += kHour;
  texts[7] = rec.remarkText;
}

bool MRecordBase::MeetsCriteria(const SearchCriteria& c, const TRecordData& rec) {
  const std::string_view name(c.Name, strnlen(c.Name, sizeof c.Name));
  const std::string_view category(c.Category, strnlen(c.Category, sizeof c.Category));
  const std::string_view question(c.Question, strnlen(c.Question, sizeof c.Question));
  const std::string_view remark(c.Remark, strnlen(c.Remark, sizeof c.Remark));
  return TextTest(c.NameMode, std::string_view(rec.name, strnlen(rec.name, sizeof rec.name)), name) &&
         TextTest(c.CategoryMode, rec.className, category) &&
         !(c.QuestionOn == 1 && !ContainsBytes(std::string_view(rec.event, strnlen(rec.event, sizeof rec.event)), question)) &&
         !(c.RemarkOn && !ContainsChars(rec.remarkText, remark)) && !(c.SexOn && rec.male != c.Male) &&
         !(c.YearOn && (rec.date.year < c.YearFrom || rec.date.year > c.YearTo)) &&
         !(c.Province != -1 && rec.prov != c.Province);
}

MRecordBase::TCaseColumns MRecordBase::CriteriaColumns(const SearchCriteria& c) {
  TCaseColumns columns = 1u << 0;
  if (c.NameMode == 1 || c.NameMode == 2) columns |= 1u << 1;
  if (c.CategoryMode == 1 || c.CategoryMode == 2) columns |= 1u << 3;
  if (c.QuestionOn == 1) columns |= 1u << 13;
  if (c.RemarkOn) columns |= 1u << 17;
  if (c.SexOn) columns |= 1u << 2;
  if (c.YearOn) columns |= 1u << 4;
  if (c.Province != -1) columns |= 1u << 7;
  return columns;
}

bool MRecordBase::HasKeywords(const std::vector<AnsiString>& keywords, const TRecordData& rec) const {
  std::vector<AnsiString> texts;
  std::vector<char> taken;
  CaseToSearchText(rec, texts);
  return AllKeywordsTaken(keywords, texts, taken);
}

void MRecordBase::SearchCases(const SearchCriteria& c, std::vector<int>& ids) {
  ids.clear();
  OpenDb();
  ReadAllCasesOpened(CriteriaColumns(c), [&](int id, const TRecordData& rec) {
    if (MeetsCriteria(c, rec)) ids.push_back(id);
    return true;
  });
  CloseDb();
}

void MRecordBase::FuzzySearch(const std::vector<AnsiString>& keywords, std::vector<int>& ids) {
  ids.clear();
  std::vector<AnsiString> texts;
  std::vector<char> taken;
  OpenDb();
  ReadAllCasesOpened(kKeywordColumns, [&](int id, const TRecordData& rec) {
    CaseToSearchText(rec, texts);
    if (AllKeywordsTaken(keywords, texts, taken)) ids.push_back(id);
    return true;
  });
  CloseDb();
}
