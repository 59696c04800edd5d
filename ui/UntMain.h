#pragma once
// The main window.
#include <QMainWindow>

class TFrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFrmMain(QWidget* parent = nullptr);
};
