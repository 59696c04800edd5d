/*
 * Gives a test its own temporary program folder and puts the former one back afterwards, and runs
 * a watchdog thread that ends the process when a step overruns its limit.
 */
#include "support/TestSupport.h"

#include <chrono>
#include <cstdio>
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

TDeadline::TDeadline(std::string what, int seconds) {
  watch_ = std::thread([this, what = std::move(what), seconds] {
    std::unique_lock<std::mutex> hold(lock_);
    // The predicate covers a wake-up without cause and an end signalled before the wait began.
    if (ended_.wait_for(hold, std::chrono::seconds(seconds), [this] { return done_; })) return;
    std::fprintf(stderr, "FAILED: %s did not finish within %d seconds\n", what.c_str(), seconds);
    std::fflush(stderr);
    // Runs no destructors, so the stuck step cannot hold up the exit.
    std::_Exit(1);
  });
}

TDeadline::~TDeadline() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    done_ = true;
  }
  ended_.notify_one();
  watch_.join();
}
