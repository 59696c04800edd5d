#pragma once
// String resources: a table id -> GBK text, loaded from a resource table file. A missing
// id gives an empty text, as loading a missing Windows string resource does.
//
// File format (UTF-8 on disk): one entry per line, "id<TAB>text"; in the text "\n", "\r",
// "\t" and "\\" stand for a line feed, a carriage return, a tab and a backslash. Blank
// lines and lines starting with "#" are ignored.
#include <map>
#include <string>

class TStringTable {
 public:
  bool LoadFromFile(const std::string& path);  // false when the file cannot be read
  void LoadFromText(const std::string& utf8);
  std::string Get(int id) const;  // GBK; empty when missing
  void Set(int id, const std::string& gbk) { table_[id] = gbk; }
  std::size_t Count() const { return table_.size(); }
  void Clear() { table_.clear(); }

 private:
  std::map<int, std::string> table_;
};

// The program's resource table of a program folder: the shipped "resources/strings.txt"
// with the user's own "dat/strings.txt" (the lesson commentaries, which are not shipped)
// over it, so that an id the user gives takes the user's text. Every install refreshes
// resources/ but never touches that file in dat/.
TStringTable ProgramStringTable(const std::string& programDir);
// ProgramStringTable of the program folder, loaded on first use; tests replace it with
// SetResourceTable.
std::string LoadResString(int id);
void SetResourceTable(const TStringTable& table);
