#pragma once
// The window of the first small method (小六壬一): it gathers a lunar date and hour, the
// sex, an age and a 流月 month, casts lessons and personal charts with the engine it holds,
// passes clicks on the picture and the two check boxes on to it and shows its error text.
// Also the picture output both small methods share (copy, save as BMP or JPEG, print),
// the loading of a help text into a memo, and the Qt side of the engine's canvas and memo.
#include <QDialog>
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/qt/Dialogs.h"
#include "smallcharts/Jiangliuren.h"

class QCheckBox;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// The engine's canvas on a QImage. Sizes are points at 96 dots per inch, as the program's
// windows use them; texts are GBK.
class TQtJiangCanvas : public MJiangCanvas {
 public:
  explicit TQtJiangCanvas(QImage& image) : image_(image) {}
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void SetFont(const std::string& name, int size, bool bold) override;
  void SetFontSize(int size) override;
  void SetFontColor(TJiangColor c) override { fontColor_ = c; }
  void SetBrush(TJiangColor c, bool solid) override { brushColor_ = c; brushSolid_ = solid; }
  void SetPen(TJiangColor c, int width, bool solid) override;
  void SetPenWidth(int width) override { penWidth_ = width; }
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void MoveTo(int x, int y) override { penX_ = x; penY_ = y; }
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, const std::string& text) override;
  int TextWidth(const std::string& text) override;
  int TextHeight(const std::string& text) override;

  static QColor ToQColor(TJiangColor c);

 private:
  QFont Font() const;
  QImage& image_;
  std::string fontName_;
  int fontSize_ = 14;
  bool bold_ = false;
  TJiangColor fontColor_ = 0;
  TJiangColor brushColor_ = 0xFFFFFF;
  bool brushSolid_ = true;
  TJiangColor penColor_ = 0;
  int penWidth_ = 1;
  bool penSolid_ = true;
  int penX_ = 0, penY_ = 0;
};

// The engine's memo on a plain text box: each block is appended as lines (CR LF breaks).
class TQtJiangMemo : public MJiangMemo {
 public:
  explicit TQtJiangMemo(QPlainTextEdit* edit) : edit_(edit) {}
  void Clear() override;
  void Add(const std::string& text) override;
  // The lines of the box (GBK), for the window's callers and tests.
  static std::string TextOf(QPlainTextEdit* edit);

 private:
  QPlainTextEdit* edit_;
};

// The picture box: shows the image at its own size, reports presses and offers its menu.
class TPictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit TPictureBox(QImage& image, QWidget* parent = nullptr);
  std::function<void(Qt::MouseButton, int, int)> OnMouseDown;
  QMenu* PopupMenu = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QImage& image_;
};

namespace picout {

// The rectangle a picture is printed into on a portrait page of pw x ph dots: width pw x f
// from the left edge pw x l (both truncated), the picture's height to its width, at ph / 30
// from the top. Method one uses (0.6, 0.2), method two (0.8, 0.1).
struct PrintBox {
  int left, top, width, height;
};
PrintBox PrintRect(int pw, int ph, int imageW, int imageH, double f, double l);

// Writes a JPEG file (path in file-system bytes) with the given quality; false on failure.
bool SaveJpeg(const QImage& image, const std::string& path, int quality);

void CopyPicture(const QImage& image);
// Asks for a name (BMP or JPEG, JPEG preselected), appends the extension of the chosen
// type unless the name already ends in it, saves and says "已保存！". When the name with
// the extension exists and the user will not replace it, the dialog opens again.
void SavePicture(QWidget* owner, const QImage& image, dlg::TSaveDialog& dialog);
// Asks, runs the print dialog and prints the picture on a portrait page.
void PrintPicture(QWidget* owner, const QImage& image, double f, double l);

}  // namespace picout

namespace smallwin {

// The layout both small methods' windows keep as they are resized: the left panel keeps
// its width over the window's height, with the picture at its place and the control panel
// docked at its bottom; the memo fills the rest of the window. Below the window's least
// height the panels keep the layout of that height.
void DockPanels(QWidget* form, QWidget* left, QWidget* controls, QWidget* memo);

// The least size of such a window: the control panel stays below the picture with the
// picture's top margin between them, and the memo keeps room for a few characters.
QSize LeastSize(QWidget* left, QWidget* picture, QWidget* controls);

// Called on every resize of a shown window: a size below the window's least size, which
// an X server without a window manager lets through, is answered by growing the window
// back to its least size, as a window manager would keep it. `grownBack` counts the
// answers since the window last had a larger size of the user's own; after a few the
// system is taken to insist, and the window stays as it is made.
void KeepLeastSize(QWidget* form, int& grownBack);

}  // namespace smallwin

// Loads the help text `name` (the program folder's "resources/<name>.txt", GBK) into the
// box, replacing what it showed.
void LoadResText(const std::string& name, QPlainTextEdit* lines);

class TFrmJiangLiuRen : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmJiangLiuRen(QWidget* parent = nullptr);
  ~TFrmJiangLiuRen() override;

  QImage Picture{585, 545, QImage::Format_RGB32};
  TPictureBox* ImgJiang;
  QPlainTextEdit* MeoJiang = nullptr;
  QToolButton* SbtoNow;
  QComboBox *CboY, *CboM, *CboD, *CboH, *CboAge, *CboLiuYue;
  QPushButton* BitBtn2;  // help
  QRadioButton *RdoMan, *RdoWoman;
  QCheckBox *ChkColorJiang, *ChkTaiJi;
  QPushButton *BtnJiang, *BtnJiangRan, *BitBtn6, *BitBtn1, *BitBtn3, *BitBtn4, *BitBtn5;
  QMenu* pMenuJiang;
  QAction *MenuItem5, *MenuItem6, *MenuItem7;
  dlg::TSaveDialog dlgbmpsave;

  bool ChartReady = false;
  MJiangLiuRen Engine;

  void FormCreate();
  bool GetNowLunar(DateTimeRec& lunar);
  void SbtoNowClick();
  void MakeInput(JiangLiuRenInput& r);
  void CastKe(int mode, std::int64_t number);
  void CastMing(int mode);
  void BtnJiangClick() { CastKe(JiangTimeKe, 0); }
  void BtnJiangRanClick();
  void BitBtn6Click() { CastKe(JiangRandomKe, 0); }
  void BitBtn1Click() { CastMing(JiangBenMing); }
  void BitBtn3Click() { CastMing(JiangDaYun); }
  void BitBtn4Click() { CastMing(JiangLiuNian); }
  void BitBtn5Click() { CastMing(JiangLiuYue); }
  void ImgJiangMouseDown(Qt::MouseButton button, int x, int y);
  void ChkColorJiangClick();
  void ChkTaiJiClick();
  void BitBtn2Click();
  void MenuItem5Click();
  void MenuItem6Click();
  void MenuItem7Click();

  // The left panel keeps its width and the full height with the controls docked at its
  // bottom; the memo takes the rest of the window.
  void FormResize();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* leftPanel_ = nullptr;
  QWidget* bottomPanel_ = nullptr;
  int grownBack_ = 0;
  TQtJiangCanvas canvas_{Picture};
  TQtJiangMemo* memo_ = nullptr;
  void Cast(JiangLiuRenInput& r);
};

// Opens a fresh 小六壬一 window modally over parent and frees it when it closes.
void ShowJiangLiuRen(QWidget* parent);
