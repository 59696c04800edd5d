#pragma once
// Helpers shared by the tests: Chinese literals are written in UTF-8 and turned into the
// program's GBK text with G(); TempProgramDir gives each test a fresh program folder.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Gbk.h"

inline std::string G(const char* utf8) { return gbk::FromUtf8(utf8); }
inline std::string U(const std::string& gbkText) { return gbk::ToUtf8(gbkText); }

// A fresh temporary folder set as the program folder (with "dat/" in it) for the
// lifetime of the object; removed again at the end.
class TempProgramDir {
 public:
  TempProgramDir();
  ~TempProgramDir();
  TempProgramDir(const TempProgramDir&) = delete;
  TempProgramDir& operator=(const TempProgramDir&) = delete;
  const std::string& path() const { return path_; }  // with trailing "/"
  std::string file(const std::string& rel) const { return path_ + rel; }

 private:
  std::string path_;
  std::string previous_;
};

// Ends the test program with a failure when the object still lives after the given
// number of seconds: a step that would run for hours fails at once, naming itself, instead
// of holding the test runner until its own timeout. The step runs on the caller's thread,
// so it may be one that touches windows.
class TDeadline {
 public:
  TDeadline(std::string what, int seconds);
  ~TDeadline();
  TDeadline(const TDeadline&) = delete;
  TDeadline& operator=(const TDeadline&) = delete;

 private:
  std::mutex lock_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread watch_;
};
