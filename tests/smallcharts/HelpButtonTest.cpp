// The help buttons of the two small methods' windows carry the standard question icon
// (not the style's life-ring "help" glyph, which does not read as help).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <functional>
#include <memory>

#include "smallcharts/UntJiangLiuRen.h"
#include "smallcharts/UntYangLiuRen.h"
#include "support/TestSupport.h"

namespace {

QImage IconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }

TEST(HelpButtonTest, SmallMethodWindowsShowTheQuestionIcon) {
  TempProgramDir dir;
  const QImage question = IconImage(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion));
  ASSERT_FALSE(question.isNull());
  const struct {
    const char* name;
    std::function<std::unique_ptr<QWidget>(QPushButton*&)> make;
  } cases[] = {
      {"小六壬一", [](QPushButton*& b) { auto w = std::make_unique<TFrmJiangLiuRen>(); b = w->BitBtn2; return std::unique_ptr<QWidget>(std::move(w)); }},
      {"小六壬二", [](QPushButton*& b) { auto w = std::make_unique<TFrmYangLiuRen>(); b = w->BitBtn2; return std::unique_ptr<QWidget>(std::move(w)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QPushButton* help = nullptr;
    auto w = c.make(help);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(IconImage(help->icon()), question);
  }
}

}  // namespace
