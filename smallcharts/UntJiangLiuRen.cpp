/*
 * Runs the chart window: the lists and boxes are gathered into a request, the engine casts it, and
 * the picture box is repainted. The engine reaches the window through two adapters, a canvas that
 * paints on an image and a memo that appends to a text edit. ChartReady joins the steps: it is
 * cleared before a cast, set when the cast succeeds, and checked before a click or an option
 * change is passed to the engine. The picture can also be copied, saved as BMP or JPEG, or
 * printed. Helpers for docking and least size keep the controls clear of the picture.
 */
#include "smallcharts/UntJiangLiuRen.h"

#include <jpeglib.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "calendar/NameTables.h"
#include "platform/Files.h"
#include "platform/qt/FormPlace.h"
#include "platform/qt/QtText.h"
#include "smallcharts/HelpButton.h"
#include "smallcharts/UntInNumber.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
// Literals here are UTF-8. Qt's widgets take them through Q, while the dialogs and name tables
// work in GBK and need G.
std::string G(const char* utf8) { return gbk::FromUtf8(utf8); }

// Messages of the window and the picture output.
const char* const kMsgCastFirst = "请先起课！";
const char* const kMsgNumberPositive = "数字必须大于0！";
const char* const kMsgSaved = "已保存！";
const char* const kMsgSaveFailed = "保存失败！";
const char* const kAskReplace = "%s 已经存在，要覆盖它吗？";
const char* const kMsgPrintAsk = "准备开始打印吗?";
const char* const kMsgPrintTitle = "打印";
const char* const kMsgNoLandscape = "不支持横向打印！";
const char* const kMsgPrintFailed = "打印失败！";

// The order matters: SavePicture takes filter index 1 as BMP and any other as JPEG.
const char* const kSaveFilter = "bmp格式|*.bmp|jpg格式|*.jpg";
const int kJpegQuality = 90;

// Pixels of a font size in points on the program's 96-dot screen, rounded as the platform
// rounds it.
int PointsToPixels(int points) { return (points * 96 + 36) / 72; }

// Only letters of s are folded, so tail must be given in lower case: "A.JPG" ends with ".jpg", but
// nothing ends with ".JPG". Folding is limited to A to Z.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char a = s[s.size() - tail.size() + i], b = tail[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

// ---- canvas ----

QColor TQtJiangCanvas::ToQColor(TJiangColor c) {
  // Red is in the lowest byte: 0x000000FF gives pure red and 0x00FF0000 pure blue.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont TQtJiangCanvas::Font() const {
  QFont f(qtext::ToQ(fontName_));
  // The size is set in pixels so that it does not depend on the screen's resolution: 14 points
  // give (1344 + 36) / 72 = 19 pixels. The same font serves drawing and measuring, which keeps the
  // engine's text positions true.
  f.setPixelSize(PointsToPixels(fontSize_));
  f.setBold(bold_);
  return f;
}

void TQtJiangCanvas::SetFont(const std::string& name, int size, bool bold) {
  fontName_ = name;
  fontSize_ = size;
  bold_ = bold;
}

void TQtJiangCanvas::SetFontSize(int size) { fontSize_ = size; }

void TQtJiangCanvas::SetPen(TJiangColor c, int width, bool solid) {
  penColor_ = c;
  penWidth_ = width;
  penSolid_ = solid;
}

void TQtJiangCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  QPainter p(&image_);
  // As on the platform the program was made for, a rectangle without a pen is filled one
  // pixel narrower and lower, which keeps the grid lines beside a selected cell visible.
  int shrink = penSolid_ ? 0 : 1;
  // From 10 to 20 the fill covers pixels 10 to 19 with a pen and 10 to 18 without one. The fill
  // comes before the outline, which would otherwise be painted over.
  if (brushSolid_) p.fillRect(QRect(x1, y1, x2 - x1 - shrink, y2 - y1 - shrink), ToQColor(brushColor_));
  if (penSolid_) {
    QPen pen(ToQColor(penColor_));
    pen.setWidth(penWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // An outline one pixel wide is drawn by Qt one pixel beyond the rectangle's width and height,
    // hence the 1 taken off: from 10 to 20 its edges lie on 10 and 19.
    p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
  }
}

void TQtJiangCanvas::LineTo(int x, int y) {
  if (penSolid_) {
    QPainter p(&image_);
    QPen pen(ToQColor(penColor_));
    pen.setWidth(penWidth_);
    p.setPen(pen);
    p.drawLine(penX_, penY_, x, y);
  }
  // The position moves on even when the pen is clear, so a following line starts where this one
  // would have ended.
  penX_ = x;
  penY_ = y;
}

void TQtJiangCanvas::TextOut(int x, int y, const std::string& text) {
  QPainter p(&image_);
  QFont f = Font();
  p.setFont(f);
  p.setPen(ToQColor(fontColor_));
  QFontMetrics fm(f);
  // Qt places text by its baseline, while the canvas promises the top-left corner; adding the
  // ascent turns one into the other.
  p.drawText(x, y + fm.ascent(), qtext::ToQ(text));
}

int TQtJiangCanvas::TextWidth(const std::string& text) {
  return QFontMetrics(Font()).horizontalAdvance(qtext::ToQ(text));
}

// The height is that of the font and is the same for every text, an empty one included.
int TQtJiangCanvas::TextHeight(const std::string& text) { return QFontMetrics(Font()).height(); }

// ---- memo ----

void TQtJiangMemo::Clear() { edit_->clear(); }

void TQtJiangMemo::Add(const std::string& text) {
  QString s = qtext::ToQ(text);
  // The engine separates lines with CR LF, while the edit breaks at LF alone; the pair is made one
  // character so that each gives one break.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  edit_->appendPlainText(s);
}

std::string TQtJiangMemo::TextOf(QPlainTextEdit* edit) { return qtext::ToGbk(edit->toPlainText()); }

// ---- picture box ----

TPictureBox::TPictureBox(QImage& image, QWidget* parent) : QWidget(parent), image_(image) {}

void TPictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

void TPictureBox::mousePressEvent(QMouseEvent* e) {
  if (OnMouseDown) OnMouseDown(e->button(), e->position().toPoint().x(), e->position().toPoint().y());
}

void TPictureBox::contextMenuEvent(QContextMenuEvent* e) {
  if (PopupMenu) PopupMenu->exec(e->globalPos());
}

// ---- picture output ----

namespace picout {

// Sizes the print from the page: f is the picture's share of the page width and l the left
// margin's share. The height follows the picture's proportions, so a picture of 400 by 300 printed
// 1000 dots wide is 750 high. A picture without width gets height 0 instead of a division by zero.
PrintBox PrintRect(int pw, int ph, int imageW, int imageH, double f, double l) {
  float ratio = imageW > 0 ? static_cast<float>(imageH) / static_cast<float>(imageW) : 0.0f;
  PrintBox b;
  // The products are taken in extended precision before they are truncated, so that a page
  // 4800 dots wide gives 2879 (0.6 as a double lies just below 0.6).
  b.width = static_cast<int>(pw * static_cast<long double>(f));
  b.left = static_cast<int>(pw * static_cast<long double>(l));
  b.height = static_cast<int>(b.width * static_cast<long double>(ratio));
  b.top = ph / 30;
  return b;
}

namespace {

// The library's own error exit ends the process; a failed write must only fail the save.
struct JpegError {
  // This must stay the first member: JpegErrorExit gets only a pointer to it and casts that back
  // to the whole structure to find the jump buffer.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

}  // namespace

bool SaveJpeg(const QImage& image, const std::string& path, int quality) {
  if (image.isNull()) return false;
  // Three bytes for each pixel in the order red, green, blue is the layout announced to the
  // library below as 3 components of JCS_RGB; the two must be changed together.
  QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  jpeg_compress_struct cinfo;
  JpegError jerr;
  cinfo.err = jpeg_std_error(&jerr.mgr);
  jerr.mgr.error_exit = JpegErrorExit;
  // The library's fatal errors come back here with the value 1, so this must stand before the
  // first call that can fail. The library's memory and the file are both released on this path; a
  // partly written file stays on the disk.
  if (setjmp(jerr.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::fclose(out);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // The library advances next_scanline itself as it takes each row. Rows are fetched one at a time
  // through constScanLine because the image may pad them.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // A full disk may show only when buffered data is written out, so the flush and the close both
  // count. The close stands on the left of the && so that it runs even when the flush has failed.
  bool ok = std::fflush(out) == 0 && !std::ferror(out);
  ok = std::fclose(out) == 0 && ok;
  return ok;
}

void CopyPicture(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

void SavePicture(QWidget* owner, const QImage& image, dlg::TSaveDialog& dialog) {
  dialog.Filter = G(kSaveFilter);
  dialog.DefaultExt.clear();
  // JPEG is chosen beforehand. This is set once, ahead of the loop, so a type the user picks is
  // still there when the dialog comes back.
  dialog.FilterIndex = 2;
  bool bmp = false;
  std::string name;
  for (;;) {
    if (!dialog.Execute(owner)) return;
    bmp = dialog.FilterIndex == 1;
    const std::string ext = bmp ? ".bmp" : ".jpg";
    name = dialog.FileName;
    if (EndsWithNoCase(name, ext)) break;
    // The ending is added even after another one: "a.bmp" saved as JPEG becomes "a.bmp.jpg".
    name += ext;
    // The dialog asked about the name as typed; the file written is another one.
    if (!files::FileExists(gbk::ToUtf8(name))) break;
    // The room is counted from the UTF-8 form of the question, whose Chinese characters take three
    // bytes against two in GBK, so the converted question and the name fit with the closing zero.
    std::vector<char> text(std::strlen(kAskReplace) + name.size() + 1);
    std::snprintf(text.data(), text.size(), G(kAskReplace).c_str(), name.c_str());
    if (dlg::MessageBox(owner, text.data(), dialog.Title, dlg::btnYesNo, dlg::iconWarning, 2) == dlg::idYes) break;
    // No: back to the dialog with the name and type as chosen, as a system save dialog
    // stays open for another name.
  }
  const bool ok = bmp ? image.save(QString::fromStdString(gbk::ToUtf8(name)), "BMP")
                      : SaveJpeg(image, gbk::ToUtf8(name), kJpegQuality);
  dlg::ShowMessage(G(ok ? kMsgSaved : kMsgSaveFailed));
}

void PrintPicture(QWidget* owner, const QImage& image, double f, double l) {
  if (dlg::MessageBox(owner, G(kMsgPrintAsk), G(kMsgPrintTitle), dlg::btnYesNo, dlg::iconInformation) !=
      dlg::idYes)
    return;
  dlg::TPrintDialog print;
  if (!print.Execute(owner)) return;
  QPrinter& printer = dlg::Printer();
  // The orientation can be read only after the dialog, where the user may change it.
  if (printer.pageLayout().orientation() == QPageLayout::Landscape) {
    dlg::ShowMessage(G(kMsgNoLandscape));
    return;
  }
  PrintBox b = PrintRect(printer.width(), printer.height(), image.width(), image.height(), f, l);
  QPainter p;
  if (!p.begin(&printer)) {
    dlg::ShowMessage(G(kMsgPrintFailed));
    return;
  }
  // The picture is scaled to the box, which is in the printer's dots.
  p.drawImage(QRect(b.left, b.top, b.width, b.height), image);
  p.end();
}

}  // namespace picout

namespace smallwin {

namespace {
// Pixels the memo keeps beside the left panel: about eight characters of the windows'
// 14-pixel face next to its scroll bar.
constexpr int kMemoLeastWidth = 160;
}  // namespace

// The left panel keeps its width, the controls sit at its foot, and the memo takes the rest. A
// window of 956 by 714 with a left panel of 605 and controls 115 high puts the controls at 599 and
// gives the memo 351 pixels.
void DockPanels(QWidget* form, QWidget* left, QWidget* controls, QWidget* memo) {
  // A window manager keeps a window at its least size, but without one the window can be
  // made lower still: the panels then keep the layout of the least height and the window
  // cuts off their foot, so that the controls never rise onto the picture.
  const int w = form->width(), h = std::max(form->height(), form->minimumHeight()), leftWidth = left->width();
  left->setGeometry(0, 0, leftWidth, h);
  controls->setGeometry(0, h - controls->height(), leftWidth, controls->height());
  memo->setGeometry(leftWidth, 0, std::max(0, w - leftWidth), h);
}

QSize LeastSize(QWidget* left, QWidget* picture, QWidget* controls) {
  const QRect pic = picture->geometry();
  // The gap above the picture is repeated below it. With the picture at 8 and 545 high, controls
  // of 115 and a panel of 605, this gives 765 by 676. QRect's bottom is the last row inside, hence
  // the 1.
  return QSize(left->width() + kMemoLeastWidth, pic.bottom() + 1 + pic.top() + controls->height());
}

// The caller keeps grownBack for its window between calls, as it counts the answers given in a
// row.
void KeepLeastSize(QWidget* form, int& grownBack) {
  // A window manager that sets the size itself answers every growing back with the smaller
  // size again; after a few answers the window gives in rather than ask for ever.
  constexpr int kMaxGrowBacks = 3;
  const QSize now = form->size(), least = form->minimumSize();
  if (now.width() >= least.width() && now.height() >= least.height()) {
    // Reaching exactly the least size is what growing back itself leads to, so it does not reset
    // the count; otherwise the two sides could go on without end.
    if (now != least) grownBack = 0;  // a size of the user's own: the next shrink is answered afresh
    return;
  }
  if (!form->isVisible() || grownBack >= kMaxGrowBacks) return;
  ++grownBack;
  // The resize waits for the event loop, because this runs inside the window's own resize event.
  // The sizes are read again at that moment, and only a side that is too small grows. With the
  // form as context, the call is dropped if the window is gone by then.
  QTimer::singleShot(0, form, [form] { form->resize(form->size().expandedTo(form->minimumSize())); });
}

}  // namespace smallwin

void LoadResText(const std::string& name, QPlainTextEdit* lines) {
  std::string data;
  files::ReadFile(files::ProgramDir() + "resources/" + name + ".txt", data);
  QString s = qtext::ToQ(data);
  // The pairs must go first: replacing single CRs before them would turn each CR LF into two line
  // breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QChar('\r'), QChar('\n'));
  lines->setPlainText(s);
}

// ---- window ----

TFrmJiangLiuRen::TFrmJiangLiuRen(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmJiangLiuRen"));
  setWindowTitle(Q("小六壬一"));
  resize(956, 714);
  QFont font(Q("宋体"));
  font.setPixelSize(14);
  setFont(font);

  QWidget* left = new QWidget(this);
  leftPanel_ = left;
  left->setGeometry(0, 0, 605, 714);
  ImgJiang = new TPictureBox(Picture, left);
  ImgJiang->setGeometry(8, 8, 585, 545);
  Picture.fill(Qt::white);

  MeoJiang = new QPlainTextEdit(this);
  MeoJiang->setObjectName("MeoJiang");
  MeoJiang->setGeometry(605, 0, 956 - 605, 714);
  MeoJiang->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MeoJiang->setPlainText(Q("1：排时间、数字、随机三种测事课盘。\n\n"
                           "2：排个人命盘、大运、流年、流月盘。\n\n"
                           "3：点击选定某宫，并显示此宫分析。\n\n"
                           "4：勾选“点击转太极”，点击某宫作为新的太极\n"
                           "点重新排盘。\n\n"));
  // The adapter is not a child of the window, so the destructor deletes it; the edit it writes to
  // belongs to the window.
  memo_ = new TQtJiangMemo(MeoJiang);

  QWidget* panel = new QWidget(left);
  bottomPanel_ = panel;
  panel->setGeometry(0, 714 - 115, 605, 115);
  SbtoNow = new QToolButton(panel);
  SbtoNow->setObjectName(QStringLiteral("SbtoNow"));
  SbtoNow->setGeometry(3, 6, 20, 22);
  SbtoNow->setAutoRaise(true);
  SbtoNow->setCursor(Qt::PointingHandCursor);
  SbtoNow->setToolTip(Q("现在时间"));
  SbtoNow->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  auto combo = [panel](int x) {
    auto* c = new QComboBox(panel);
    c->setGeometry(x, 8, 85, 22);
    return c;
  };
  CboY = combo(32);
  CboM = combo(128);
  CboD = combo(224);
  CboH = combo(320);
  CboAge = combo(416);
  CboLiuYue = combo(512);
  BitBtn2 = new THelpButton(panel);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(3, 36, 25, 25);
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
  BitBtn2->setText(Q(" "));
  RdoMan = new QRadioButton(Q("男命 "), panel);
  RdoMan->setGeometry(40, 45, 57, 17);
  RdoMan->setChecked(true);
  RdoWoman = new QRadioButton(Q("女命 "), panel);
  RdoWoman->setGeometry(104, 45, 57, 17);
  ChkColorJiang = new QCheckBox(Q("五行颜色 "), panel);
  ChkColorJiang->setGeometry(9, 80, 88, 17);
  ChkTaiJi = new QCheckBox(Q("点击转太极 "), panel);
  ChkTaiJi->setGeometry(104, 80, 105, 17);
  auto button = [panel](const char* text, int x, int y, int w, int h) {
    auto* b = new QPushButton(Q(text), panel);
    b->setGeometry(x, y, w, h);
    return b;
  };
  BtnJiang = button("时间课", 232, 53, 80, 35);
  BtnJiangRan = button("数字课", 320, 35, 80, 35);
  BitBtn6 = button("随机课", 320, 75, 80, 35);
  BitBtn1 = button("本命盘", 416, 32, 81, 33);
  BitBtn3 = button("大运盘", 512, 32, 81, 33);
  BitBtn4 = button("流年盘", 416, 72, 81, 33);
  BitBtn5 = button("流月盘", 512, 72, 81, 33);

  pMenuJiang = new QMenu(this);
  MenuItem5 = pMenuJiang->addAction(Q("复制"));
  MenuItem6 = pMenuJiang->addAction(Q("另存为..."));
  MenuItem7 = pMenuJiang->addAction(Q("打印"));
  ImgJiang->PopupMenu = pMenuJiang;
  dlgbmpsave.Title = G("另存为Bmp图片");

  connect(SbtoNow, &QToolButton::clicked, this, [this] { SbtoNowClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  // The clicked signal comes from the user and not from setChecked, so setting a box in code would
  // not run its handler.
  connect(ChkColorJiang, &QCheckBox::clicked, this, [this] { ChkColorJiangClick(); });
  connect(ChkTaiJi, &QCheckBox::clicked, this, [this] { ChkTaiJiClick(); });
  connect(BtnJiang, &QPushButton::clicked, this, [this] { BtnJiangClick(); });
  connect(BtnJiangRan, &QPushButton::clicked, this, [this] { BtnJiangRanClick(); });
  connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
  connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
  connect(MenuItem5, &QAction::triggered, this, [this] { MenuItem5Click(); });
  connect(MenuItem6, &QAction::triggered, this, [this] { MenuItem6Click(); });
  connect(MenuItem7, &QAction::triggered, this, [this] { MenuItem7Click(); });
  ImgJiang->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { ImgJiangMouseDown(b, x, y); };

  // The least size is worked out from the geometry given above, so it must follow the placing of
  // the picture and both panels.
  setMinimumSize(smallwin::LeastSize(leftPanel_, ImgJiang, bottomPanel_));
  FormCreate();
  formplace::KeepOnScreen(this);
  formplace::CentreOnScreen(this);
}

TFrmJiangLiuRen::~TFrmJiangLiuRen() { delete memo_; }

void TFrmJiangLiuRen::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormResize();
  smallwin::KeepLeastSize(this, grownBack_);
}

void TFrmJiangLiuRen::FormResize() {
  // A size event may come before the constructor has made the panels; there is nothing to lay out
  // then.
  if (leftPanel_ && bottomPanel_ && MeoJiang) smallwin::DockPanels(this, leftPanel_, bottomPanel_, MeoJiang);
}

// Fills the lists and gives the engine its canvas and memo. SbtoNowClick and MakeInput turn list
// positions into numbers, so the start and order of each list must agree with them.
void TFrmJiangLiuRen::FormCreate() {
  char buf[64];
  const auto& months = JiangNames::LunarMonthName();
  const auto& days = JiangNames::LunarDayName();
  for (int y = 1900; y <= 2100; ++y) {
    std::snprintf(buf, sizeof buf, G("%d年").c_str(), y);
    CboY->addItem(qtext::ToQ(buf));
  }
  // Positions 0 to 11 are the ordinary months and 12 to 23 the same months as leap months; i = 16
  // is leap month 4.
  for (int i = 1; i <= 24; ++i) {
    int m = i > 12 ? i - 12 : i;
    std::snprintf(buf, sizeof buf, G("%s%s月").c_str(), i > 12 ? G("闰").c_str() : "", months[m].c_str());
    CboM->addItem(qtext::ToQ(buf));
  }
  for (int d = 1; d <= 30; ++d) {
    std::snprintf(buf, sizeof buf, G("%s日").c_str(), days[d].c_str());
    CboD->addItem(qtext::ToQ(buf));
  }
  for (int h = 0; h < 24; ++h) {
    // Each branch covers an odd hour and the even one after it. Hours 23 and 0 both give hh = 0
    // and name index 1; hours 21 and 22 give hh = 22, and 12 % 12 wraps to index 0.
    int hh = h % 2 == 1 ? (h + 1) % 24 : h;
    std::snprintf(buf, sizeof buf, G("%d时%s").c_str(), h, CommonNames::DiZhiName[(hh / 2 + 1) % 12]);
    CboH->addItem(qtext::ToQ(buf));
  }
  for (int a = 1; a <= 100; ++a) {
    std::snprintf(buf, sizeof buf, G("%d岁").c_str(), a);
    CboAge->addItem(qtext::ToQ(buf));
  }
  for (int m = 1; m <= 12; ++m) {
    std::snprintf(buf, sizeof buf, G("%s月").c_str(), months[m].c_str());
    CboLiuYue->addItem(qtext::ToQ(buf));
  }
  for (QComboBox* c : {CboAge, CboLiuYue}) {
    QPalette pal = c->palette();
    pal.setColor(QPalette::Text, QColor(0x00, 0x80, 0x00));
    pal.setColor(QPalette::ButtonText, QColor(0x00, 0x80, 0x00));
    c->setPalette(pal);
    c->setCurrentIndex(0);
  }
  // The lists must be full by now, since choosing a position in an empty list does nothing.
  SbtoNowClick();
  Engine.Init(&canvas_, memo_);
}

// Passes on the result of SolarToLunar, which SbtoNowClick uses as the mark of a leap month.
bool TFrmJiangLiuRen::GetNowLunar(DateTimeRec& lunar) {
  DateTimeRec now = smallcharts::LocalNow();
  MYiDateEx calendar;
  return calendar.SolarToLunar(now, lunar);
}

void TFrmJiangLiuRen::SbtoNowClick() {
  DateTimeRec lunar{};
  bool leap = GetNowLunar(lunar);
  // A year the list does not hold falls back to 2000, position 100; month, day and hour are still
  // those of the clock.
  int year = lunar.year < 1900 || lunar.year > 2100 ? 2000 : lunar.year;
  CboY->setCurrentIndex(year - 1900);
  CboM->setCurrentIndex(lunar.month - 1 + (leap ? 12 : 0));
  CboD->setCurrentIndex(lunar.day - 1);
  CboH->setCurrentIndex(lunar.hour);
}

// Reads the controls into the request and clears the selection. Mode, Number and the two random
// values are left alone, so the callers set them beforehand.
void TFrmJiangLiuRen::MakeInput(JiangLiuRenInput& r) {
  r.Selected = -1;
  r.WuXingColor = ChkColorJiang->isChecked();
  r.ClickTaiJi = ChkTaiJi->isChecked();
  r.LunarDate.year = static_cast<std::int16_t>(CboY->currentIndex() + 1900);
  int i = CboM->currentIndex() + 1;
  // Undoes the list's layout: position 15 gives i = 16, which is month 4 with Leap set.
  if (i > 12) {
    r.LunarDate.month = static_cast<std::int16_t>(i - 12);
    r.Leap = 1;
  } else {
    r.LunarDate.month = static_cast<std::int16_t>(i);
    r.Leap = 0;
  }
  r.LunarDate.day = static_cast<std::int16_t>(CboD->currentIndex() + 1);
  r.LunarDate.hour = static_cast<std::int16_t>(CboH->currentIndex());
  r.LunarDate.minute = 0;
  r.Sex = RdoMan->isChecked() ? 1 : 0;
  r.Age = static_cast<std::int16_t>(CboAge->currentIndex() + 1);
  r.LiuYue = static_cast<std::int16_t>(CboLiuYue->currentIndex() + 1);
}

void TFrmJiangLiuRen::Cast(JiangLiuRenInput& r) {
  MakeInput(r);
  // The lists offer day 30 and a leap form for every month, so a date that does not exist can be
  // chosen; the engine then refuses it and its message is shown.
  if (Engine.Cast(r)) {
    ChartReady = true;
    ImgJiang->update();
  } else {
    dlg::ShowMessage(Engine.ErrorText);
  }
}

void TFrmJiangLiuRen::CastKe(int mode, std::int64_t number) {
  // ChartReady goes off first, so after a refused date the old picture stays in view but no longer
  // answers clicks or option changes.
  ChartReady = false;
  JiangLiuRenInput r;
  r.Mode = static_cast<std::uint8_t>(mode);
  r.Number = number;
  if (mode == JiangRandomKe) {
    // The remainder plus 1 brings a draw into 1 to 6 and the next into 1 to 12: a draw of 17 gives
    // 17 % 6 + 1 = 6. The order of the two draws matters when the source is fixed to a known
    // sequence.
    r.Rand6 = static_cast<std::int16_t>(smallcharts::Random() % 6 + 1);
    r.Rand12 = static_cast<std::int16_t>(smallcharts::Random() % 12 + 1);
  }
  Cast(r);
}

// Personal charts use no drawn or entered number; sex, age and month reach the request through
// MakeInput.
void TFrmJiangLiuRen::CastMing(int mode) {
  ChartReady = false;
  JiangLiuRenInput r;
  r.Mode = static_cast<std::uint8_t>(mode);
  r.Number = 0;
  Cast(r);
}

void TFrmJiangLiuRen::BtnJiangRanClick() {
  std::int64_t n;
  {
    TFrmInNumber d(this);
    d.SetCaption(G("数字课盘"));
    d.SetLabel(G("输入1-18位数 "));
    d.Min = 1;
    d.Max = 99;
    if (dlg::ShowModal(&d) != dlg::idOk) return;
    // Text that is no number becomes 0 and is caught by the same test below as an entered 0. The
    // inner block ends the dialog's life before that message appears.
    n = smallcharts::StrToInt64Def(d.Text(), 0);
  }
  if (n < 1) {
    dlg::ShowMessage(G(kMsgNumberPositive));
    return;
  }
  CastKe(JiangNumberKe, n);
}

void TFrmJiangLiuRen::ImgJiangMouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton || !ChartReady) return;
  Engine.Click(x, y);
  ImgJiang->update();
}

void TFrmJiangLiuRen::ChkColorJiangClick() {
  // The box has already changed when this runs and keeps its new state; the next cast takes it up
  // through MakeInput.
  if (!ChartReady) {
    dlg::ShowMessage(G(kMsgCastFirst));
    return;
  }
  Engine.SetColor(ChkColorJiang->isChecked());
  ImgJiang->update();
}

void TFrmJiangLiuRen::ChkTaiJiClick() {
  if (!ChartReady) {
    dlg::ShowMessage(G(kMsgCastFirst));
    return;
  }
  Engine.SetTaiJi(ChkTaiJi->isChecked());
  ImgJiang->update();
}

// The help text replaces what the memo holds, the analysis of a chart included.
void TFrmJiangLiuRen::BitBtn2Click() { LoadResText("JiangRenTxt", MeoJiang); }

void TFrmJiangLiuRen::MenuItem5Click() { picout::CopyPicture(Picture); }
void TFrmJiangLiuRen::MenuItem6Click() { picout::SavePicture(this, Picture, dlgbmpsave); }
// A width of 0.6 with a left margin of 0.2 leaves 0.2 on the right, which centres the picture
// across the page.
void TFrmJiangLiuRen::MenuItem7Click() { picout::PrintPicture(this, Picture, 0.6, 0.2); }

void ShowJiangLiuRen(QWidget* parent) {
  TFrmJiangLiuRen frm(parent);
  dlg::ShowModal(&frm);
}
