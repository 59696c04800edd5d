// The tools menu's perpetual calendar: opens the one calendar window, or brings it to the
// front, with the moment of the chart on screen or, without a chart, of the input panel.
#include <QComboBox>

#include "chart/Liurenex.h"
#include "ui/UntMain.h"
#include "ui/UntWnl.h"

void TFrmMain::mnuT_wnlClick() {
  // Owned by the main window, so that it goes with it; closing it clears FrmWnl.
  if (!FrmWnl) FrmWnl = new TFrmWnl(this);
  DateTimeRec d{};
  if (ChartValid && Chart) {
    Chart->GetPanTime(d);
  } else {
    // Taken as a solar date even when the panel is set to lunar input.
    d.year = static_cast<std::int16_t>(UpYear->Position() + 1900);
    d.month = static_cast<std::int16_t>(CboM->currentIndex() + 1);
    d.day = static_cast<std::int16_t>(CboD->currentIndex() + 1);
    d.hour = static_cast<std::int16_t>(CboH->currentIndex());
    d.minute = static_cast<std::int16_t>(CboMinute->currentIndex());
  }
  FrmWnl->SetDate(d);
  FrmWnl->setWindowState(FrmWnl->windowState() & ~Qt::WindowMinimized);
  FrmWnl->show();
  FrmWnl->raise();
  FrmWnl->activateWindow();
}
