#pragma once
// The main window under test: a fresh program folder, a pinned clock and every message
// box and dialog answered by a script that records what was asked.
#include <gtest/gtest.h>

#include <QApplication>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/Dialogs.h"
#include "support/TestSupport.h"
#include "ui/UntMain.h"

// Answers in order; a step may look at the request (and fill a modal dialog). When the
// queue is empty, questions get `fallback` (Yes) and notices OK.
class TUiScript {
 public:
  using Step = std::function<dlg::Answer(const dlg::Request&)>;
  TUiScript();
  ~TUiScript();
  void Push(Step s) { steps.push_back(std::move(s)); }
  void PushResult(int result);
  void PushFile(const std::string& path, int filterIndex);
  // Counts the requests of one kind whose text is the GBK of utf8.
  int Count(const char* utf8) const;
  bool Asked(const char* utf8) const { return Count(utf8) > 0; }
  std::vector<std::string> Texts() const;
  void Clear() { asked.clear(); }

  std::deque<Step> steps;
  std::vector<dlg::Request> asked;
  int fallback = dlg::idYes;
};

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest();
  ~MainWindowTest() override;
  // Makes and shows the window (the store, the settings, the tree).
  TFrmMain* Open();
  // Closes the window answering yes to every question, then frees it.
  void CloseAndFree();
  void Free();
  void WriteFile(const std::string& rel, const std::string& content);
  std::string ReadFile(const std::string& rel) const;
  // Puts the shipped skins into the program folder and makes the next Open() use the
  // skin of that name ("" for the system look).
  void ChooseSkin(const std::string& skin);
  // Stores a case directly through the store.
  int StoreCase(const char* nameUtf8, int y, int mo, int d, int h, int mi, bool male = true,
                const char* categoryUtf8 = "求财", bool lunar = false, bool leap = false);

  TempProgramDir dir;
  TUiScript script;
  std::unique_ptr<TFrmMain> w;
};
