// The main window's tools, options and help commands that open windows of their own: the
// place table editor, the chart settings, the two small methods, the help window and the
// help document. Each modal window is made fresh for one use and freed when it closes.
#include <memory>

#include "platform/qt/Dialogs.h"
#include "smallcharts/UntJiangLiuRen.h"
#include "smallcharts/UntYangLiuRen.h"
#include "ui/UntDiLi.h"
#include "ui/UntMain.h"
#include "ui/UntSet.h"
#include "ui/UntTxtHelp.h"

namespace {

const AnsiString kMsgRetry = gbk::FromUtf8("请重试一次");
const AnsiString kTitleRetry = gbk::FromUtf8("重试");

}  // namespace

void TFrmMain::mnuT_diliClick() {
  auto d = std::make_unique<TFrmDiLi>(this);
  dlg::ShowModal(d.get());
}

void TFrmMain::OmnuSetPanClick() {
  auto d = std::make_unique<TFrmSet>(this);
  dlg::ShowModal(d.get());
}

void TFrmMain::mnuH_helpClick() {
  auto d = std::make_unique<TFrmTxtHelp>(this);
  dlg::ShowModal(d.get());
}

void TFrmMain::N13Click() { ShowJiangLiuRen(this); }

void TFrmMain::N14Click() { ShowYangLiuRen(this); }

void TFrmMain::mnuT_zhishiClick() {
  bool opened = false;
  try {
    opened = helpdoc::Open(helpdoc::DocumentPath());
  } catch (...) {
    opened = false;
  }
  if (!opened) dlg::MessageBox(this, kMsgRetry, kTitleRetry, dlg::btnOk, dlg::iconInformation);
}
