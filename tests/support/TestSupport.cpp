#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "platform/Files.h"

TempProgramDir::TempProgramDir() {
  previous_ = files::ProgramDir();
  std::string tmpl = (std::filesystem::temp_directory_path() / "qmx-test-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  path_ = std::string(made ? made : tmpl.c_str()) + "/";
  files::ForceDirectories(path_ + "dat");
  files::SetProgramDir(path_);
}

TempProgramDir::~TempProgramDir() {
  files::SetProgramDir(previous_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}
