// The chart and comment panes: save as RTF and text, import, print, the font of the
// selection and the chart pane's font and colour commands.
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"

namespace {

class PaneTest : public MainWindowTest {};

}  // namespace

TEST_F(PaneTest, SaveCommentAsTextThenAsRtf) {
  Open();
  w->RedtPingYu->setPlainText(QString::fromUtf8("评语一行\n第二行"));
  const std::string base = dir.file("notes");
  script.PushFile(base, 2);
  w->MenuItem32Click();
  EXPECT_TRUE(script.Asked("已保存！"));
  std::string txt;
  ASSERT_TRUE(files::ReadFile(base + ".txt", txt));
  EXPECT_EQ(txt.substr(0, 8), G("评语一行"));
  EXPECT_EQ(txt.find("{\\rtf"), std::string::npos);
  EXPECT_FALSE(w->RedtPingYu->PlainText());  // back in rich-text mode
  // The dialog keeps the chosen type; a typed name ending in .rtf still gets the extension.
  script.Clear();
  script.Push([&](const dlg::Request& r) {
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_EQ(r.filter, G("Rtf格式|*.rtf|Txt格式|*.txt"));
    dlg::Answer a;
    a.result = dlg::idOk;
    a.text = base + ".rtf";
    a.filterIndex = 1;
    return a;
  });
  w->MenuItem32Click();
  std::string rtf;
  ASSERT_TRUE(files::ReadFile(base + ".rtf.rtf", rtf));
  EXPECT_EQ(rtf.substr(0, 5), "{\\rtf");
  // Cancel writes nothing.
  script.Clear();
  script.PushResult(dlg::idCancel);
  w->RlysaveAsClick();
  EXPECT_TRUE(script.asked.size() == 1u);
}

TEST_F(PaneTest, ImportIntoTheChartPane) {
  Open();
  w->BtnPaiClick();
  ASSERT_TRUE(w->ChartValid);
  const DateTimeRec before = w->CurrentRecord.date;
  files::WriteFile(dir.file("plain.txt"), G("纯文本\r\n第二行"));
  script.Push([&](const dlg::Request& r) {
    EXPECT_EQ(r.filter, "All.rtf|*.rtf|All.txt|*.txt");
    EXPECT_EQ(r.filterIndex, 1);
    dlg::Answer a;
    a.result = dlg::idOk;
    a.text = dir.file("plain.txt");
    a.filterIndex = 2;
    return a;
  });
  w->RlyimportClick();
  EXPECT_EQ(U(w->RedtOut->Text()).substr(0, 9), "纯文本");
  w->RedtOut->SetSelStart(0);
  w->RedtOut->SetSelLength(1);
  TTextAttributes a = w->RedtOut->SelAttributes();
  EXPECT_EQ(a.Color, clBlack);
  EXPECT_EQ(a.Style, 0u);
  EXPECT_EQ(a.Size, w->RedtOut->FontSize());
  EXPECT_TRUE(w->ChartValid);  // the import changes neither the record nor the chart state
  EXPECT_EQ(w->CurrentRecord.date.year, before.year);
  // An RTF file comes in as rich text.
  files::WriteFile(dir.file("chart.rtf"), "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red\\par}");
  script.PushFile(dir.file("chart.rtf"), 1);
  w->RlyimportClick();
  EXPECT_EQ(w->RedtOut->Text().substr(0, 3), "red");
  // A file that cannot be read.
  script.Clear();
  script.PushFile(dir.file("missing.rtf"), 1);
  w->RlyimportClick();
  EXPECT_TRUE(script.Asked("导入文件出错,请重试一次"));
}

TEST_F(PaneTest, PrintToPdfAndItsQuestions) {
  Open();
  w->BtnPaiClick();
  const std::string pdf = dir.file("chart.pdf");
  script.PushResult(dlg::idYes);
  script.PushFile(pdf, 1);
  w->RlyprintClick();
  EXPECT_TRUE(script.Asked("准备开始打印吗?"));
  EXPECT_GT(files::FileSize(pdf), 0);
  // No to the question: no print dialog.
  script.Clear();
  script.PushResult(dlg::idNo);
  w->MenuItem33Click();
  EXPECT_EQ(script.asked.size(), 1u);
}

// Tab in the chart pane moves the focus on and leaves the chart as it was; in the comment
// pane it types a tab into the comment.
TEST_F(PaneTest, TabLeavesTheChartAndIsTypedIntoTheComment) {
  Open();
  w->BtnPaiClick();
  ASSERT_TRUE(w->ChartValid);
  w->activateWindow();
  const struct {
    const char* name;
    TRichEdit* pane;
    bool typed;
  } cases[] = {{"chart pane", w->RedtOut, false}, {"comment pane", w->RedtPingYu, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.pane->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(c.pane->hasFocus());
    const std::string before = c.pane->Text();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(c.pane, &press);
    QApplication::sendEvent(c.pane, &release);
    QApplication::processEvents();
    EXPECT_EQ(c.pane->Text().find('\t') != std::string::npos, c.typed);
    EXPECT_EQ(c.pane->Text() == before, !c.typed);
    EXPECT_EQ(c.pane->hasFocus(), c.typed);
  }
}

TEST_F(PaneTest, FontOfTheSelection) {
  Open();
  w->RedtPingYu->setPlainText(QStringLiteral("abcdef"));
  w->MenuItem29Click();  // nothing selected: no dialog
  EXPECT_TRUE(script.asked.empty());
  w->RedtPingYu->SetSelStart(1);
  w->RedtPingYu->SetSelLength(2);
  script.Push([](const dlg::Request& r) {
    dlg::Answer a;
    a.result = dlg::idOk;
    a.font = r.font;
    a.font.Size = 20;
    a.font.Style = fsBold;
    a.font.Color = clRed;
    return a;
  });
  w->MenuItem29Click();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].kind, dlg::Kind::Font);
  TTextAttributes s = w->RedtPingYu->SelAttributes();
  EXPECT_EQ(s.Size, 20);
  EXPECT_EQ(s.Style, static_cast<unsigned>(fsBold));
  EXPECT_EQ(s.Color, clRed);
}

// 确定 on the font of the selection, with nothing changed, leaves the text as it was, also
// text drawn at a pixel size, which the dialog can show in whole points only; a colour
// chosen is applied, the size kept.
TEST_F(PaneTest, FontOfTheSelectionUnchangedKeepsTheText) {
  Open();
  const QFont before = w->RedtPingYu->font();
  ASSERT_GT(before.pixelSize(), 0);
  for (bool recolour : {false, true}) {
    SCOPED_TRACE(recolour ? "colour chosen" : "nothing changed");
    w->RedtPingYu->setPlainText(QStringLiteral("abcdef"));
    w->RedtPingYu->SetSelStart(1);
    w->RedtPingYu->SetSelLength(2);
    script.Push([recolour](const dlg::Request& r) {
      dlg::Answer a;
      a.result = dlg::idOk;
      a.font = r.font;
      if (recolour) a.font.Color = clRed;
      return a;
    });
    w->MenuItem29Click();
    QTextCursor c(w->RedtPingYu->document());
    c.setPosition(2);
    EXPECT_EQ(QFontInfo(c.charFormat().font().resolve(before)).pixelSize(), before.pixelSize());
    EXPECT_EQ(c.charFormat().font().resolve(before).family(), before.family());
    EXPECT_EQ(w->RedtPingYu->SelAttributes().Color, recolour ? clRed : clBlack);
  }
}

TEST_F(PaneTest, ChartPaneFontAndColourCommands) {
  Open();
  script.Push([](const dlg::Request& r) {
    dlg::Answer a;
    a.result = dlg::idOk;
    a.font = r.font;
    a.font.Name = G("黑体");
    a.font.Size = 16;
    a.font.Style = fsItalic;
    return a;
  });
  w->OmnusetfontClick();
  EXPECT_EQ(U(w->RedtOut->FontName()), "黑体");
  EXPECT_EQ(w->RedtOut->FontSize(), 16);
  EXPECT_TRUE(script.Asked("设置完成"));
  script.Push([](const dlg::Request& r) {
    EXPECT_EQ(r.color, 12635344u);
    dlg::Answer a;
    a.result = dlg::idOk;
    a.color = 0x00FF00;
    return a;
  });
  w->OmnusetcolorClick();
  EXPECT_EQ(w->RedtOut->Color(), 0x00FF00u);
  EXPECT_EQ(w->RedtOut->FontSize(), 16);  // the colour keeps the font
  w->OsetmoClick();
  EXPECT_EQ(w->RedtOut->Color(), clWhite);
  EXPECT_EQ(w->RedtOut->FontSize(), 12);
  EXPECT_EQ(U(w->RedtOut->FontName()), "宋体");
}
