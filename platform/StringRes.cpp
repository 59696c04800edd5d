/*
 * Parses lines of id, tab and text into a map of GBK strings and serves one shared table to the
 * program. Loading adds to the map without clearing it, which lets ProgramStringTable lay one file
 * over another. The shared table is filled by the first LoadResString or by SetResourceTable,
 * whichever comes first, under one mutex.
 */
#include "platform/StringRes.h"

#include <cstdlib>
#include <mutex>

#include "platform/Files.h"
#include "platform/Gbk.h"

bool TStringTable::LoadFromFile(const std::string& path) {
  std::string data;
  if (!files::ReadFile(path, data)) return false;
  LoadFromText(data);
  return true;
}

void TStringTable::LoadFromText(const std::string& utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t eol = utf8.find('\n', pos);
    if (eol == std::string::npos) eol = utf8.size();
    std::string line = utf8.substr(pos, eol - pos);
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    char* end = nullptr;
    long id = std::strtol(line.c_str(), &end, 10);
    // The number must end exactly at the tab: with "12x" before it, parsing stops at the x and the
    // line is skipped.
    if (end != line.c_str() + tab) continue;
    std::string text;
    for (std::size_t i = tab + 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        char c = line[++i];
        // An unknown escape keeps just its character, so \q gives q.
        text += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
      } else {
        text += line[i];
      }
    }
    table_[static_cast<int>(id)] = gbk::FromUtf8(text);
  }
}

std::string TStringTable::Get(int id) const {
  auto it = table_.find(id);
  return it == table_.end() ? std::string() : it->second;
}

namespace {
const char kShippedStrings[] = "resources/strings.txt";
const char kUserStrings[] = "dat/strings.txt";
std::mutex g_resMutex;
bool g_loaded = false;
TStringTable g_table;
}  // namespace

TStringTable ProgramStringTable(const std::string& programDir) {
  const std::string dir = files::IncludeTrailingSlash(programDir);
  TStringTable table;
  table.LoadFromFile(dir + kShippedStrings);
  // Must load second, as a later entry replaces an earlier one with the same id.
  table.LoadFromFile(dir + kUserStrings);
  return table;
}

std::string LoadResString(int id) {
  std::lock_guard<std::mutex> lock(g_resMutex);
  if (!g_loaded) {
    g_table = ProgramStringTable(files::ProgramDir());
    g_loaded = true;
  }
  return g_table.Get(id);
}

void SetResourceTable(const TStringTable& table) {
  std::lock_guard<std::mutex> lock(g_resMutex);
  g_table = table;
  // Keeps a later LoadResString from loading the files over this table.
  g_loaded = true;
}
