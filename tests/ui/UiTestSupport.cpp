/*
 * Drives the main window in tests without a user. The script installs a dialog handler that
 * records each request and answers it from queued steps or a default, while the fixture resets the
 * global store, pins the clock and owns the window. Files and skins have to be written before the
 * window is opened, since they are meant for its start.
 */
#include "UiTestSupport.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/Files.h"

TUiScript::TUiScript() {
  dlg::SetHandler([this](const dlg::Request& r) {
    asked.push_back(r);
    dlg::Answer a;
    // Answered ahead of the queue, so a plain message is recorded but never uses up a step meant
    // for a later question.
    if (r.kind == dlg::Kind::ShowMessage) {
      a.result = dlg::idOk;
      return a;
    }
    if (!steps.empty()) {
      // The step leaves the queue before it runs, so a dialog opened from inside it gets the next
      // step, not the same one again.
      Step s = std::move(steps.front());
      steps.pop_front();
      return s(r);
    }
    if (r.kind == dlg::Kind::MessageBox && r.buttons == dlg::btnOk) {
      a.result = dlg::idOk;
      return a;
    }
    // With no step left, only message boxes get the fallback; other dialogs, such as file
    // choosers, count as cancelled.
    a.result = r.kind == dlg::Kind::MessageBox ? fallback : dlg::idCancel;
    return a;
  });
}

// The handler captures this object, so it must not outlive it.
TUiScript::~TUiScript() { dlg::SetHandler(nullptr); }

void TUiScript::PushResult(int result) {
  Push([result](const dlg::Request&) {
    dlg::Answer a;
    a.result = result;
    return a;
  });
}

void TUiScript::PushFile(const std::string& path, int filterIndex) {
  Push([path, filterIndex](const dlg::Request&) {
    dlg::Answer a;
    a.result = dlg::idOk;
    a.text = path;
    a.filterIndex = filterIndex;
    return a;
  });
}

int TUiScript::Count(const char* utf8) const {
  std::string t = G(utf8);
  int n = 0;
  for (const auto& r : asked)
    if (r.text == t) ++n;
  return n;
}

std::vector<std::string> TUiScript::Texts() const {
  std::vector<std::string> v;
  for (const auto& r : asked) v.push_back(U(r.text));
  return v;
}

MainWindowTest::MainWindowTest() {
  // The one store object of the program keeps its id counter when bound to another file:
  // every test starts from a fresh, unbound one.
  CaseBase.~MRecordBase();
  new (&CaseBase) MRecordBase();
  SetLocalClock([] { return DateTimeRec{2008, 5, 12, 14, 28}; });
}

MainWindowTest::~MainWindowTest() {
  // The window goes first, while the pinned clock and the script, a member destroyed after this
  // body, are still in place.
  Free();
  SetLocalClock(nullptr);
}

TFrmMain* MainWindowTest::Open() {
  w = std::make_unique<TFrmMain>();
  w->show();
  QApplication::processEvents();
  return w.get();
}

void MainWindowTest::CloseAndFree() {
  if (!w) return;
  // Applies only once the queue is empty: steps still waiting answer the closing questions first.
  script.fallback = dlg::idYes;
  w->close();
  w.reset();
}

void MainWindowTest::Free() {
  if (!w) return;
  w->Terminate();
  w.reset();
  // The skin is the application's: the next window opens as at a new start of the
  // program, before any skin is in force.
  qApp->setStyleSheet(QString());
}

void MainWindowTest::WriteFile(const std::string& rel, const std::string& content) {
  files::ForceDirectories(files::ExtractFilePath(dir.file(rel)));
  files::WriteFile(dir.file(rel), content);
}

void MainWindowTest::ChooseSkin(const std::string& skin) {
  const std::string shipped = files::ExtractFilePath(__FILE__) + "../../resources/program/skins/";
  for (const char* name : {"Mx1.skn", "Warm.skn"}) {
    std::string data;
    // A failed assertion leaves only this function, so the caller continues with the settings file
    // unwritten.
    ASSERT_TRUE(files::ReadFile(shipped + name, data)) << name;
    WriteFile(std::string("skins/") + name, data);
  }
  WriteFile("dat/qmxinit.ini", skin.empty() ? "[window]\nskined=0\n" : "[window]\nskined=1\nskinname=" + skin + "\n");
}

std::string MainWindowTest::ReadFile(const std::string& rel) const {
  std::string s;
  files::ReadFile(dir.file(rel), s);
  return s;
}

int MainWindowTest::StoreCase(const char* nameUtf8, int y, int mo, int d, int h, int mi, bool male,
                              const char* categoryUtf8, bool lunar, bool leap) {
  TRecordData r;
  // Cuts a name too long for the fixed field, counted in GBK bytes, and still terminates it.
  std::snprintf(r.name, sizeof r.name, "%s", G(nameUtf8).c_str());
  r.date = DateTimeRec{static_cast<std::int16_t>(y), static_cast<std::int16_t>(mo), static_cast<std::int16_t>(d),
                       static_cast<std::int16_t>(h), static_cast<std::int16_t>(mi)};
  r.male = male ? 1 : 0;
  r.lunar = lunar ? 1 : 0;
  r.leap = leap ? 1 : 0;
  r.birthYear = 1978;
  r.prov = 34;
  r.lon = 120;
  r.lat = 30;
  std::snprintf(r.event, sizeof r.event, "%s", G("求财").c_str());
  r.className = G(categoryUtf8);
  r.remarkText = G("评语");
  r.remarkFile = r.name + std::string("_note");
  return CaseBase.AddCase(r);
}
