/*
 * Builds and runs the main window: a case tree, a chart pane above a comment pane, and an input
 * panel from which charts are cast. The constructor makes controls, then menus, and the first show
 * fills the lists, loads the settings, creates the chart object and opens the case base. Casting
 * runs from the input boxes through CastFromInputs into CurrentRecord and on to Chart->PaiPan;
 * ChartValid records whether that worked and gates the day and hour steps. Closing goes through
 * FormClose, which stops a running load before it saves and frees anything. Texts are held as GBK
 * strings and converted where they meet Qt.
 */
#include "ui/UntMain.h"

#include "platform/Convert.h"
#include "smallcharts/UntInNumber.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "calendar/NameTables.h"
#include "chart/Liurenex.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/Skin.h"
#include "ui/UntOther.h"
#include "platform/qt/FormPlace.h"
#include "ui/MenuIcons.h"
#include "ui/SelectedMarks.h"
#include "ui/Uifont.h"

// ---- globals ----
std::string ProgramDir;
MRecordBase CaseBase;
// Created by LoadSettings on the first show and deleted by FormClose, or by the destructor when
// the window went without a close. It is null outside that span, which WriteSettings checks.
TIniFile* InitIni = nullptr;
// FormClose offers to save a changed comment only while this is true, so text typed with no case
// loaded is dropped without a question.
bool CaseLoaded = false;
int LoadedCaseId = 0;
std::string LoadedNotePath;
TFrmMain* FrmMain = nullptr;

namespace {

// The generator is made on first use, so a call during static initialisation would also find it
// ready. Until SeedProgramRandom runs it stands at seed 0 and gives a repeatable sequence.
std::mt19937& Generator() {
  static std::mt19937 gen(0);
  return gen;
}


QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
AnsiString T(const char* utf8) { return gbk::FromUtf8(utf8); }

// Messages and fixed texts of the window.
const AnsiString kTitle = "QuembyVorlanth 1.3";
const AnsiString kStopQuestion = T("是否停止显示案例？");
const AnsiString kStopTitle = T("显示案例");
const AnsiString kCloseQuestion = T("确定要关闭软件吗？");
const AnsiString kCloseTitle = T("关闭");
const AnsiString kCommentChanged = T("当前评语文本已改变，要保存吗？");
const AnsiString kHintTitle = T("提示");
const AnsiString kPingYuStart = T("输入自己的评语：");
// The %d takes the value of GetPrimaryId, the same number from which FormShow counts its ids down.
const AnsiString kCaseCountHint = T("案例总数大致：%d个，可以在树表上按鼠标右键，点击“显示全部案例“");
const AnsiString kSkinMissing = T("对应的皮肤文件已经丢失，请关闭软件，再重新打开软件！");
const AnsiString kSkinDefault = T("系统默认");
const AnsiString kDefaultSkin = "Mx1";
const AnsiString kSongTi = T("宋体");
const AnsiString kUnknownPlace = T("未知地");
const AnsiString kUnknownPlaceText = T("未知地。");
const AnsiString kBadPlace = T("地理数据文件中“%s”的经纬度不是正确的数字，已按未知地（东经120度，北纬30度）处理！");
const AnsiString kNameCleaned = T("姓名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！");
const AnsiString kEventCleaned = T("占问事宜中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！");
const AnsiString kYearRange = T("年份最大范围1900 - 2200");
const AnsiString kYearTitle = T("年份错误");
const AnsiString kBirthRange = T("求测人生年必须大于公元4年");
const AnsiString kBirthTitle = T("生年错误");
const AnsiString kErrorTitle = T("错误");
const AnsiString kCastFirst = T("请先排一个正确的盘！");
const AnsiString kCastFirstTitle = T("先排盘");
const AnsiString kDrawnHour = T("抽得%s时。");
const AnsiString kDrawnTitle = T("活时盘");
const AnsiString kImportFilter = "All.rtf|*.rtf|All.txt|*.txt";
const AnsiString kImportError = T("导入文件出错,请重试一次");
const AnsiString kImportTitle = T("重试一次");
// The order of the pairs matters: SavePaneAs takes filter index 1 as RTF and any other index as
// plain text.
const AnsiString kSaveFilter = T("Rtf格式|*.rtf|Txt格式|*.txt");
const AnsiString kSaved = T("已保存！");
const AnsiString kSaveFailed = T("无法保存文件：%s");
const AnsiString kPrintQuestion = T("准备开始打印吗?");
const AnsiString kPrintTitle = T("打印");
const AnsiString kPrintError = T("打印错误，请检查打印设备！");
const AnsiString kPrintErrorTitle = T("打印错误");
const AnsiString kSetDone = T("设置完成");
const AnsiString kMonthFmt = T("%d月");
const AnsiString kDayFmt = T("%d日");
const AnsiString kHourFmt = T("%d时");
const AnsiString kMinuteFmt = T("%d分");
const AnsiString kBranchHourFmt = T("%s时");
const AnsiString kZhengShi = T("正时法");

// The format must hold exactly one %s and nothing else that reads an argument, since only s is
// passed. The result ends after 511 bytes at the latest.
AnsiString Format1(const AnsiString& fmt, const char* s) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt.c_str(), s);
  return buf;
}
// Same contract as Format1, but with exactly one %d: the month format with 3 gives "3月".
AnsiString FormatInt(const AnsiString& fmt, int v) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt.c_str(), v);
  return buf;
}

// Cuts bytes up to and including the space from both ends, so control characters go too; a text of
// blanks alone becomes empty. The cast to unsigned is needed because GBK lead bytes lie above 0x7F
// and would compare as negative where char is signed, and so be cut off as blanks.
AnsiString TrimBlanks(const AnsiString& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// An index of -1, when nothing is chosen, gives an empty text, as QComboBox returns an empty
// string for an invalid index.
AnsiString ComboText(QComboBox* c, int i) { return qtext::ToGbk(c->itemText(i)); }
void AddItem(QComboBox* c, const AnsiString& gbk) { c->addItem(qtext::ToQ(gbk)); }

QString MenuCaption(const AnsiString& gbk) {
  // A "&" would make an accelerator: captions stand exactly as given.
  return qtext::ToQ(gbk).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A caption as high as its glyphs: a Ming face's strokes may reach a pixel past the line
// height that a label asks for, and the layout would cut that pixel off.
class TInkLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override { return WithInk(QLabel::sizeHint()); }
  // The minimum needs the same correction as the hint, or a crowded layout could still shrink the
  // label below its glyphs.
  QSize minimumSizeHint() const override { return WithInk(QLabel::minimumSizeHint()); }

 private:
  // Only ever raises the height: with a hint of 16 and glyphs plus margins of 17 the result is 17,
  // while glyphs of 12 leave the 16 alone. The width is not touched.
  QSize WithInk(QSize s) const {
    const QMargins m = contentsMargins();
    const int ink = fontMetrics().tightBoundingRect(text()).height() + m.top() + m.bottom();
    if (ink > s.height()) s.setHeight(ink);
    return s;
  }
};

}  // namespace

using namespace CommonNames;

const AnsiString kMsgWaitLoading = T("请等待案例加载完毕！");

void SeedProgramRandom(unsigned seed) { Generator().seed(seed); }
// The mask clears the top bit of the 32-bit draw, so the int is never negative and a remainder
// such as % 12 stays within 0 to 11.
int ProgramRandom() { return static_cast<int>(Generator()() & 0x7FFFFFFF); }

// One clock for the whole program: the small methods' seam.
DateTimeRec LocalNow() { return smallcharts::LocalNow(); }
// Replaces the clock for the small methods and for this window together, because LocalNow here
// reads the same one. The start date in LoadSettings and the "now" button both follow it.
void SetLocalClock(std::function<DateTimeRec()> clock) { smallcharts::SetLocalClock(std::move(clock)); }

// ---- TUpDown ----

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UpYear"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* up = new QToolButton(this);
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(this);
  down->setArrowType(Qt::DownArrow);
  up->setFixedSize(16, 11);
  down->setFixedSize(16, 11);
  lay->addWidget(up);
  lay->addWidget(down);
  connect(up, &QToolButton::clicked, this, [this] { Step(+1); });
  connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
}

// Clamps p into Min..Max and emits nothing, so code can set the position without triggering
// UpYearClick. The year box uses it as an offset from 1900: position 104 stands for 2004.
void TUpDown::SetPosition(int p) { pos_ = p < Min ? Min : (p > Max ? Max : p); }

// One arrow click. Clicked is emitted only after pos_ has changed, so the receiver can read the
// new value through Position(); at either end the click does nothing and no signal goes out.
void TUpDown::Step(int d) {
  int p = pos_ + d;
  if (p < Min || p > Max) return;  // no wrap
  pos_ = p;
  emit Clicked();
}

// ---- construction ----

TFrmMain::TFrmMain(QWidget* parent) : QMainWindow(parent) {
  // The global follows the window constructed last; the destructor clears it only if it still
  // points to the window being destroyed.
  FrmMain = this;
  setWindowTitle(qtext::ToQ(kTitle));
  caption_ = kTitle;
  SkinData = std::make_unique<TSkinData>();
  // Controls must come before menus: BuildMenus connects to the chart and comment panes and copies
  // the window font that BuildControls sets.
  BuildControls();
  BuildMenus();
  resize(927, 858);
  // The current record starts from its reset values; no case is loaded.
  SurnameOrder.clear();
  ChartValid = false;
  CaseLoaded = false;
  InitRecordData(LoadedRecord);
  InitRecordData(CurrentRecord);
  // Sets ProgramDir and the random seed. FormShow, which runs at the first show, builds its file
  // paths from ProgramDir and so depends on this call.
  FormCreate();
}

TFrmMain::~TFrmMain() {
  // A window freed without a close (the maintenance exits, tests) still stops its loader
  // before anything it uses goes away.
  StopLoading = true;
  WaitLoader();
  // After a completed FormClose both objects are already freed and this block is skipped. On the
  // other ways out they are freed here, without writing the settings.
  if (!closed_) {
    delete InitIni;
    InitIni = nullptr;
    delete Chart;
    Chart = nullptr;
  }
  if (FrmMain == this) FrmMain = nullptr;
}

// Lays out the window from left to right as tree, chart column and input panel. The first two
// share a splitter, so the user can drag their border, while the panel has a fixed width policy.
// Widgets get a Qt parent, directly or through a layout or splitter, and are deleted with it.
void TFrmMain::BuildControls() {
  QFont base(qtext::ToQ(kSongTi));
  base.setPixelSize(14);
  // Set before the children exist so that they inherit it; BuildMenus later hands the same font to
  // the menus.
  setFont(base);

  auto* central = new QWidget(this);
  auto* hl = new QHBoxLayout(central);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(0);
  setCentralWidget(central);

  Splitter1 = new QSplitter(Qt::Horizontal, central);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(3);
  // Without this a pane could be dragged shut completely and would then seem to have vanished.
  Splitter1->setChildrenCollapsible(false);
  hl->addWidget(Splitter1, 1);

  Tree = new QTreeWidget(Splitter1);
  Tree->setObjectName(QStringLiteral("Tree"));
  Tree->setColumnCount(1);
  Tree->setMinimumSize(1, 1);  // the saved width may be as small as 30
  Tree->header()->hide();
  // The one column is as wide as its widest node, so a node wider than the tree is not
  // elided but brings the horizontal scroll bar.
  Tree->header()->setStretchLastSection(false);
  Tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  Tree->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tree->setDragDropMode(QAbstractItemView::NoDragDrop);
  // The tree opens no menu by itself: eventFilter shows PopGuaLi on a right press.
  Tree->setContextMenuPolicy(Qt::NoContextMenu);
  // Mouse presses on a scrolling view arrive at its viewport, not at the view, so the filter has
  // to sit there.
  Tree->viewport()->installEventFilter(this);
  // Only the selected node is drawn marked: 查看课例 and 删除课例 act on the selection.
  Tree->setItemDelegate(new TSelectedMarks(Tree));
  connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] { pop_ming_paiClick(); });

  PanelMain = new QWidget(Splitter1);
  PanelMain->setObjectName(QStringLiteral("PanelMain"));
  auto* vl = new QVBoxLayout(PanelMain);
  vl->setContentsMargins(0, 0, 0, 0);
  vl->setSpacing(0);
  ToolBar1 = new QToolBar(PanelMain);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setFixedHeight(30);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QFont tbFont(qtext::ToQ(kSongTi));
  tbFont.setPixelSize(16);
  ToolBar1->setFont(tbFont);
  formplace::SetTextColour(ToolBar1, Qt::blue);
  // Makes one step button without a caption; FormShow supplies the text and tooltip once the
  // window is shown.
  auto makeStep = [&](const char* name) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(55, 24);
    // A skin's style sheet gives a styled button the application's text colour instead of
    // the one it inherits from its bar, so each button carries the blue itself.
    formplace::SetTextColour(b, Qt::blue);
    ToolBar1->addWidget(b);
    return b;
  };
  TbtoOne1 = makeStep("TbtoOne1");
  TbtoOne2 = makeStep("TbtoOne2");
  TbtoTwo1 = makeStep("TbtoTwo1");
  TbtoTwo2 = makeStep("TbtoTwo2");
  connect(TbtoOne1, &QToolButton::clicked, this, [this] { TbtoOne1Click(); });
  connect(TbtoOne2, &QToolButton::clicked, this, [this] { TbtoOne2Click(); });
  connect(TbtoTwo1, &QToolButton::clicked, this, [this] { TbtoTwo1Click(); });
  connect(TbtoTwo2, &QToolButton::clicked, this, [this] { TbtoTwo2Click(); });
  vl->addWidget(ToolBar1);

  SplitterDuan = new QSplitter(Qt::Vertical, PanelMain);
  SplitterDuan->setObjectName(QStringLiteral("SplitterDuan"));
  SplitterDuan->setHandleWidth(3);
  SplitterDuan->setChildrenCollapsible(false);
  vl->addWidget(SplitterDuan, 1);
  RedtOut = new TRichEdit(SplitterDuan);
  RedtOut->setObjectName(QStringLiteral("RedtOut"));
  RedtOut->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // With this policy Qt emits customContextMenuRequested instead of showing the built-in menu;
  // BuildMenus connects that signal to PopRdtqmx.
  RedtOut->setContextMenuPolicy(Qt::CustomContextMenu);
  // Tab leaves the chart for the next control; only the comment pane types tabs.
  RedtOut->setTabChangesFocus(true);
  RedtPingYu = new TRichEdit(SplitterDuan);
  RedtPingYu->setObjectName(QStringLiteral("RedtPingYu"));
  RedtPingYu->SetFontName(kSongTi);
  RedtPingYu->setMinimumSize(1, 1);  // the saved height may be as small as 20
  RedtPingYu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RedtPingYu->setTabChangesFocus(false);
  RedtPingYu->setContextMenuPolicy(Qt::CustomContextMenu);
  RedtPingYu->setPlainText(qtext::ToQ(kPingYuStart));
  // The prompt text is not the user's work. Clearing the flag keeps it from counting as a change
  // when FormClose looks at Modified().
  RedtPingYu->SetModified(false);
  // Extra height goes to the chart, and the comment pane keeps the height it has. The outer
  // splitter does the same with widths: the tree keeps its own and the chart column grows.
  SplitterDuan->setStretchFactor(0, 1);
  SplitterDuan->setStretchFactor(1, 0);
  SplitterDuan->setSizes({600, 148});
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  // Starting sizes only; ApplyPaneSizes replaces them with the saved ones when the settings are
  // loaded.
  Splitter1->setSizes({161, 600});

  // ---- input panel ----
  PanInput = new QWidget(central);
  PanInput->setObjectName(QStringLiteral("PanInput"));
  // 105 wide at the design size; scaled fonts widen it through its controls.
  PanInput->setMinimumWidth(105);
  PanInput->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  hl->addWidget(PanInput);
  auto* pl = new QVBoxLayout(PanInput);
  pl->setContentsMargins(0, 0, 0, 0);
  Panel2 = new QWidget(PanInput);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  pl->addWidget(Panel2);
  pl->addStretch(1);
  auto* il = new QVBoxLayout(Panel2);
  il->setContentsMargins(2, 2, 2, 2);
  il->setSpacing(2);
  QFont bold(qtext::ToQ(kSongTi));
  bold.setPixelSize(14);
  bold.setBold(true);
  // Makes a list box and adds it to the panel at once, so the order of the calls is the order from
  // top to bottom. The lists stay empty until FillInputCombos, except CboYy, which is filled
  // below.
  auto combo = [&](const char* name, int lines, bool isBold) {
    auto* c = new QComboBox(Panel2);
    c->setObjectName(QString::fromLatin1(name));
    formplace::SetDropDownRows(c, lines);
    if (isBold) c->setFont(bold);
    il->addWidget(c);
    return c;
  };
  auto label = [&](const char* text) {
    auto* l = new TInkLabel(Q(text), Panel2);
    il->addWidget(l);
    return l;
  };
  // Unlike combo and label this one does not place the field: the caller does, because two of the
  // fields share a row with other controls.
  auto edit = [&](const char* name, int maxBytes, const char* start) {
    auto* e = new TGbkEdit(Panel2);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMaxLength(maxBytes);
    e->SetText(T(start));
    return e;
  };

  auto* rowYear = new QHBoxLayout;
  SbtoNow = new QToolButton(Panel2);
  SbtoNow->setObjectName(QStringLiteral("SbtoNow"));
  SbtoNow->setToolTip(Q("现在时间"));
  SbtoNow->setText(Q("现"));
  EdtYear = edit("EdtYear", 4, "2004");
  EdtYear->setFont(bold);
  UpYear = new TUpDown(Panel2);
  rowYear->addWidget(SbtoNow);
  rowYear->addWidget(EdtYear, 1);
  rowYear->addWidget(UpYear);
  il->addLayout(rowYear);
  connect(SbtoNow, &QToolButton::clicked, this, [this] { SbtoNowClick(); });
  connect(UpYear, &TUpDown::Clicked, this, [this] { UpYearClick(); });

  CboM = combo("CboM", 12, true);
  CboD = combo("CboD", 25, true);
  CboH = combo("CboH", 25, true);
  CboMinute = combo("CboMinute", 25, true);

  // Radio buttons exclude one another among children of the same parent. The calendar pair needs
  // this widget of its own, and the sex pair another, or choosing 男 would untick 公历.
  auto* calGroup = new QWidget(Panel2);
  auto* cg = new QHBoxLayout(calGroup);
  cg->setContentsMargins(0, 0, 0, 0);
  RdoGong = new QRadioButton(Q("公历"), calGroup);
  RdoGong->setObjectName(QStringLiteral("RdoGong"));
  RdoNong = new QRadioButton(Q("农历"), calGroup);
  RdoNong->setObjectName(QStringLiteral("RdoNong"));
  RdoGong->setChecked(true);
  cg->addWidget(RdoGong);
  cg->addWidget(RdoNong);
  il->addWidget(calGroup);
  ChkRun = new QCheckBox(Q("农历闰月"), Panel2);
  ChkRun->setObjectName(QStringLiteral("ChkRun"));
  il->addWidget(ChkRun);

  auto* rowShi = new QHBoxLayout;
  rowShi->addWidget(new QLabel(Q("占时"), Panel2));
  SBtoShi = new QToolButton(Panel2);
  SBtoShi->setObjectName(QStringLiteral("SBtoShi"));
  SBtoShi->setToolTip(Q("抽签决定占时"));
  SBtoShi->setText(Q("抽"));
  rowShi->addWidget(SBtoShi);
  il->addLayout(rowShi);
  connect(SBtoShi, &QToolButton::clicked, this, [this] { SBtoShiClick(); });
  CboZhanShi = combo("CboZhanShi", 13, false);
  label("起贵神方式");
  CboYy = combo("CboYy", 8, false);
  // The order is part of the stored data: CastFromInputs writes the index of the chosen item into
  // guiStyle.
  for (const char* s : {"按卯酉时分", "起白天贵神", "起夜晚贵神"}) AddItem(CboYy, T(s));

  auto* sexGroup = new QWidget(Panel2);
  auto* sg = new QHBoxLayout(sexGroup);
  sg->setContentsMargins(0, 0, 0, 0);
  RdoMan = new QRadioButton(Q("男"), sexGroup);
  RdoMan->setObjectName(QStringLiteral("RdoMan"));
  RdoWoman = new QRadioButton(Q("女"), sexGroup);
  RdoWoman->setObjectName(QStringLiteral("RdoWoman"));
  RdoMan->setChecked(true);
  sg->addWidget(RdoMan);
  sg->addWidget(RdoWoman);
  il->addWidget(sexGroup);

  auto* rowBirth = new QHBoxLayout;
  rowBirth->addWidget(new QLabel(Q("生年"), Panel2));
  LedtYear = edit("LedtYear", 4, "1978");
  rowBirth->addWidget(LedtYear, 1);
  il->addLayout(rowBirth);
  label("姓名");
  EdtName = edit("EdtName", 20, "某人");
  il->addWidget(EdtName);
  CboProv = combo("CboProv", 25, false);
  CboCity = combo("CboCity", 25, false);
  CboCity->setToolTip(Q("选择邻近城市"));
  // The activated signal comes only from a choice by the user, not from setCurrentIndex. Code that
  // sets the province must call CboProvClick itself, as LoadSettings does.
  connect(CboProv, QOverload<int>::of(&QComboBox::activated), this, [this] { CboProvClick(); });
  label("占问事宜");
  EdtEvent = edit("EdtEvent", 200, "诚心求问");
  il->addWidget(EdtEvent);

  SbtoOther = new QToolButton(Panel2);
  SbtoOther->setObjectName(QStringLiteral("SbtoOther"));
  SbtoOther->setToolTip(Q("其它起课法"));
  SbtoOther->setText(Q("其它"));
  il->addWidget(SbtoOther);
  connect(SbtoOther, &QToolButton::clicked, this, [this] { SbtoOtherClick(); });
  BtnPai = new QPushButton(Q("排盘"), Panel2);
  BtnPai->setObjectName(QStringLiteral("BtnPai"));
  il->addWidget(BtnPai);
  connect(BtnPai, &QPushButton::clicked, this, [this] { BtnPaiClick(); });
  BtoNewKe = new QPushButton(Q("新建"), Panel2);
  BtoNewKe->setObjectName(QStringLiteral("BtoNewKe"));
  il->addWidget(BtoNewKe);
  connect(BtoNewKe, &QPushButton::clicked, this, [this] { BtoNewKeClick(); });
  SbtoSave = new QToolButton(Panel2);
  SbtoSave->setObjectName(QStringLiteral("SbtoSave"));
  il->addWidget(SbtoSave);
  SetSaveButton(false);
  connect(SbtoSave, &QToolButton::clicked, this, [this] { SbtoSaveClick(); });
}

// Builds the menu bar and the three popups. Most items get their handler here; the display style
// items get theirs in FormShow, and the skin items in BuildSkinMenu.
void TFrmMain::BuildMenus() {
  // Adds one item and connects f to its click. An empty f makes no connection, which suits items
  // that are wired up later or only show something, such as pMenuRecord.
  auto act = [this](QMenu* m, const char* caption, const char* name, std::function<void()> f) {
    QAction* a = m->addAction(Q(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (f) connect(a, &QAction::triggered, this, [f] { f(); });
    return a;
  };
  auto sub = [](QMenu* m, const char* caption, const char* name) {
    QMenu* s = m->addMenu(Q(caption));
    s->setObjectName(QString::fromLatin1(name));
    // The submenu and the entry that opens it are two objects; both carry the name, so a lookup
    // finds either.
    s->menuAction()->setObjectName(QString::fromLatin1(name));
    return s;
  };
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  mnufile = bar->addMenu(Q("文件(&F)"));
  mnufile->setObjectName(QStringLiteral("mnufile"));
  mnuF_save = act(mnufile, "保存课例", "mnuF_save", [this] { mnuF_saveClick(); });
  mnuF_save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  mnufile->addSeparator();
  N3 = act(mnufile, "还原案例数据", "N3", [this] { N3Click(); });
  N5 = act(mnufile, "备份案例数据", "N5", [this] { N5Click(); });
  N11 = act(mnufile, "删除案例数据", "N11", [this] { N11Click(); });
  N7 = act(mnufile, "整理数据", "N7", [this] { N7Click(); });
  N16 = sub(mnufile, "导入导出", "N16");
  db1 = act(N16, "添加db文件", "db1", [this] { db1Click(); });
  N16->addSeparator();
  db2 = act(N16, "导出db文件", "db2", [this] { db2Click(); });
  mnufile->addSeparator();
  N6 = act(mnufile, "关闭", "N6", [this] { N6Click(); });

  mnutool = bar->addMenu(Q("辅助工具(&T)"));
  mnutool->setObjectName(QStringLiteral("mnutool"));
  mnuT_dili = act(mnutool, "经纬度设置", "mnuT_dili", [this] { mnuT_diliClick(); });
  mnuT_wnl = act(mnutool, "万年历", "mnuT_wnl", [this] { mnuT_wnlClick(); });
  mnutool->addSeparator();
  N13 = act(mnutool, "小六壬一", "N13", [this] { N13Click(); });
  N14 = act(mnutool, "小六壬二", "N14", [this] { N14Click(); });
  mnutool->addSeparator();
  mnuT_zhishi = act(mnutool, "相关知识", "mnuT_zhishi", [this] { mnuT_zhishiClick(); });
  mnuT_dili->setIcon(menuicons::PlaceTable());
  mnuT_wnl->setIcon(menuicons::Calendar());
  mnuT_zhishi->setIcon(menuicons::HelpDocument(style()));

  Omnu = bar->addMenu(Q("选项(&O)"));
  Omnu->setObjectName(QStringLiteral("Omnu"));
  Omnuset = sub(Omnu, "文本设置", "Omnuset");
  Osetmo = act(Omnuset, "默认", "Osetmo", [this] { OsetmoClick(); });
  Omnusetfont = act(Omnuset, "字体设置", "Omnusetfont", [this] { OmnusetfontClick(); });
  Omnusetcolor = act(Omnuset, "背景色设置", "Omnusetcolor", [this] { OmnusetcolorClick(); });
  Omnu->addSeparator();
  MenuPanDirection = sub(Omnu, "六壬盘式", "MenuPanDirection");
  N8 = act(MenuPanDirection, "竖盘", "N8", [this] { N8Click(); });
  N10 = act(MenuPanDirection, "横盘", "N10", [this] { N10Click(); });
  N8->setCheckable(true);
  N10->setCheckable(true);
  N8->setChecked(true);
  // One of the two layouts is always chosen: an exclusive pair, drawn as radio items.
  auto* panGroup = new QActionGroup(MenuPanDirection);
  panGroup->addAction(N8);
  panGroup->addAction(N10);
  OmnuSetPan = act(Omnu, "排盘设置", "OmnuSetPan", [this] { OmnuSetPanClick(); });
  // Left empty here, since the skins folder is searched only when LoadSettings calls
  // BuildSkinMenu.
  Opt_Skin = sub(Omnu, "界面风格", "Opt_Skin");

  mnuhelp = bar->addMenu(Q("帮助(&H)"));
  mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
  mnuH_help = act(mnuhelp, "软件帮助", "mnuH_help", [this] { mnuH_helpClick(); });

  // ---- the tree's popup ----
  PopGuaLi = new QMenu(this);
  PopGuaLi->setObjectName(QStringLiteral("PopGuaLi"));
  pMenuShowStyle = sub(PopGuaLi, "显示样式", "pMenuShowStyle");
  // Each group is one choice (the display style, the sort order): an exclusive group,
  // which the menu draws as radio items.
  auto* styleGroup = new QActionGroup(pMenuShowStyle);
  auto* sortGroup = new QActionGroup(pMenuShowStyle);
  // Makes a ticked item of the display menu. Group 0 holds the two styles and group 2 the five
  // sort orders; the separator between them carries 1. Choosing an item unticks only the others in
  // its own QActionGroup.
  auto radio = [&](const char* caption, const char* name, int group) {
    QAction* a = act(pMenuShowStyle, caption, name, nullptr);
    a->setCheckable(true);
    a->setProperty("GroupIndex", group);
    (group == 0 ? styleGroup : sortGroup)->addAction(a);
    return a;
  };
  N18 = radio("分类显示", "N18", 0);
  N19 = radio("列表显示", "N19", 0);
  N20 = pMenuShowStyle->addSeparator();
  N20->setObjectName(QStringLiteral("N20"));
  N20->setProperty("GroupIndex", 1);
  N21 = radio("时间降序（近-远）", "N21", 2);
  N22 = radio("时间升序（远-近）", "N22", 2);
  az1 = radio("姓氏升序（a-z）", "az1", 2);
  za1 = radio("姓氏降序（z-a）", "za1", 2);
  N23 = radio("无", "N23", 2);
  pop_ming_pai = act(PopGuaLi, "查看课例", "pop_ming_pai", [this] { pop_ming_paiClick(); });
  pop_ming_move = sub(PopGuaLi, "移动到", "pop_ming_move");
  pop_ming_delete = act(PopGuaLi, "删除课例", "pop_ming_delete", [this] { pop_ming_deleteClick(); });
  PopGuaLi->addSeparator();
  N15 = act(PopGuaLi, "编辑类别", "N15", [this] { N15Click(); });
  PopGuaLi->addSeparator();
  N24 = act(PopGuaLi, "模糊查找", "N24", [this] { N24Click(); });
  pop_search = act(PopGuaLi, "条件查找", "pop_search", [this] { pop_searchClick(); });
  pop_s_full = act(PopGuaLi, "显示全部课例", "pop_s_full", [this] { pop_s_fullClick(); });
  PopGuaLi->addSeparator();
  N25 = act(PopGuaLi, "刷新显示", "N25", [this] { N25Click(); });
  pMenuRecord = act(PopGuaLi, "案例总数", "pMenuRecord", nullptr);

  // ---- the chart pane's popup ----
  PopRdtqmx = new QMenu(this);
  PopRdtqmx->setObjectName(QStringLiteral("PopRdtqmx"));
  MenuItem5 = act(PopRdtqmx, "撤销", "MenuItem5", [this] { RedtOut->Undo(); });
  PopRdtqmx->addSeparator()->setObjectName(QStringLiteral("MenuItem6"));
  MenuItem7 = act(PopRdtqmx, "复制", "MenuItem7", [this] { RedtOut->CopyToClipboard(); });
  MenuItem8 = act(PopRdtqmx, "粘贴", "MenuItem8", [this] { RedtOut->PasteFromClipboard(); });
  MenuItem9 = act(PopRdtqmx, "剪切", "MenuItem9", [this] { RedtOut->CutToClipboard(); });
  MenuItem10 = act(PopRdtqmx, "删除", "MenuItem10", [this] { RedtOut->ClearSelection(); });
  MenuItem11 = act(PopRdtqmx, "全选", "MenuItem11", [this] { RedtOut->SelectAll(); });
  PopRdtqmx->addSeparator()->setObjectName(QStringLiteral("MenuItem12"));
  RlySetFont = act(PopRdtqmx, "设置选中文字", "RlySetFont", [this] { RlySetFontClick(); });
  PopRdtqmx->addSeparator()->setObjectName(QStringLiteral("Rly"));
  Rlyimport = act(PopRdtqmx, "导入Vorlanth文件", "Rlyimport", [this] { RlyimportClick(); });
  RlysaveAs = act(PopRdtqmx, "另存为", "RlysaveAs", [this] { RlysaveAsClick(); });
  Rlyprint = act(PopRdtqmx, "打印课例", "Rlyprint", [this] { RlyprintClick(); });
  connect(RedtOut, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopRdtqmx->popup(RedtOut->viewport()->mapToGlobal(p)); });

  // ---- the comment pane's popup ----
  PopPingYu = new QMenu(this);
  PopPingYu->setObjectName(QStringLiteral("PopPingYu"));
  MenuItem21 = act(PopPingYu, "撤销", "MenuItem21", [this] { RedtPingYu->Undo(); });
  PopPingYu->addSeparator()->setObjectName(QStringLiteral("MenuItem22"));
  MenuItem2 = act(PopPingYu, "复制", "MenuItem2", [this] { RedtPingYu->CopyToClipboard(); });
  MenuItem3 = act(PopPingYu, "粘帖", "MenuItem3", [this] { RedtPingYu->PasteFromClipboard(); });
  MenuItem25 = act(PopPingYu, "剪切", "MenuItem25", [this] { RedtPingYu->CutToClipboard(); });
  MenuItem26 = act(PopPingYu, "删除", "MenuItem26", [this] { RedtPingYu->ClearSelection(); });
  MenuItem27 = act(PopPingYu, "全选", "MenuItem27", [this] { RedtPingYu->SelectAll(); });
  PopPingYu->addSeparator()->setObjectName(QStringLiteral("MenuItem28"));
  MenuItem29 = act(PopPingYu, "设置选中文本", "MenuItem29", [this] { MenuItem29Click(); });
  PopPingYu->addSeparator()->setObjectName(QStringLiteral("MenuItem30"));
  MenuItem32 = act(PopPingYu, "另存为", "MenuItem32", [this] { MenuItem32Click(); });
  MenuItem33 = act(PopPingYu, "打印", "MenuItem33", [this] { MenuItem33Click(); });
  connect(RedtPingYu, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopPingYu->popup(RedtPingYu->viewport()->mapToGlobal(p)); });
  // A menu is a window of its own and takes no font from the main window: the drop-down
  // menus, the popup menus and the menus made later (an edit's own) are given the
  // window's font, which the menu bar has too.
  const QFont menuFont = font();
  // This covers menus created from now on. The loop after it covers the ones that already exist,
  // so it has to stay behind the last menu made above.
  QApplication::setFont(menuFont, "QMenu");
  for (QMenu* m : findChildren<QMenu*>()) m->setFont(menuFont);
}

// Returns the GBK text as it was given to SetCaption, without a trip through the window title and
// back.
std::string TFrmMain::CaptionText() const { return caption_; }

void TFrmMain::SetCaption(const AnsiString& gbk) {
  caption_ = gbk;
  setWindowTitle(qtext::ToQ(gbk));
}

// ---- life cycle ----

void TFrmMain::FormCreate() {
  SeedProgramRandom(static_cast<unsigned>(std::time(nullptr)));
  // The small methods draw from the same generator.
  smallcharts::SetRandomSource([] { return ProgramRandom(); });
  // The trailing slash is relied on wherever a path is made by plain joining, such as ProgramDir +
  // "skins/".
  ProgramDir = files::IncludeTrailingSlash(files::ProgramDir());
}

// Qt sends a show event again when a hidden or minimised window comes back. The flag lets the
// loading in FormShow run only once; a second run would fill the lists twice and replace Chart and
// InitIni.
void TFrmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

// The order counts: LoadSettings selects entries by index, so the lists must be filled first, and
// ShowCases needs the base opened.
void TFrmMain::FormShow() {
  FillInputCombos();
  LoadSettings();
  Chart = new MLiuRenEx(RedtOut);
  char path[1024];
  std::snprintf(path, sizeof path, "%sdat/%s.db", ProgramDir.c_str(), StoreBaseName.c_str());
  // A failed open is reported, and the start-up then goes on with the remaining steps.
  if (CaseBase.OpenBase(path, true) != 0) dlg::ShowMessage(CaseBase.LastMessage);
  int n = CaseBase.GetPrimaryId();
  std::vector<int> ids;
  // Takes at most 1000 ids, from the highest down: n = 2500 gives 2500 to 1501, n = 3 gives 3, 2,
  // 1, and n = 0 gives none.
  for (int i = n; i >= 1 && static_cast<int>(ids.size()) < 1000; --i) ids.push_back(i);
  SurnameOrder = GetSurnameOrder();
  ShowCases(ids);
  // Only when ids were left out does the user get the hint on how to show the rest. It is appended
  // at the end of the comment pane, so the prompt there stays.
  if (n > 1000) {
    QTextCursor c = RedtPingYu->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(qtext::ToQ("\r\n\r\n" + FormatInt(kCaseCountHint, n)));
  }
  for (QAction* a : pMenuShowStyle->actions()) {
    if (a->isSeparator()) continue;
    connect(a, &QAction::triggered, this, [this, a] { ShowStyleClick(a); });
  }
  // The state is applied after LoadSettings has set the normal position and size, so that leaving
  // the maximised state returns to those. The codes match WriteSettings: 1 minimised, 2 maximised.
  if (PendingWindowState == 1)
    setWindowState(Qt::WindowMinimized);
  else if (PendingWindowState == 2)
    setWindowState(Qt::WindowMaximized);
  // Both arrays run in the same order, which ties each caption to its button. The wide blanks
  // around the words are part of the caption.
  const char* hints[4] = {"　上一日　", "　下一日　", "　上一时　", "　下一时　"};
  QToolButton* buttons[4] = {TbtoOne1, TbtoOne2, TbtoTwo1, TbtoTwo2};
  for (int i = 0; i < 4; ++i) {
    buttons[i]->setToolTip(Q(hints[i]));
    buttons[i]->setText(buttons[i]->toolTip());
  }
}

void TFrmMain::closeEvent(QCloseEvent* e) {
  // Once closed or terminating, the window goes without questions; FormClose must not run a second
  // time after it has freed its objects.
  if (closed_ || terminating_) {
    e->accept();
    return;
  }
  if (FormClose())
    e->accept();
  else
    e->ignore();
}

// Returns true when the window may close, and by then settings are written and objects freed. A
// false leaves the window open, either because the user declined or because a display must first
// unwind. TreeTag is non-zero while cases are being loaded or shown.
bool TFrmMain::FormClose() {
  if (TreeTag != 0) {
    if (dlg::MessageBox(this, kStopQuestion, kStopTitle, dlg::btnYesNo, dlg::iconWarning) != dlg::idYes) {
      dlg::ShowMessage(kMsgWaitLoading);
      return false;
    }
    StopLoading = true;
    if (uiDisplay_ > 0) {
      // The display runs below us on this thread: it stops at its next step, and the
      // close is taken up again once it has returned.
      closePending_ = true;
      // The refusal is only for now: closePending_ makes CloseAfterDisplay ask for the close
      // again. Waiting here would hang, since the display cannot go on until this call returns.
      return false;
    }
    // The loader is reading on its thread: it stops before its next record.
    WaitLoader();
    // Delivers the events already queued for this window now, before TreeTag says that the loading
    // is over and before the objects below are freed.
    QCoreApplication::sendPostedEvents(this);
    TreeTag = 0;
  }
  if (dlg::MessageBox(this, kCloseQuestion, kCloseTitle, dlg::btnYesNo, dlg::iconInformation) != dlg::idYes)
    return false;
  // Saving comes before the clean-up below, while the chart, the settings and the panes are all
  // still there. Any answer but Yes discards the change and the close goes on.
  if (CaseLoaded && RedtPingYu->Modified()) {
    if (dlg::MessageBox(this, kCommentChanged, kHintTitle, dlg::btnYesNo, dlg::iconWarning) == dlg::idYes)
      SaveCase();
  }
  CityLon.clear();
  CityLat.clear();
  // Needs both InitIni and the live controls, so it stands before the deletes.
  WriteSettings();
  delete InitIni;
  InitIni = nullptr;
  delete Chart;
  Chart = nullptr;
  WaitLoader();
  // Tells closeEvent to accept at once from now on, and the destructor that InitIni and Chart are
  // already gone.
  closed_ = true;
  return true;
}

// Takes up a close that FormClose put off. The flag is cleared first, so one request leads to one
// close, and the queued call runs from the event loop, after the display functions still on the
// stack have returned.
void TFrmMain::CloseAfterDisplay() {
  if (!closePending_) return;
  closePending_ = false;
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void TFrmMain::N6Click() { close(); }

void TFrmMain::Terminate() {
  // The maintenance exits: no questions and no settings written.
  terminating_ = true;
  StopLoading = true;
  WaitLoader();
  QCoreApplication::quit();
  close();
}

// ---- settings file and skin ----

void TFrmMain::LoadSettings() {
  // Sets the input boxes to the current time, then applies the settings file to skin, window,
  // panes and lists. The file holds no cast date, so each start begins at the present.
  DateTimeRec now = LocalNow();
  int y = now.year;
  // A clock outside 1900 to 2200 is shown as 2200, the top of the range that CastFromInputs
  // accepts. The arrows hold the offset: 2024 becomes position 124 and is written back as 2024.
  if (y > 2200 || y < 1900) y = 2200;
  UpYear->SetPosition(y - 1900);
  EdtYear->SetText(std::to_string(UpYear->Position() + 1900));
  // Months and days count from 1 and list items from 0, hence the -1. Hours and minutes start at 0
  // and are their own index.
  CboM->setCurrentIndex(now.month - 1);
  CboD->setCurrentIndex(now.day - 1);
  CboH->setCurrentIndex(now.hour);
  CboMinute->setCurrentIndex(now.minute);

  InitIni = new TIniFile(ProgramDir + "dat/qmxinit.ini");
  UiFont.ChangeFormSize(this, {"RedtOut"});

  BuildSkinMenu(Opt_Skin);
  if (InitIni->ReadBool("window", "skined", false)) {
    AnsiString name = InitIni->ReadString("window", "skinname", kDefaultSkin);
    for (QAction* a : Opt_Skin->actions()) {
      if (a->isSeparator()) continue;
      // Compares the untouched caption kept as a property, because the visible text may have
      // doubled "&" characters. The ticks are set one by one since the skin group is not
      // exclusive.
      a->setChecked(a->property("Caption").toByteArray().toStdString() == name);
    }
    SkinData->LoadFromFile(ProgramDir + "skins/" + name + ".skn");
    SkinData->SetActive(true);
  } else {
    SkinData->SetActive(false);
  }
  {
    // Let the skin settle on every control now, so that the fonts set below stay.
    QCoreApplication::sendPostedEvents();
    ensurePolished();
    for (QWidget* c : findChildren<QWidget*>()) c->ensurePolished();
  }
  if (!InitIni->ReadBool("window", "skined", false)) {
    // BuildSkinMenu adds the system default last, so back() is that entry. With no skins found the
    // menu is empty and there is nothing to tick.
    QList<QAction*> items = Opt_Skin->actions();
    if (items.size() >= 2) items.back()->setChecked(true);
  }

  int left = InitIni->ReadInteger("winpos", "left", 10);
  int top = InitIni->ReadInteger("winpos", "top", 10);
  int width = InitIni->ReadInteger("winpos", "width", 400);
  int height = InitIni->ReadInteger("winpos", "height", 400);
  move(left, top);
  resize(width, height);
  PendingWindowState = InitIni->ReadInteger("winpos", "state", 0);
  // Widths of 30 or less are raised to 30, and the comment height below is held to at least 20, so
  // a saved value cannot make a pane too small to grab.
  int treewid = InitIni->ReadInteger("winpos", "treewid", 160);
  if (treewid <= 30) treewid = 30;
  int pinghei = InitIni->ReadInteger("window", "pinghei", 80);
  if (pinghei <= 20) pinghei = 20;
  treeWidth_ = treewid;
  pingHeight_ = pinghei;
  ApplyPaneSizes();

  if (InitIni->ReadInteger("winpos", "iPan", 0) == 0) {
    N8->setChecked(true);
    N10->setChecked(false);
  } else {
    N8->setChecked(false);
    N10->setChecked(true);
  }
  int sheng = InitIni->ReadInteger("winpos", "sheng", 0);
  // A saved index outside the list, such as -1 for no choice, leaves the province empty; a cast
  // then uses the default coordinates and the unknown place text.
  if (sheng >= 0 && sheng < CboProv->count()) {
    CboProv->setCurrentIndex(sheng);
    // Fills the city list for this province. It has to run before the saved city index is applied
    // below, as it replaces the list and selects the first city.
    CboProvClick();
  } else {
    CboProv->setCurrentIndex(-1);
  }
  int shi = InitIni->ReadInteger("winpos", "shi", 0);
  CboCity->setCurrentIndex(shi < CboCity->count() ? shi : 0);
  CboYy->setCurrentIndex(0);
  CboZhanShi->setCurrentIndex(0);

  RedtOut->SetFontName(InitIni->ReadString("minggao", "fname", kSongTi));
  RedtOut->SetFontSize(InitIni->ReadInteger("minggao", "fsize", 12));
  SetPaneColor(static_cast<TColor>(InitIni->ReadInteger("minggao", "bcolor", 12635344)));

  ShowStyle = InitIni->ReadInteger("tree", "showStyle", 1);
  SortMode = InitIni->ReadInteger("tree", "sort", 0);
  // Brings the ticks in the display menu into line with the two values just read.
  TickStyleItems();
}

// Gives the tree and the comment pane their remembered sizes and leaves the rest to the neighbour.
// With a tree width of 160, sizes of 100 and 900 become 160 and 840. Before the layout has real
// sizes the total is too small, so 600 is assumed for the neighbour, giving 160 and 600.
void TFrmMain::ApplyPaneSizes() {
  QList<int> h = Splitter1->sizes();
  int total = h.size() == 2 ? h[0] + h[1] : 0;
  if (total < treeWidth_ + 10) total = treeWidth_ + 600;
  Splitter1->setSizes({treeWidth_, total - treeWidth_});
  QList<int> v = SplitterDuan->sizes();
  int vt = v.size() == 2 ? v[0] + v[1] : 0;
  if (vt < pingHeight_ + 10) vt = pingHeight_ + 600;
  SplitterDuan->setSizes({vt - pingHeight_, pingHeight_});
}

// A widget that is not visible may not have its final size, so the remembered width is used
// instead; otherwise a meaningless number could reach the settings file. PingYuHeight works the
// same way.
int TFrmMain::TreeWidth() const { return Tree->isVisible() ? Tree->width() : treeWidth_; }
int TFrmMain::PingYuHeight() const { return RedtPingYu->isVisible() ? RedtPingYu->height() : pingHeight_; }

void TFrmMain::WriteSettings() {
  if (!InitIni) return;
  // A window that is minimised and also marked maximised counts as minimised, because that flag is
  // tested first.
  int state = (windowState() & Qt::WindowMinimized) ? 1 : (windowState() & Qt::WindowMaximized) ? 2 : 0;
  // Position and size are written only in the normal state. Otherwise the file keeps the last
  // normal ones, and not the measures of a maximised or minimised window.
  if (state == 0) {
    InitIni->WriteInteger("winpos", "left", x());
    InitIni->WriteInteger("winpos", "top", y());
    InitIni->WriteInteger("winpos", "width", width());
    InitIni->WriteInteger("winpos", "height", height());
  }
  InitIni->WriteInteger("winpos", "state", state);
  InitIni->WriteInteger("winpos", "treewid", TreeWidth());
  InitIni->WriteInteger("window", "pinghei", PingYuHeight());
  InitIni->WriteInteger("winpos", "sheng", CboProv->currentIndex());
  InitIni->WriteInteger("winpos", "shi", CboCity->currentIndex());
  InitIni->WriteString("minggao", "fname", RedtOut->FontName());
  InitIni->WriteInteger("minggao", "fsize", RedtOut->FontSize());
  InitIni->WriteInteger("minggao", "bcolor", static_cast<int>(RedtOut->Color()));
  InitIni->WriteInteger("winpos", "iPan", N8->isChecked() ? 0 : 1);
  InitIni->WriteInteger("tree", "showStyle", ShowStyle);
  InitIni->WriteInteger("tree", "sort", SortMode);
}

// Adds one entry per skin file and, if there were any, a separator and the system default. The
// caption property keeps the plain name for comparing and for building the path, and Tag is 1 only
// for the default entry.
void TFrmMain::BuildSkinMenu(QMenu* menu) {
  std::vector<std::string> found = files::FindFiles(ProgramDir + "skins", "*.skn");
  auto* group = new QActionGroup(menu);
  group->setExclusive(false);
  for (const std::string& file : found) {
    // Drops a folder part if there is one and then the extension: "skins/Mx1.skn" gives "Mx1",
    // from which SkinItemClick builds the path again.
    std::string name = file;
    std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos && slash > 0) name = name.substr(slash + 1);
    AnsiString caption = name.substr(0, name.find('.'));
    QAction* a = menu->addAction(MenuCaption(caption));
    a->setCheckable(true);
    a->setProperty("Caption", QByteArray::fromStdString(caption));
    a->setProperty("Tag", 0);
    connect(a, &QAction::triggered, this, [this, a] { SkinItemClick(a); });
  }
  if (found.empty()) return;
  menu->addSeparator();
  QAction* def = menu->addAction(qtext::ToQ(kSkinDefault));
  def->setCheckable(true);
  def->setProperty("Caption", QByteArray::fromStdString(kSkinDefault));
  def->setProperty("Tag", 1);
  connect(def, &QAction::triggered, this, [this, def] { SkinItemClick(def); });
}

// Applies the choice at once and records it in the settings. Choosing the default leaves the
// stored skinname alone and only switches "skined" off.
void TFrmMain::SkinItemClick(QAction* item) {
  QMenu* menu = Opt_Skin;
  // A click on a ticked entry unticks it first, as the group is not exclusive. Setting all ticks
  // here makes exactly the clicked entry ticked again.
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) a->setChecked(a == item);
  if (item->property("Tag").toInt() == 1) {
    SkinData->SetActive(false);
    update();
    InitIni->WriteBool("window", "skined", false);
    return;
  }
  AnsiString caption = item->property("Caption").toByteArray().toStdString();
  std::string path = ProgramDir + "skins/" + caption + ".skn";
  // The menu was built at start-up, so the file may have gone since. In that case the active skin
  // and the settings stay as they were.
  if (files::FileExists(path)) {
    SkinData->LoadFromFile(path);
    SkinData->SetActive(true);
    InitIni->WriteString("window", "skinname", caption);
    InitIni->WriteBool("window", "skined", true);
  } else {
    dlg::ShowMessage(kSkinMissing);
  }
}

// ---- input panel and casting ----

void TFrmMain::FillInputCombos() {
  // Item 0 is the regular method and the loop adds the twelve branches behind it, so item k shows
  // DiZhiName[k % 12]. SBtoShiClick and the stored zhanShi depend on that numbering.
  AddItem(CboZhanShi, kZhengShi);
  for (int n = 0; n < 60; ++n) {
    if (n < 12) {
      AddItem(CboM, FormatInt(kMonthFmt, n + 1));
      AddItem(CboZhanShi, Format1(kBranchHourFmt, DiZhiName[(n + 1) % 12]));
    }
    if (n < 24) {
      // A branch covers two hours, an odd one and the even one after it. Hours 1 and 2 give 2,
      // hours 21 and 22 give 12, which % 12 turns into entry 0, and hours 23 and 0 both give 1,
      // because 24 wraps to 0.
      int branch = (n % 2 == 0) ? n / 2 + 1 : ((n + 1) % 24) / 2 + 1;
      AddItem(CboH, FormatInt(kHourFmt, n) + DiZhiName[branch % 12]);
    }
    if (n <= 30) AddItem(CboD, FormatInt(kDayFmt, n + 1));
    // Adds 35 entries. The last one, index 34, is the unknown place, which CboProvClick and
    // CastFromInputs treat apart.
    if (n < 35) AddItem(CboProv, ProvinceName[n]);
    AddItem(CboMinute, FormatInt(kMinuteFmt, n));
  }
  ResetCityList();
}

// Leaves one unknown entry and no coordinates at all. CastFromInputs notices the empty CityLon and
// takes 120 and 30 degrees.
void TFrmMain::ResetCityList() {
  CboCity->clear();
  AddItem(CboCity, kUnknownPlace);
  CityLon.clear();
  CityLat.clear();
}

// Reloads the city list for the chosen province. The rule to keep is that CityLon[i] and
// CityLat[i] belong to item i of CboCity, so list and vectors are changed together.
void TFrmMain::CboProvClick() {
  int p = CboProv->currentIndex();
  if (p < 0) return;
  CityLon.clear();
  CityLat.clear();
  CboCity->clear();
  const int last = 34;
  auto unknownPlace = [this] {
    CboCity->clear();
    AddItem(CboCity, kUnknownPlace);
    CboCity->setCurrentIndex(0);
    CityLon.assign(1, 120.0f);
    CityLat.assign(1, 30.0f);
  };
  if (p == last) {
    unknownPlace();
    return;
  }
  TIniFile ini(ProgramDir + "dat/dili.ini");
  std::vector<std::string> keys = ini.ReadSection(ProvinceName[p]);
  // Coordinates gather in local vectors and become the members only once the whole province has
  // been read; a broken entry leaves no half-filled set behind.
  std::vector<float> lon, lat;
  for (const std::string& key : keys) {
    // A value is longitude, star, latitude, both as degrees:minutes. For example "116:24*39:54"
    // gives 116 + 24/60 = 116.4 and 39 + 54/60 = 39.9.
    std::string v = ini.ReadString(ProvinceName[p], key, "120:0*30:0");
    std::size_t star = v.find('*');
    std::string lonPart = v.substr(0, star);
    std::string latPart = star == std::string::npos ? std::string() : v.substr(star + 1);
    // Reads one degrees:minutes part. Both numbers must parse, otherwise it returns false and
    // leaves out as it was; without a colon the minutes are passed on as an empty text.
    auto piece = [](const std::string& part, float& out) {
      std::size_t colon = part.find(':');
      int deg, min;
      if (!TryStrToInt(part.substr(0, colon), deg)) return false;
      if (!TryStrToInt(colon == std::string::npos ? std::string() : part.substr(colon + 1), min))
        return false;
      out = static_cast<float>(deg + min / 60.0);
      return true;
    };
    float lo = 0, la = 0;
    if (!piece(lonPart, lo) || !piece(latPart, la)) {
      // A place file with a broken number must not stop the program: the province falls
      // back to the unknown place.
      dlg::ShowMessage(Format1(kBadPlace, (std::string(ProvinceName[p]) + "-" + key).c_str()));
      // Also removes the cities already added to the list by this loop.
      unknownPlace();
      return;
    }
    AddItem(CboCity, key);
    lon.push_back(lo);
    lat.push_back(la);
  }
  CityLon = lon;
  CityLat = lat;
  CboCity->setCurrentIndex(0);
}

// The leading :: picks the free function. Without it the member would call itself without end.
bool TFrmMain::CleanText(AnsiString& text, int max) { return ::CleanText(text, max); }

// Checks the input, copies it into CurrentRecord and casts. Both range checks come before the
// first write, so rejected input leaves the record as it was. keStyle is not set here: the caller
// decides it, as BtnPaiClick does.
void TFrmMain::CastFromInputs() {
  // Cleared first, so that an early return or a failed cast leaves StepDateTime locked until a
  // chart has succeeded.
  ChartValid = false;
  AnsiString name = TrimBlanks(EdtName->Text());
  if (CleanText(name, 10)) {
    dlg::ShowMessage(kNameCleaned);
    // Only a text that CleanText changed is written back; the record is later filled from the box,
    // not from this local copy.
    EdtName->SetText(name);
  }
  AnsiString event = TrimBlanks(EdtEvent->Text());
  if (CleanText(event, 100)) {
    dlg::ShowMessage(kEventCleaned);
    EdtEvent->SetText(event);
  }
  // A text that is no number becomes 0, fails the range check and gets the same message as a year
  // out of range. The birth year below works alike.
  int year = StrToIntDef(EdtYear->Text(), 0);
  if (year < 1900 || year > 2200) {
    dlg::MessageBox(this, kYearRange, kYearTitle, dlg::btnOk, dlg::iconWarning);
    EdtYear->setFocus();
    return;
  }
  int birth = StrToIntDef(LedtYear->Text(), 0);
  if (birth < 4) {
    dlg::MessageBox(this, kBirthRange, kBirthTitle, dlg::btnOk, dlg::iconWarning);
    LedtYear->setFocus();
    return;
  }
  TRecordData& r = CurrentRecord;
  r.date.year = static_cast<std::int16_t>(year);
  // Keeps the arrows in step with a year typed by hand, so the next click starts from it.
  UpYear->SetPosition(year - 1900);
  r.birthYear = static_cast<std::int16_t>(birth);
  r.date.month = static_cast<std::int16_t>(CboM->currentIndex() + 1);
  r.date.day = static_cast<std::int16_t>(CboD->currentIndex() + 1);
  r.date.hour = static_cast<std::int16_t>(CboH->currentIndex());
  r.date.minute = static_cast<std::int16_t>(CboMinute->currentIndex());
  r.lunar = RdoNong->isChecked() ? 1 : 0;
  r.leap = ChkRun->isChecked() ? 1 : 0;
  r.male = RdoMan->isChecked() ? 1 : 0;
  r.prov = static_cast<std::int16_t>(CboProv->currentIndex());
  r.city = static_cast<std::int16_t>(CboCity->currentIndex());
  int c = CboCity->currentIndex();
  // Fails when no city is chosen or the list came from ResetCityList, which stores no coordinates.
  if (c >= 0 && c < static_cast<int>(CityLon.size())) {
    r.lon = CityLon[c];
    r.lat = CityLat[c];
  } else {
    // No coordinates behind the city list: the default place.
    r.lon = 120.0f;
    r.lat = 30.0f;
  }
  // The text is first cut by CutChars to the length limit of the box; snprintf then bounds it by
  // the field and adds the closing zero.
  std::snprintf(r.name, sizeof r.name, "%s", gbk::CutChars(EdtName->Text(), 20).c_str());
  std::snprintf(r.event, sizeof r.event, "%s", gbk::CutChars(EdtEvent->Text(), 200).c_str());
  // No selection is -1, which would turn into 255 in an unsigned byte; it is stored as 0, the
  // first entry, instead.
  r.guiStyle = static_cast<std::uint8_t>(CboYy->currentIndex() < 0 ? 0 : CboYy->currentIndex());
  r.zhanShi = static_cast<std::uint8_t>(CboZhanShi->currentIndex() < 0 ? 0 : CboZhanShi->currentIndex());
  int p = CboProv->currentIndex();
  AnsiString addr;
  // True only for real provinces, giving "province-city,". Index 34 and no choice at all both give
  // the unknown place text.
  if (p >= 0 && p < 34)
    addr = std::string(ProvinceName[p]) + "-" + ComboText(CboCity, CboCity->currentIndex()) + ",";
  else
    addr = kUnknownPlaceText;
  std::snprintf(r.addrName, sizeof r.addrName, "%s", addr.c_str());
  r.panStyle = N8->isChecked() ? 0 : 1;
  if (Chart->PaiPan(CurrentRecord))
    ChartValid = true;
  else
    dlg::MessageBox(this, Chart->errText, kErrorTitle, dlg::btnOk, dlg::iconError);
}

void TFrmMain::BtnPaiClick() {
  CurrentRecord.keStyle = 0;
  CastFromInputs();
}

// Moves the time of the last chart and casts again: k = 1 is a day back, 2 a day on, 3 and 4 a
// twelfth of a day back and on, that is two hours, one branch.
void TFrmMain::StepDateTime(int k) {
  if (!ChartValid) {
    dlg::MessageBox(this, kCastFirst, kCastFirstTitle, dlg::btnOk, dlg::iconInformation);
    return;
  }
  DateTimeRec d;
  double jd = Chart->GetPanTime(d);
  double s = (k == 1 || k == 3) ? -1.0 : 1.0;
  if (k <= 2)
    jd += s;
  else
    jd += s / 12.0;
  // Five seconds absorb the rounding of the day fraction: 09:00 may come out a hair below and
  // would be read as 08:59. The boxes hold whole minutes, so the extra seconds are dropped again
  // and do not add up over many steps.
  jd += 5.0 / 86400.0;
  Chart->JdToDate(jd, d);
  UpYear->SetPosition(d.year - 1900);
  EdtYear->SetText(std::to_string(d.year));
  CboM->setCurrentIndex(d.month - 1);
  CboD->setCurrentIndex(d.day - 1);
  CboH->setCurrentIndex(d.hour);
  CboMinute->setCurrentIndex(d.minute);
  // The boxes were just filled from the Julian day as a solar date, so the lunar choice and the
  // leap month must go, or the same numbers would be read as another day.
  RdoGong->setChecked(true);
  ChkRun->setChecked(false);
  BtnPaiClick();
}

// Only fills the boxes; no chart is cast until the user asks for one.
void TFrmMain::SbtoNowClick() {
  RdoGong->setChecked(true);
  ChkRun->setChecked(false);
  DateTimeRec now = LocalNow();
  int y = now.year;
  if (y > 2200 || y < 1900) y = 2200;
  UpYear->SetPosition(y - 1900);
  EdtYear->SetText(std::to_string(UpYear->Position() + 1900));
  CboM->setCurrentIndex(now.month - 1);
  CboD->setCurrentIndex(now.day - 1);
  CboH->setCurrentIndex(now.hour);
  CboMinute->setCurrentIndex(now.minute);
}

void TFrmMain::SBtoShiClick() {
  // Draws 1 to 12, so item 0, the regular method, cannot come up. For k = 12 the name is entry 0,
  // the same one the list shows there.
  int k = ProgramRandom() % 12 + 1;
  CboZhanShi->setCurrentIndex(k);
  dlg::MessageBox(this, Format1(kDrawnHour, DiZhiName[k % 12]), kDrawnTitle, dlg::btnOk,
                  dlg::iconInformation);
}

void TFrmMain::UpYearClick() { EdtYear->SetText(std::to_string(UpYear->Position() + 1900)); }

void TFrmMain::N8Click() {
  // Only the ticks change. The layout is read as panStyle at the next cast, so a chart already
  // drawn stays as it is.
  N8->setChecked(true);
  N10->setChecked(false);
}

void TFrmMain::N10Click() {
  N10->setChecked(true);
  N8->setChecked(false);
}

void TFrmMain::SbtoOtherClick() {
  auto* d = new TFrmOtherQi(this);
  // Any result other than OK leaves the chart and ChartValid alone. The dialog is deleted right
  // here, since as a child of the window it would otherwise live until the window goes.
  if (dlg::ShowModal(d) == dlg::idOk) CastFromInputs();
  delete d;
}

// ---- panes ----

void TFrmMain::SelectionFont(TRichEdit* pane) {
  if (pane->SelLength() <= 0) return;
  TTextAttributes a = pane->SelAttributes();
  // An empty name, as a selection may report, is replaced by the pane's font so that the dialog
  // opens with a usable one.
  if (a.Name.empty()) a.Name = pane->FontName();
  dlgfont.Font = a;
  if (!dlgfont.Execute(this)) return;
  const TTextAttributes chosen = dlgfont.Font;
  pane->SetSelColor(chosen.Color);
  pane->SetSelStyle(chosen.Style);
  // The dialog shows whole points: text drawn at a pixel size between two of them keeps
  // its size unless another one is chosen.
  if (chosen.Size != a.Size) pane->SetSelSize(chosen.Size);
  pane->SetSelName(chosen.Name);
}

void TFrmMain::RlyimportClick() {
  dlgimport.Filter = kImportFilter;
  dlgimport.FilterIndex = 1;
  if (!dlgimport.Execute(this)) return;
  bool ok = false;
  try {
    // The pane is emptied before reading, so a failed import does not bring the former text back.
    // The attributes set next give a file without formatting of its own a plain black look at the
    // pane's size.
    RedtOut->Clear();
    TTextAttributes a;
    a.Size = RedtOut->FontSize();
    a.Color = clBlack;
    a.Style = 0;
    RedtOut->SetDefAttributes(a);
    ok = RedtOut->LoadFromFile(gbk::ToUtf8(dlgimport.FileName));
  } catch (...) {
    ok = false;
  }
  if (!ok) dlg::MessageBox(this, kImportError, kImportTitle, dlg::btnOk, dlg::iconNone);
}

void TFrmMain::SavePaneAs(TRichEdit* pane) {
  dlgsave.Filter = kSaveFilter;
  // The extension is added below from the chosen filter, so the dialog must not add one too: "a"
  // becomes "a.rtf" or "a.txt".
  dlgsave.DefaultExt.clear();
  if (!dlgsave.Execute(this)) return;
  bool rtf = dlgsave.FilterIndex == 1;
  // Switches the pane to plain text for the time of saving; it is switched back before the result
  // is checked, so a failed save does not leave it in that mode.
  if (!rtf) pane->SetPlainText(true);
  std::string path = gbk::ToUtf8(dlgsave.FileName) + (rtf ? ".rtf" : ".txt");
  bool ok = pane->SaveToFile(path);
  if (!rtf) pane->SetPlainText(false);
  if (!ok) {
    dlg::ShowMessage(Format1(kSaveFailed, gbk::FromUtf8(path).c_str()));
    return;
  }
  dlg::ShowMessage(kSaved);
}

void TFrmMain::PrintPane(TRichEdit* pane) {
  if (dlg::MessageBox(this, kPrintQuestion, kPrintTitle, dlg::btnYesNo, dlg::iconInformation) != dlg::idYes)
    return;
  // Starts as true, so only a failed Print or an exception leads to the message. Cancelling the
  // printer dialog returns without one.
  bool ok = true;
  try {
    if (!dlgprint.Execute(this)) return;
    ok = pane->Print("");
  } catch (...) {
    ok = false;
  }
  if (!ok) dlg::MessageBox(this, kPrintError, kPrintErrorTitle, dlg::btnOk, dlg::iconError);
}

void TFrmMain::OsetmoClick() {
  // Changes the pane only. The settings file gets the values at closing, when WriteSettings reads
  // them back from the pane; the same goes for the font and colour commands below.
  RedtOut->SetFontName(kSongTi);
  SetPaneColor(clWhite);
  RedtOut->SetFontSize(12);
  dlg::ShowMessage(kSetDone);
}

void TFrmMain::OmnusetfontClick() {
  TTextAttributes a;
  a.Name = RedtOut->FontName();
  a.Size = RedtOut->FontSize();
  dlgfont.Font = a;
  if (!dlgfont.Execute(this)) return;
  RedtOut->SetFontName(dlgfont.Font.Name);
  RedtOut->SetFontSize(dlgfont.Font.Size);
  dlg::ShowMessage(kSetDone);
}

void TFrmMain::OmnusetcolorClick() {
  dlgcolor.Color = RedtOut->Color();
  if (!dlgcolor.Execute(this)) return;
  SetPaneColor(dlgcolor.Color);
  dlg::ShowMessage(kSetDone);
}

void TFrmMain::SetPaneColor(TColor c) { RedtOut->SetColor(c); }

bool TFrmMain::eventFilter(QObject* obj, QEvent* ev) {
  if (obj == Tree->viewport() && ev->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(ev);
    // Told of every button, before the tree itself handles the press.
    TreeMouseDown(me->button());
    if (me->button() == Qt::RightButton) {
      // The right button keeps the selection: the menu belongs to the node selected before.
      PopGuaLi->popup(me->globalPosition().toPoint());
      // Swallows the right press, so the tree does not see it and cannot move the selection. Other
      // buttons fall through to the normal handling.
      return true;
    }
  }
  return QMainWindow::eventFilter(obj, ev);
}
