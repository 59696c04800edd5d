#pragma once
// Helpers shared by the tests: Chinese literals are written in UTF-8 and turned into the
// program's GBK text with G(); TempProgramDir gives each test a fresh program folder.
#include <string>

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
