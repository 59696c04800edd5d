#pragma once
// Interface size scaling: one step in points, read at start from section "set" of
// "dat/qmx.ini", is added to the font of every control of a window, and bounds grow by the
// ratio of the test character "国" measured in 宋体 at the old and the new size. Each
// window that takes part calls ChangeFormSize once when it is created or first shown.
// The screen-wide hint font (tool tips) and, on request, the menu font follow.
#include <QImage>
#include <QStringList>
#include <memory>

class QObject;
class QWidget;

class MUiFont {
 public:
  MUiFont();
  ~MUiFont();

  void LoadSetting();
  // Ratios for going from size to size + SizeStep; false (ratios untouched) when the new
  // size lies outside 3..100 points.
  bool GetScale(int size, float& widthRatio, float& heightRatio);
  // Scales one window and its controls, except those named in skip (object names), which
  // keep their bounds and font; an empty list skips none. False when nothing was changed.
  bool ChangeFormSize(QWidget* form, const QStringList& skip = QStringList());
  void ChangeControlSize(QWidget* control, float widthRatio, float heightRatio, int size);
  void ChangeBounds(QWidget* control, float widthRatio, float heightRatio);
  // Point size of an object's "font" property; 0 when it has none.
  int GetFontSize(const QObject* object) const;
  void SetFontSize(QObject* object, int size);
  // The suggested step for the current screen width, measured at the dialog's font size.
  int GetAutoSizeVar(const QWidget* dialog);
  // The same for a given font size and screen width in pixels.
  int GetAutoSizeVarFor(int fontSize, int screenWidth);

  std::unique_ptr<QImage> MeasureBmp;  // measuring surface, 50 x 50
  QStringList SkipNames;
  int SizeStep = 0;
  bool ChangeMenuSize = false;

 private:
  // Width and height of the test character in 宋体 at a point size.
  void Measure(int size, int& width, int& height);
};

// The one instance, made before any window and living until exit.
extern MUiFont UiFont;
