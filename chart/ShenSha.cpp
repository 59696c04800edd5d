// The common spirits of the chart: the sixty-one spirits of ShenShaTables under their
// heading, written as one block after the plate.
#include <cstdio>
#include <string>
#include <vector>

#include "calendar/NameTables.h"
#include "chart/Liurenex.h"
#include "chart/ShenShaTables.h"
#include "platform/Gbk.h"

namespace {

// The rules' formats and name tables in GBK, converted once.
struct GbkRules {
  std::string heading;
  std::vector<std::string> formats, names, names2;
  GbkRules() {
    heading = gbk::FromUtf8("常用神煞：");
    for (const ShenSha::Rule& r : ShenSha::Rules) {
      formats.push_back(gbk::FromUtf8(r.format));
      names.push_back(r.names ? gbk::FromUtf8(r.names) : std::string());
      names2.push_back(r.names2 ? gbk::FromUtf8(r.names2) : std::string());
    }
  }
};

const GbkRules& Gbk() {
  static const GbkRules rules;
  return rules;
}

// The index-th one-character name of a GBK table (two bytes per name).
std::string NameAt(const std::string& table, int index) {
  const std::size_t at = 2 * static_cast<std::size_t>(index);
  return at + 2 <= table.size() ? table.substr(at, 2) : std::string();
}

}  // namespace

std::string MLiuRenEx::ShenShaText() const {
  const GbkRules& g = Gbk();
  const ShenSha::Inputs in = ShenSha::MakeInputs(yearGZ, monthGZ, chartDay, dayGZ);
  std::string text;
  char buf[128];
  for (int i = 0; i < ShenSha::kCount; ++i) {
    const ShenSha::Rule& r = ShenSha::Rules[i];
    std::string first, second;
    if (r.by == ShenSha::By::kRule) {
      first = DiZhiName[FloorMod(r.rule(in), 12)];
    } else {
      const int index = ShenSha::IndexOf(r.by, in);
      first = NameAt(g.names[i], index);
      second = NameAt(g.names2[i], index);
    }
    std::snprintf(buf, sizeof buf, g.formats[i].c_str(), first.c_str(), second.c_str());
    text += buf;
  }
  return text;
}

void MLiuRenEx::WriteShenSha() {
  output->SetParagraphAlignment(taLeftJustify);
  const int size = output->DefAttributes().Size + 3;
  output->SetSelColor(clBlue);
  output->SetSelStyle(fsBold);
  output->SetSelSize(size);
  output->LinesAdd(Gbk().heading);
  output->LinesAdd(ShenShaText());
}
