/*
 * Builds the window, turns the state of its controls into one request, and has the engine draw the
 * answer into the Picture image that the picture box shows. The constructor creates the widgets
 * before FormCreate fills the lists, sets them to the present moment and lends Picture to the
 * engine. A cast runs from BtnJiangClick through MakeInput to Engine.Cast, then repaints the box;
 * either step can stop it. Copy, save and print work on the same Picture, so they deliver the last
 * dial drawn. Literals here are UTF-8, while the dialogs and the name tables use GBK, hence the
 * conversions along the way.
 */
#include "smallcharts/UntYangLiuRen.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "calendar/NameTables.h"
#include "platform/qt/FormPlace.h"
#include "platform/qt/QtText.h"
#include "smallcharts/Jiangliuren.h"
#include "smallcharts/HelpButton.h"
#include "smallcharts/UntInNumber.h"
#include "smallcharts/UntJiangLiuRen.h"

namespace {

const char* const kMsgYearRange = "年份在1800-2300年之间！";
const char* const kMsgNumberRange = "数字范围在0-9999之间！";
const char* const kNumberCaption = "报数起课";
const char* const kNumberLabel = "输入一个4位数 ";
const char* const kHelpText = "YangRenTxt";

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Puts a GBK table name into a UTF-8 pattern: "%1月" with the name of month m gives that name
// followed by 月.
QString Fmt(const char* fmtUtf8, const AnsiString& gbkArg) {
  return Q(fmtUtf8).arg(qtext::ToQ(gbkArg));
}

}  // namespace

TFrmYangLiuRen::TFrmYangLiuRen(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmYangLiuRen"));
  setWindowTitle(Q("小六壬二"));
  // A size in pixels keeps the text in proportion to the fixed pixel geometry below, whatever the
  // screen's resolution.
  QFont f(Q("宋体"));
  f.setPixelSize(14);
  setFont(f);
  resize(967, 645);
  // A QImage built from a size alone has undefined pixels, so it is cleared before the box can
  // paint it.
  Picture.fill(Qt::white);

  auto* left = new QWidget(this);
  leftPanel_ = left;
  left->setGeometry(0, 0, 633, 645);
  ImgYang = new TPictureBox(Picture, left);
  ImgYang->setObjectName(QStringLiteral("ImgYang"));
  ImgYang->setGeometry(8, 8, 617, 521);

  auto* bottom = new QWidget(left);
  bottomPanel_ = bottom;
  bottom->setGeometry(0, 645 - 65, 633, 65);
  SbtoNow = new QToolButton(bottom);
  SbtoNow->setObjectName(QStringLiteral("SbtoNow"));
  SbtoNow->setAutoRaise(true);
  SbtoNow->setCursor(Qt::PointingHandCursor);
  SbtoNow->setToolTip(Q("现在时间"));
  SbtoNow->setGeometry(3, 6, 20, 22);
  SbtoNow->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  auto combo = [bottom](const char* name, int x, int y, bool editable) {
    auto* c = new QComboBox(bottom);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    c->setGeometry(x, y, 85, 22);
    return c;
  };
  CboY = combo("CboY", 32, 8, true);
  // A typed year is only read, never added to the list of years.
  CboY->setInsertPolicy(QComboBox::NoInsert);
  CboM = combo("CboM", 128, 8, false);
  CboD = combo("CboD", 224, 8, false);
  CboH = combo("CboH", 320, 8, false);
  BtnJiang = new QPushButton(Q("起课"), bottom);
  BtnJiang->setObjectName(QStringLiteral("BtnJiang"));
  BtnJiang->setGeometry(424, 8, 89, 49);
  BitBtn2 = new THelpButton(Q(" "), bottom);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(3, 36, 25, 25);
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
  auto check = [bottom](const char* name, const char* caption, int x) {
    auto* c = new QCheckBox(Q(caption), bottom);
    c->setObjectName(QString::fromLatin1(name));
    c->setGeometry(x, 40, 97, 17);
    return c;
  };
  ChkBmpBk = check("ChkBmpBk", "图片背景", 33);
  ChkRun = check("ChkRun", "农历闰月", 128);
  ChkTilt = check("ChkTilt", "文字倾斜", 224);
  CboStyle = combo("CboStyle", 320, 35, false);
  CboStyle->setStyleSheet(QStringLiteral("QComboBox { color: #0000FF; }"));
  // The order must follow the YangStyle constants 0 to 3, because MakeInput casts the chosen index
  // straight to the style.
  for (const char* s : {"时间起课", "八字起课", "随机起课", "报数起课"}) CboStyle->addItem(Q(s));
  CboStyle->setCurrentIndex(0);

  MeoYang = new QPlainTextEdit(this);
  MeoYang->setObjectName(QStringLiteral("MeoYang"));
  MeoYang->setGeometry(633, 0, 967 - 633, 645);
  MeoYang->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MeoYang->setPlainText(Q("1：输入年、月、日、时排盘。起课方式可以选\n"
                          "择：时间起课、八字起课、随机起课、报数起课\n"
                          "等。"));

  pMenuYang = new QMenu(this);
  MenuItem5 = pMenuYang->addAction(Q("复制"));
  MenuItem6 = pMenuYang->addAction(Q("另存为..."));
  MenuItem7 = pMenuYang->addAction(Q("打印"));
  ImgYang->PopupMenu = pMenuYang;
  dlgbmpsave.Title = gbk::FromUtf8("另存为Bmp图片");

  connect(SbtoNow, &QToolButton::clicked, this, [this] { SbtoNowClick(); });
  connect(BtnJiang, &QPushButton::clicked, this, [this] { BtnJiangClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(MenuItem5, &QAction::triggered, this, [this] { MenuItem5Click(); });
  connect(MenuItem6, &QAction::triggered, this, [this] { MenuItem6Click(); });
  connect(MenuItem7, &QAction::triggered, this, [this] { MenuItem7Click(); });

  // The least size is taken from the panels and the picture, so their geometry must be set by now.
  setMinimumSize(smallwin::LeastSize(leftPanel_, ImgYang, bottomPanel_));
  FormCreate();
  formplace::KeepOnScreen(this);
  formplace::CentreOnScreen(this);
}

void TFrmYangLiuRen::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormResize();
  // Comes last because it may resize the form again; the count is a member so that it survives
  // from one event to the next.
  smallwin::KeepLeastSize(this, grownBack_);
}

void TFrmYangLiuRen::FormResize() {
  // A resize can arrive before the constructor has made all three parts; MeoYang is the last of
  // them.
  if (leftPanel_ && bottomPanel_ && MeoYang) smallwin::DockPanels(this, leftPanel_, bottomPanel_, MeoYang);
}

bool TFrmYangLiuRen::GetNowLunar(DateTimeRec& lunar) {
  MYiDateEx cal;
  return cal.SolarToLunar(smallcharts::LocalNow(), lunar);
}

void TFrmYangLiuRen::FormCreate() {
  DateTimeRec now{};
  GetNowLunar(now);
  CboY->clear();
  CboM->clear();
  CboD->clear();
  CboH->clear();
  // Fifty years ending with the current lunar one: for 2024 the list runs from 1975 to 2024. Other
  // years can be typed.
  for (int i = 1; i <= 50; ++i) CboY->addItem(QString::number(now.year - 50 + i));
  for (int d = 1; d <= 30; ++d) CboD->addItem(Fmt("%1日", JiangNames::LunarDayName()[d]));
  for (int m = 1; m <= 12; ++m) CboM->addItem(Fmt("%1月", JiangNames::LunarMonthName()[m]));
  for (int h = 0; h < 24; ++h) {
    // Two clock hours share a branch, the odd one first: 23 becomes 0 and takes index 1 as hour 0
    // does, 1 and 2 take index 2, and 21 and 22 wrap round to index 0.
    const int hh = h % 2 == 1 ? (h + 1) % 24 : h;
    CboH->addItem(QString::number(h) + Q("时") + qtext::ToQ(CommonNames::DiZhiName[(hh / 2 + 1) % 12]));
  }
  // Must follow the filling of the lists, since an index cannot be selected in an empty one.
  SetDateControls();
  Engine.Init(&Picture);
}

void TFrmYangLiuRen::SbtoNowClick() { SetDateControls(); }

void TFrmYangLiuRen::SetDateControls() {
  DateTimeRec now{};
  const bool leap = GetNowLunar(now);
  // Sets the text and not an index, so the year field does not depend on the list.
  CboY->setEditText(QString::number(now.year));
  CboM->setCurrentIndex(now.month - 1);
  CboD->setCurrentIndex(now.day - 1);
  CboH->setCurrentIndex(now.hour);
  ChkRun->setChecked(leap);
}

bool TFrmYangLiuRen::MakeInput(YangLiuRenInput& r) {
  // Starting from a fresh request leaves Numbers and Number at 0 for the styles that do not use
  // them.
  r = YangLiuRenInput{};
  r.Style = static_cast<std::uint8_t>(CboStyle->currentIndex());
  // Text that is no number becomes 0, which fails the range check and so gets the same message as
  // a year out of range.
  const std::int64_t y = smallcharts::StrToInt64Def(qtext::ToGbk(CboY->currentText()), 0);
  if (y < 1800 || y > 2300) {
    dlg::ShowMessage(gbk::FromUtf8(kMsgYearRange));
    CboY->setFocus();
    return false;
  }
  // Month and day lists start at 1, so their index is one short; the hour list starts at 0, so its
  // index is the hour itself.
  r.LunarDate = {static_cast<std::int16_t>(y), static_cast<std::int16_t>(CboM->currentIndex() + 1),
                 static_cast<std::int16_t>(CboD->currentIndex() + 1),
                 static_cast<std::int16_t>(CboH->currentIndex()), 0};
  r.Leap = ChkRun->isChecked() ? 1 : 0;
  r.Tilt = ChkTilt->isChecked() ? 2 : 0;
  r.PictureBack = ChkBmpBk->isChecked();
  if (r.Style == YangStyleRandom) {
    // The remainder plus one lands in 1 to 12: a draw of 25 gives 2.
    for (auto& n : r.Numbers) n = static_cast<std::int16_t>(smallcharts::Random() % 12 + 1);
  } else if (r.Style == YangStyleNumber) {
    TFrmInNumber d(this);
    d.SetCaption(gbk::FromUtf8(kNumberCaption));
    d.SetLabel(gbk::FromUtf8(kNumberLabel));
    d.Min = 1000;
    d.Max = 9999;
    // Leaving the dialog without OK drops the cast with no message.
    if (dlg::ShowModal(&d) != dlg::idOk) return false;
    // Unreadable text becomes -1, which the check below rejects.
    const std::int64_t v = smallcharts::StrToInt64Def(d.Text(), -1);
    if (v < 0 || v > 9999) {
      dlg::ShowMessage(gbk::FromUtf8(kMsgNumberRange));
      return false;
    }
    r.Number = static_cast<std::int16_t>(v);
  }
  return true;
}

void TFrmYangLiuRen::BtnJiangClick() {
  YangLiuRenInput r;
  if (!MakeInput(r)) return;
  // A failed cast draws nothing, so the previous dial stays in view behind the message.
  if (!Engine.Cast(r)) {
    dlg::ShowMessage(Engine.ErrorText);
    return;
  }
  ImgYang->update();
}

void TFrmYangLiuRen::BitBtn2Click() { LoadResText(kHelpText, MeoYang); }

void TFrmYangLiuRen::MenuItem5Click() { picout::CopyPicture(Picture); }
void TFrmYangLiuRen::MenuItem6Click() { picout::SavePicture(this, Picture, dlgbmpsave); }
// On a page 4000 dots wide the picture starts at 400 and is 3200 wide, which leaves 400 on the
// right and centres it.
void TFrmYangLiuRen::MenuItem7Click() { picout::PrintPicture(this, Picture, 0.8, 0.1); }

void ShowYangLiuRen(QWidget* parent) {
  TFrmYangLiuRen frm(parent);
  dlg::ShowModal(&frm);
}
