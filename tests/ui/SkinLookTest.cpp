// The main window as drawn under each shipped skin and under the system look: the year
// spinner's arrows, the drop-down lists' and the number boxes' arrows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QSpinBox>
#include <QToolButton>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/qt/Skin.h"

namespace {

std::string ShippedSkinsDir() { return files::ExtractFilePath(__FILE__) + "../../resources/program/skins/"; }

bool Dark(QRgb c) { return qGray(c) < 100; }

// The dark pixels of a picture inside a rectangle.
std::vector<QPoint> DarkPixels(const QImage& img, const QRect& r) {
  std::vector<QPoint> v;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (Dark(img.pixel(x, y))) v.emplace_back(x, y);
  return v;
}

class SkinLookTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Opens the window under the skin of the parameter ("" for the system look).
  void OpenUnder(const std::string& skin) {
    files::ForceDirectories(dir.file("skins"));
    for (const char* name : {"Mx1.skn", "Warm.skn"}) {
      std::string data;
      ASSERT_TRUE(files::ReadFile(ShippedSkinsDir() + name, data)) << name;
      WriteFile(std::string("skins/") + name, data);
    }
    WriteFile("dat/qmxinit.ini", skin.empty() ? "[window]\nskined=0\n"
                                              : "[window]\nskined=1\nskinname=" + skin + "\n");
    Open();
    ASSERT_EQ(w->SkinData->Active(), !skin.empty());
  }
};

TEST_P(SkinLookTest, YearSpinnerShowsBothArrows) {
  OpenUnder(GetParam());
  const auto buttons = w->UpYear->findChildren<QToolButton*>();
  ASSERT_EQ(buttons.size(), 2);
  for (QToolButton* b : buttons) {
    SCOPED_TRACE(b->arrowType() == Qt::UpArrow ? "up" : "down");
    const QImage img = b->grab().toImage();
    ASSERT_FALSE(img.isNull());
    // Inside the button's frame the arrow stands out from the button face.
    const QRect inner = img.rect().adjusted(2, 2, -2, -2);
    const auto arrow = DarkPixels(img, inner);
    EXPECT_GE(arrow.size(), 5u);
    int top = inner.bottom(), bottom = inner.top();
    for (const QPoint& p : arrow) {
      top = std::min(top, p.y());
      bottom = std::max(bottom, p.y());
    }
    // An up arrow is wider at its foot (bottom), a down arrow at its top.
    int topRow = 0, bottomRow = 0;
    for (const QPoint& p : arrow) {
      if (p.y() == top) ++topRow;
      if (p.y() == bottom) ++bottomRow;
    }
    if (b->arrowType() == Qt::UpArrow)
      EXPECT_GT(bottomRow, topRow);
    else
      EXPECT_GT(topRow, bottomRow);
  }
}

// Under the system look the platform draws its own arrows; the skins draw theirs.
using SkinArrowTest = SkinLookTest;

TEST_P(SkinArrowTest, DropDownArrowIsOneCentredTriangle) {
  OpenUnder(GetParam());
  for (QComboBox* c : {w->CboM, w->CboProv, w->CboYy}) {
    SCOPED_TRACE(c->objectName().toStdString());
    const QImage img = c->grab().toImage();
    // The drop-down button: the right 16 pixels inside the frame.
    const QRect button(img.width() - 17, 1, 16, img.height() - 2);
    const auto dark = DarkPixels(img, button);
    ASSERT_FALSE(dark.empty());
    // Only the arrow is dark: no half-drawn platform button around it.
    QRect box;
    for (const QPoint& p : dark) box |= QRect(p, QSize(1, 1));
    EXPECT_LE(box.width(), 9);
    EXPECT_LE(box.height(), 5);
    EXPECT_NEAR(box.center().x(), button.center().x(), 2);
    EXPECT_NEAR(box.center().y(), button.center().y(), 2);
  }
}

// Qt's own dialogs (the print dialog's copies) hold number boxes.
TEST_P(SkinArrowTest, NumberBoxShowsBothArrows) {
  OpenUnder(GetParam());
  QSpinBox box;
  box.resize(80, 24);
  const QImage img = box.grab().toImage();
  const int half = img.height() / 2;
  for (const QRect& button : {QRect(img.width() - 17, 1, 16, half - 1), QRect(img.width() - 17, half, 16, half - 1)}) {
    SCOPED_TRACE(button.top());
    const auto dark = DarkPixels(img, button);
    ASSERT_FALSE(dark.empty());
    QRect r;
    for (const QPoint& p : dark) r |= QRect(p, QSize(1, 1));
    EXPECT_LE(r.width(), 9);
    EXPECT_NEAR(r.center().x(), button.center().x(), 2);
  }
}

std::string LookName(const ::testing::TestParamInfo<const char*>& info) {
  return *info.param ? info.param : "SystemLook";
}

INSTANTIATE_TEST_SUITE_P(Looks, SkinLookTest, ::testing::Values("Mx1", "Warm", ""), LookName);
INSTANTIATE_TEST_SUITE_P(Skins, SkinArrowTest, ::testing::Values("Mx1", "Warm"), LookName);

}  // namespace
