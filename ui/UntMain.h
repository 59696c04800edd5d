#pragma once
// The main window: the chart input panel and casting, the chart and comment panes, the
// case tree with its background loader, the case commands, the window settings file and
// the skin menu. Computing stays in the chart engine and the store; this unit gathers
// input, calls them and shows the result. Texts in memory are GBK; Qt sees them only
// through qtext.
#include <QMainWindow>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "calendar/DateTimeRec.h"
#include "chart/RecordData.h"
#include "platform/Gbk.h"
#include "platform/qt/Dialogs.h"
#include "store/Recordbase.h"

class QAction;
class QComboBox;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TGbkEdit;
class TIniFile;
class TRichEdit;
class MLiuRenEx;
class TSkinData;

// The year spinner beside the year edit: two arrow buttons and a position, not bound to
// the edit.
class TUpDown : public QWidget {
  Q_OBJECT
 public:
  explicit TUpDown(QWidget* parent = nullptr);
  int Position() const { return pos_; }
  void SetPosition(int p);
  int Min = 0, Max = 300;
  void StepUp() { Step(+1); }
  void StepDown() { Step(-1); }
 signals:
  void Clicked();

 private:
  void Step(int d);
  int pos_ = 0;
};

struct TLoaderResult;

// One case waiting to be shown in the tree.
struct TCusTreeItem {
  int Id = 0;
  AnsiString Text;
  AnsiString ClassName;
  unsigned char Male = 0;
  double DateKey = 0;
  int SurnameKey = 0;
};

// ---- globals of the unit ----
extern std::string ProgramDir;  // program folder with trailing "/"; set when the window is created
extern MRecordBase CaseBase;
extern TIniFile* InitIni;       // "dat/qmxinit.ini" while the window is shown
extern bool CaseLoaded;
extern int LoadedCaseId;
extern std::string LoadedNotePath;
class TFrmMain;
extern TFrmMain* FrmMain;

// The program's one pseudo-random generator, seeded once when the main window is made.
void SeedProgramRandom(unsigned seed);
int ProgramRandom();  // 0 .. 2^31-1
// The local clock; tests pin it.
DateTimeRec LocalNow();
void SetLocalClock(std::function<DateTimeRec()> clock);  // empty: the system clock

// Message texts shared by the main window's units (GBK).
extern const AnsiString kMsgWaitLoading;  // "请等待案例加载完毕！"

class TFrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFrmMain(QWidget* parent = nullptr);
  ~TFrmMain() override;

  // ---- tree ----
  QTreeWidget* Tree;
  QSplitter* Splitter1;
  // ---- main panel ----
  QWidget* PanelMain;
  QToolBar* ToolBar1;
  QToolButton *TbtoOne1, *TbtoOne2, *TbtoTwo1, *TbtoTwo2;
  QSplitter* SplitterDuan;
  TRichEdit* RedtOut;
  TRichEdit* RedtPingYu;
  // ---- input panel ----
  QWidget* PanInput;
  QWidget* Panel2;
  QToolButton* SbtoNow;
  TGbkEdit* EdtYear;
  TUpDown* UpYear;
  QComboBox *CboM, *CboD, *CboH, *CboMinute;
  QRadioButton *RdoGong, *RdoNong;
  QCheckBox* ChkRun;
  QToolButton* SBtoShi;
  QComboBox* CboZhanShi;
  QComboBox* CboYy;
  QRadioButton *RdoMan, *RdoWoman;
  TGbkEdit* LedtYear;
  TGbkEdit* EdtName;
  QComboBox *CboProv, *CboCity;
  TGbkEdit* EdtEvent;
  QToolButton* SbtoOther;
  QPushButton* BtnPai;
  QPushButton* BtoNewKe;
  QToolButton* SbtoSave;

  // ---- main menu ----
  QMenu *mnufile, *mnutool, *Omnu, *mnuhelp;
  QAction *mnuF_save, *N3, *N5, *N11, *N7, *db1, *db2, *N6;
  QMenu* N16;
  QAction *mnuT_dili, *mnuT_wnl, *N13, *N14, *mnuT_zhishi;
  QMenu *Omnuset, *MenuPanDirection, *Opt_Skin;
  QAction *Osetmo, *Omnusetfont, *Omnusetcolor, *N8, *N10, *OmnuSetPan;
  QAction* mnuH_help;
  // ---- tree popup ----
  QMenu* PopGuaLi;
  QMenu* pMenuShowStyle;
  QAction *N18, *N19, *N20, *N21, *N22, *az1, *za1, *N23;
  QAction *pop_ming_pai, *pop_ming_delete, *N15, *N24, *pop_search, *pop_s_full, *N25, *pMenuRecord;
  QMenu* pop_ming_move;
  // ---- pane popups ----
  QMenu* PopRdtqmx;
  QAction *MenuItem5, *MenuItem7, *MenuItem8, *MenuItem9, *MenuItem10, *MenuItem11, *RlySetFont,
      *Rlyimport, *RlysaveAs, *Rlyprint;
  QMenu* PopPingYu;
  QAction *MenuItem21, *MenuItem2, *MenuItem3, *MenuItem25, *MenuItem26, *MenuItem27, *MenuItem29,
      *MenuItem32, *MenuItem33;
  // ---- dialogs and skin ----
  dlg::TFontDialog dlgfont;
  dlg::TColorDialog dlgcolor;
  dlg::TSaveDialog dlgsave;
  dlg::TOpenDialog dlgimport;
  dlg::TPrintDialog dlgprint;
  std::unique_ptr<TSkinData> SkinData;

  // ---- state ----
  std::vector<float> CityLon, CityLat;
  bool ChartValid = false;
  SearchCriteria Criteria;
  MLiuRenEx* Chart = nullptr;
  std::thread LoaderThread;
  int ShowStyle = 1;
  int SortMode = 0;
  AnsiString SurnameOrder;
  TRecordData LoadedRecord;
  TRecordData CurrentRecord;
  std::atomic<bool> StopLoading{false};
  int PendingWindowState = 0;
  int CaseTotal = 0;
  int TreeTag = 0;  // the busy flag: 1 while a display of cases is in progress

  // ---- life cycle ----
  void FormCreate();
  void FormShow();
  // Runs the close questions; false keeps the window open.
  bool FormClose();
  void N6Click();
  // Ends the program without the close questions and without writing the settings (the
  // data maintenance exits).
  void Terminate();

  // ---- settings and skin ----
  void LoadSettings();
  void WriteSettings();
  void BuildSkinMenu(QMenu* menu);
  void SkinItemClick(QAction* item);

  // ---- input panel and casting ----
  void FillInputCombos();
  void CboProvClick();
  // The city list as before any province is chosen: the one item 未知地, no coordinates.
  void ResetCityList();
  void CastFromInputs();
  void BtnPaiClick();
  void StepDateTime(int k);
  void TbtoOne1Click() { StepDateTime(1); }
  void TbtoOne2Click() { StepDateTime(2); }
  void TbtoTwo1Click() { StepDateTime(3); }
  void TbtoTwo2Click() { StepDateTime(4); }
  void SbtoNowClick();
  void SBtoShiClick();
  void UpYearClick();
  void N8Click();
  void N10Click();
  void SbtoOtherClick();
  static bool CleanText(AnsiString& text, int max);

  // ---- panes ----
  void RlySetFontClick() { SelectionFont(RedtOut); }
  void MenuItem29Click() { SelectionFont(RedtPingYu); }
  void RlyimportClick();
  void RlysaveAsClick() { SavePaneAs(RedtOut); }
  void MenuItem32Click() { SavePaneAs(RedtPingYu); }
  void RlyprintClick() { PrintPane(RedtOut); }
  void MenuItem33Click() { PrintPane(RedtPingYu); }
  void OsetmoClick();
  void OmnusetfontClick();
  void OmnusetcolorClick();

  // ---- tree (Untmain2.cpp) ----
  void ShowCases(const std::vector<int>& ids);
  // Reads the cases of ids and builds the sorted items; false when stopped. caption, when
  // given, is called with the caption text the window should show.
  // Also runs on the loader thread: it reads the store and StopLoading, nothing else of
  // the window. onStart runs once before the first record.
  bool LoadCaseItems(const std::vector<int>& ids, int sortMode, const AnsiString& surnames,
                     std::vector<TCusTreeItem>& items, std::vector<AnsiString>& classesInUse,
                     const std::function<void()>& onStart);
  static void InsertCaseItem(const TCusTreeItem& item, std::vector<TCusTreeItem>& items, int mode);
  static int FindTieIndex(int mid, const TCusTreeItem& item, const std::vector<TCusTreeItem>& items,
                          int mode);
  void FillCaseTree(const std::vector<TCusTreeItem>& items, const std::vector<AnsiString>& classes);
  static AnsiString GetCaseNodeText(const TRecordData& rec);
  void GetShownCaseIds(std::vector<int>& ids) const;
  void GetClassNodes(std::vector<AnsiString>& texts, std::vector<QTreeWidgetItem*>& nodes) const;
  QTreeWidgetItem* FindCaseNode(int id) const;
  int GetNodeCaseId(QTreeWidgetItem* node) const;
  int GetSelectedCaseId() const;
  void SetCaseTotal(int n);
  void ShowStyleClick(QAction* item);
  void TickStyleItems();  // the style items from ShowStyle and SortMode
  void N25Click();
  void pop_s_fullClick();
  static AnsiString GetSurnameOrder();
  // Node helpers: text (GBK), image index, level.
  static AnsiString NodeText(QTreeWidgetItem* node);
  static int NodeImage(QTreeWidgetItem* node);
  int CaseLevel() const { return ShowStyle == 0 ? 1 : 0; }
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const AnsiString& text, int image, int selImage, int id = -1);
  // Waits for a running loader thread (close path, tests).
  void WaitLoader();

  // ---- case commands (Untmain2.cpp) ----
  void SaveCase();
  void mnuF_saveClick() { SaveCase(); }
  void SbtoSaveClick() { SaveCase(); }
  void BtoNewKeClick();
  void pop_ming_paiClick();
  void pop_ming_deleteClick();
  void TreeMouseDown(Qt::MouseButton button);
  void MoveCaseToCategory(QAction* item);
  AnsiString GetPingYuText();
  std::string MakeNoteFileName(const TRecordData& rec, AnsiString& base);
  void SetSaveButton(bool stored);
  bool SaveButtonBlue() const { return saveButtonBlue_; }
  static AnsiString FormatPath(const AnsiString& fmt, const std::string& path);

  // ---- menu commands whose work lies in the Untmain_*.cpp units ----
  void N3Click();
  void N5Click();
  void N11Click();
  void N7Click();
  void db1Click();
  void db2Click();
  void mnuT_diliClick();
  void mnuT_wnlClick();
  void N13Click();
  void N14Click();
  void mnuT_zhishiClick();
  void OmnuSetPanClick();
  void mnuH_helpClick();
  void N15Click();
  void N24Click();
  void pop_searchClick();

  // ---- case searches and the category editor (Untmain_search.cpp) ----
  // Lists the found cases in the chooser, merges the choice into the tree and loads it.
  void ChooseFoundCase(const std::vector<int>& found);
  // Redisplays shown plus the ids of add it lacks (add alone when shown is empty); the
  // node of chosen, or null when the display left it out.
  QTreeWidgetItem* MergeAndShowCases(std::vector<int> shown, const std::vector<int>& add, int chosen);
  // Appends to shown, in their order, the ids of add that shown does not hold yet.
  static void MergeCaseIds(std::vector<int>& shown, const std::vector<int>& add);

  // ---- data maintenance: backup, restore, delete-all, compaction, import, export
  // (Untmain_data.cpp) ----
  struct TLocalTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  };
  // The local time to the second that names backup folders and export files; tests pin it.
  static TLocalTime LocalTimeNow();
  static void SetLocalTimeClock(std::function<TLocalTime()> clock);  // empty: the system clock
  // Opens a folder (file-system path) with its associated program; tests replace it.
  static void SetFolderOpener(std::function<void(const std::string& folder)> opener);  // empty: the desktop's
  // The refusal while a display of cases runs; true when the command must stop.
  bool MaintenanceBusy();

  // The caption the window shows now (GBK).
  std::string CaptionText() const;
  void SetCaption(const AnsiString& gbk);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* ev) override;

 private:
  void BuildControls();
  void BuildMenus();
  void SelectionFont(TRichEdit* pane);
  void SavePaneAs(TRichEdit* pane);
  void PrintPane(TRichEdit* pane);
  void SetPaneColor(TColor c);
  void LoaderDone(std::shared_ptr<TLoaderResult> result);
  void CloseAfterDisplay();

  void ApplyPaneSizes();
  int TreeWidth() const;
  int PingYuHeight() const;

  bool shown_ = false;
  bool terminating_ = false;
  bool saveButtonBlue_ = false;
  int treeWidth_ = 161;
  int pingHeight_ = 148;
  bool closed_ = false;       // FormClose has freed the window's objects
  int uiDisplay_ = 0;         // a display runs on the UI thread (read or fill)
  bool closePending_ = false;  // a close came in during a UI-thread display
  AnsiString caption_;
};
