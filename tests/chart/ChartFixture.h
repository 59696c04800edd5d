#pragma once
// A chart object on an in-memory pane in a fresh program folder, with helpers to build a
// case record and read the pane back as UTF-8 lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/Liurenex.h"
#include "platform/IniFile.h"
#include "platform/RichText.h"
#include "platform/StringRes.h"
#include "support/TestSupport.h"

class ChartFixture : public ::testing::Test {
 protected:
  ChartFixture() : doc(10), chart(&doc) { SetResourceTable(TStringTable{}); }

  // Writes one key of the chart settings (section "set" of dat/qmx.ini).
  void SetSetting(const char* key, int value) {
    TIniFile ini(dir.file("dat/qmx.ini"));
    ini.WriteInteger("set", key, value);
  }

  // A man born in 1984 asking at 2024-03-01 06:00 Beijing time (a 甲子 day in the 寅
  // month after 雨水: month general 亥 over 卯) from 未知地.
  static TRecordData JiaZiRecord() {
    TRecordData r;
    std::strcpy(r.name, G("某人").c_str());
    std::strcpy(r.addrName, G("未知地。").c_str());
    std::strcpy(r.event, G("问事").c_str());
    r.date = {2024, 3, 1, 6, 0};
    r.male = 1;
    r.birthYear = 1984;
    r.lon = 90.0f;
    r.lat = 39.9f;
    return r;
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const std::string& l : doc.Lines()) out.push_back(U(l));
    return out;
  }

  // Index of the first line that equals text (UTF-8), -1 when there is none.
  int FindLine(const std::string& text) const {
    const std::vector<std::string> lines = Lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == text) return static_cast<int>(i);
    return -1;
  }

  // Character position of the start of paragraph i.
  int LineStart(int i) const {
    int pos = 0;
    for (int k = 0; k < i; ++k) pos += static_cast<int>(gbk::CharCount(doc.Paragraphs()[k].PlainText())) + 1;
    return pos;
  }

  TTextAttributes At(int line, int column) const { return doc.AttributesAt(LineStart(line) + column); }

  TempProgramDir dir;
  TRichDocument doc;
  MLiuRenEx chart;
};
