/*
 * Parses an INI file into sections of entries, looks names up in them and writes them back. Each
 * call starts from a fresh Load, so the object's only state is the file name. An edit is a round
 * trip: Load, change one section or entry in the list, Save the whole list. Lines that are not
 * key/value pairs travel along as raw text, which is how comments outlive an edit.
 */
#include "platform/IniFile.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

#include "platform/Files.h"

namespace {

// The second loop stops at b, so a string of nothing but blanks ends with b equal to e and gives
// an empty result.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

// Sizes are compared first, so a name does not match a longer one that merely begins with it:
// "Key" and "Keys" differ.
bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

// Turns the file into sections in file order. A line with no usable key, such as a comment, one
// without '=' or one like "=x", becomes an entry with an empty key, and every lookup skips those.
std::vector<TIniFile::Section> TIniFile::Load() const {
  std::vector<Section> secs;
  std::string data;
  // When the read fails the list is empty, without even the unnamed section, so readers fall back
  // to their defaults.
  if (!files::ReadFile(fileName_, data)) return secs;
  // Lines before the first section are kept in an unnamed section.
  secs.push_back(Section{"\x01", {}});
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t eol = data.find('\n', pos);
    // A last line without a line feed runs to the end of the data; pos then lands past the end and
    // the loop stops.
    if (eol == std::string::npos) eol = data.size();
    std::string line = data.substr(pos, eol - pos);
    pos = eol + 1;
    // Save adds CR LF itself, so a CR left in raw would be doubled on the next write.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    if (!t.empty() && t.front() == '[') {
      std::size_t close = t.find(']');
      // The count is close - 1 because the name starts after '[': for "[ab]" close is 3 and two
      // characters are taken. Without a ']' the rest of the line is the name.
      std::string name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      secs.push_back(Section{name, {}});
      continue;
    }
    Entry e;
    e.raw = line;
    std::size_t eq = t.find('=');
    if (!t.empty() && t[0] != ';' && eq != std::string::npos) {
      // Only the first '=' separates, so "a=b=c" gives key "a" and value "b=c".
      e.key = Trim(t.substr(0, eq));
      e.value = Trim(t.substr(eq + 1));
      // The size test keeps a value that is a single quote character from counting as both ends of
      // a pair.
      if (e.value.size() >= 2 && e.value.front() == '"' && e.value.back() == '"')
        e.value = e.value.substr(1, e.value.size() - 2);
    }
    if (t.empty()) continue;  // blank lines are not kept; sections get one blank line between them
    secs.back().entries.push_back(std::move(e));
  }
  return secs;
}

// An entry with a key is rebuilt from key and value, the others from raw, so changing e.value is
// enough to change the line. "a = 1" therefore comes back as "a=1".
bool TIniFile::Save(const std::vector<Section>& secs) const {
  std::string out;
  for (const Section& s : secs) {
    // The unnamed section has no header in the file; its marker name must not be written out.
    if (s.name == "\x01") {
      for (const Entry& e : s.entries) out += (e.key.empty() ? e.raw : e.key + "=" + e.value) + "\r\n";
      continue;
    }
    // Nothing precedes the first header when no text stands before it, so the file does not begin
    // with a blank line.
    if (!out.empty()) out += "\r\n";
    out += "[" + s.name + "]\r\n";
    for (const Entry& e : s.entries) out += (e.key.empty() ? e.raw : e.key + "=" + e.value) + "\r\n";
  }
  return files::AtomicWriteFile(fileName_, out);
}

// The result points into secs and holds only until that vector grows or loses elements. Of several
// sections with the same name the first is found.
TIniFile::Section* TIniFile::FindSection(std::vector<Section>& secs, const std::string& name) {
  for (Section& s : secs)
    if (s.name != "\x01" && SameText(s.name, name)) return &s;
  return nullptr;
}

const TIniFile::Section* TIniFile::FindSection(const std::vector<Section>& secs, const std::string& name) {
  for (const Section& s : secs)
    if (s.name != "\x01" && SameText(s.name, name)) return &s;
  return nullptr;
}

// The first matching key wins. A key that is present with an empty value returns the empty string,
// not def.
std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  auto secs = Load();
  if (const Section* s = FindSection(secs, section))
    for (const Entry& e : s->entries)
      if (!e.key.empty() && SameText(e.key, key)) return e.value;
  return def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  std::string v = ReadString(section, key, "");
  if (v.empty()) return def;
  const char* p = v.c_str();
  int base = 10;
  bool neg = false;
  // The sign is taken off by hand so that it can stand before a hex prefix: "-0x10" gives -16.
  if (*p == '-' || *p == '+') neg = (*p++ == '-');
  if (*p == '$') {
    base = 16;
    ++p;
  } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  // A sign or a prefix with no digits after it is not a number.
  if (!*p) return def;
  errno = 0;
  char* end = nullptr;
  long long n = std::strtoll(p, &end, base);
  // strtoll would accept a sign of its own, so "--5" has to be refused here; trailing text such as
  // "5x" fails the *end test.
  if (*end != '\0' || errno == ERANGE || end == p || *p == '-' || *p == '+' || *p == ' ') return def;
  if (neg) n = -n;
  // Hex may use all 32 bits, decimal only the signed range: "$FFFFFFFF" passes and becomes -1 in
  // the cast below, while "4294967295" gives def.
  if (n < -2147483648LL || n > (base == 16 ? 4294967295LL : 2147483647LL)) return def;
  return static_cast<int>(static_cast<unsigned int>(n));
}

// Words are not understood: "true" is no integer, so it gives def, while any nonzero number is
// true.
bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
  std::string v = ReadString(section, key, "");
  if (v.empty()) return def;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  // The whole value must be a number; "1.5mm" gives def, not 1.5.
  return (*end == '\0') ? d : def;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  auto secs = Load();
  Section* s = FindSection(secs, section);
  if (!s) {
    secs.push_back(Section{section, {}});
    // Taken after push_back, which may move the sections to new memory.
    s = &secs.back();
  }
  for (Entry& e : s->entries)
    if (!e.key.empty() && SameText(e.key, key)) {
      // Only the value changes; the key keeps its place and its spelling in the file.
      e.value = value;
      return Save(secs);
    }
  s->entries.push_back(Entry{key, value, ""});
  return Save(secs);
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> r;
  // The marker name is left out, so callers see only sections that have a header.
  for (const Section& s : Load())
    if (s.name != "\x01") r.push_back(s.name);
  return r;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> r;
  auto secs = Load();
  if (const Section* s = FindSection(secs, section))
    for (const Entry& e : s->entries)
      if (!e.key.empty()) r.push_back(e.key);
  return r;
}

// Values come as Load leaves them, trimmed and without their enclosing quotes.
std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const {
  std::vector<std::string> r;
  auto secs = Load();
  if (const Section* s = FindSection(secs, section))
    for (const Entry& e : s->entries)
      if (!e.key.empty()) r.push_back(e.key + "=" + e.value);
  return r;
}

bool TIniFile::SectionExists(const std::string& section) const {
  auto secs = Load();
  return FindSection(secs, section) != nullptr;
}

// Tells a key with an empty value from a missing one, which ReadString with an empty default
// cannot.
bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  auto secs = Load();
  if (const Section* s = FindSection(secs, section))
    for (const Entry& e : s->entries)
      if (!e.key.empty() && SameText(e.key, key)) return true;
  return false;
}

bool TIniFile::EraseSection(const std::string& section) {
  auto secs = Load();
  for (auto it = secs.begin(); it != secs.end(); ++it)
    if (it->name != "\x01" && SameText(it->name, section)) {
      // Erasing invalidates the iterator, so the loop must be left at once.
      secs.erase(it);
      return Save(secs);
    }
  // A section that is not there counts as erased, and the file is not written.
  return true;
}

// A hand-edited file may name a key twice; reads see the first line, so removing only that
// one would bring the second back instead of deleting the key.
bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  auto secs = Load();
  Section* s = FindSection(secs, section);
  if (!s) return true;
  const auto before = s->entries.size();
  std::erase_if(s->entries, [&](const Entry& e) { return !e.key.empty() && SameText(e.key, key); });
  // With nothing removed the result is true and the file stays untouched; otherwise it is Save's
  // result.
  return s->entries.size() == before || Save(secs);
}
