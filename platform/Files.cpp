/*
 * Wraps POSIX file calls: path splitting, file and folder queries, whole-file reads and writes,
 * and replacement through a temporary file. Reading content and changing the disk first ask
 * Faulted, so an installed hook can make a chosen operation fail, and written content passes
 * through one loop that also obeys a simulated space limit. The hook, the limit and the program
 * folder are process-wide and share one mutex. Failures come back as false, -1 or an empty list.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace files {
namespace {

// Not recursive: code holding it must not call ProgramDir, Faulted or TakeSpace.
std::mutex g_mutex;
// A function-local object, so that ProgramDir also works from other units' static
// initialisers (the settings read before any window is made).
std::string& ProgramDirStore() {
  static std::string dir;
  return dir;
}
FaultHook& HookStore() {
  static FaultHook hook;
  return hook;
}
long long g_spaceLeft = -1;  // bytes the simulated disk still takes; negative: no limit

// readlink adds no NUL, hence the byte kept free and the one set by hand. "/opt/app/prog" gives
// "/opt/app/".
std::string ExeDir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  buf[n] = 0;
  return ExtractFilePath(buf);
}

// The part of want bytes that the simulated disk still takes.
std::size_t TakeSpace(std::size_t want) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_spaceLeft < 0) return want;
  const std::size_t n = std::min<std::size_t>(want, static_cast<std::size_t>(g_spaceLeft));
  g_spaceLeft -= static_cast<long long>(n);
  return n;
}

// Loops because write may take fewer bytes than asked. With 10 bytes of space left and 25 to
// write, 10 reach the file, then room is 0 and the call fails with ENOSPC, leaving a partial file.
bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t room = TakeSpace(data.size() - done);
    if (room == 0) {
      errno = ENOSPC;
      return false;
    }
    ssize_t w = ::write(fd, data.data() + done, room);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

std::string ProgramDir() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string& dir = ProgramDirStore();
  // Looked up on first use only; an empty SetProgramDir makes the next call look it up again.
  if (dir.empty()) dir = ExeDir();
  return dir;
}

void SetProgramDir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(g_mutex);
  ProgramDirStore() = IncludeTrailingSlash(dir);
}

void SetFaultHook(FaultHook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  HookStore() = std::move(hook);
}

void SetSpaceLeft(long long bytes) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_spaceLeft = bytes;
}

bool Faulted(Op op, const std::string& path) {
  // Copied under the lock but called after its release, so that a hook may use functions here that
  // lock.
  FaultHook hook;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    hook = HookStore();
  }
  return hook && hook(op, path);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const std::string& path) {
  if (Faulted(Op::CreateDir, path)) return false;
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  // A folder already there counts as success, a file of that name does not.
  return errno == EEXIST && DirectoryExists(path);
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (DirectoryExists(p)) return true;
  std::size_t slash = p.rfind('/');
  // Parents come first: "a/b/c" makes "a", "a/b", then itself. The slash > 0 test ends the climb
  // at the root.
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(p.substr(0, slash))) return false;
  return CreateDir(p);
}

bool ReadFile(const std::string& path, std::string& data) {
  data.clear();
  if (Faulted(Op::Open, path)) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  // fread returns 0 at the end and on an error alike; after an error data keeps the part already
  // read.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

bool WriteFile(const std::string& path, const std::string& data) {
  if (Faulted(Op::Write, path)) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data);
  // close stands first so that it runs even after a failed write; it can report a late write error
  // itself.
  ok = (::close(fd) == 0) && ok;
  return ok;
}

bool AtomicWriteFile(const std::string& path, const std::string& data) {
  if (Faulted(Op::Write, path)) return false;
  // A link to a file is written through, as a write in place would be: the file it names
  // is the one replaced, beside itself, and the link stays.
  std::string target = path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && FileExists(path)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  // The new file gets the rights of the one it replaces (a private note stays private).
  mode_t mode = 0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }();
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 0777;
  // Beside the target, since rename cannot cross file systems: "/d/a.rtf" gets "/d/.a.rtf." plus
  // six random characters.
  std::string tmpl = ExtractFilePath(target) + "." + ExtractFileName(target) + ".XXXXXX";
  if (ExtractFilePath(target).empty()) tmpl = "./" + tmpl;
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back(0);
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::fchmod(fd, mode);
  // Content must be on disk before the rename, or a crash could leave the name on an incomplete
  // file.
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  // Asked only once the temporary file is complete; a fault here leaves the old file untouched.
  if (ok && Faulted(Op::Rename, path)) ok = false;
  if (ok && ::rename(name.data(), target.c_str()) != 0) ok = false;
  if (!ok) ::unlink(name.data());
  return ok;
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
  // The calls below ask the hook again, for Open on the source and for Write and Rename on the
  // target.
  if (Faulted(Op::Copy, to)) return false;
  if (failIfExists && FileExists(to)) return false;
  std::string data;
  if (!ReadFile(from, data)) return false;
  // Through a temporary file, so a failed copy never leaves a half-written target.
  return AtomicWriteFile(to, data);
}

bool DeleteFile(const std::string& path) {
  if (Faulted(Op::Delete, path)) return false;
  return ::unlink(path.c_str()) == 0;
}

bool RemoveDir(const std::string& path) {
  if (Faulted(Op::RemoveDir, path)) return false;
  return ::rmdir(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  if (Faulted(Op::Rename, to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

static std::vector<std::string> FindEntries(const std::string& dir, const std::string& pattern, bool wantDirs) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    // Case is ignored: "*.RTF" finds "a.rtf".
    if (::fnmatch(pattern.c_str(), n.c_str(), FNM_CASEFOLD) != 0) continue;
    std::string full = IncludeTrailingSlash(dir) + n;
    if (wantDirs ? DirectoryExists(full) : FileExists(full)) names.push_back(n);
  }
  ::closedir(d);
  // readdir promises no order; sorting makes results repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> FindFiles(const std::string& dir, const std::string& pattern) {
  return FindEntries(dir, pattern, false);
}

std::vector<std::string> FindDirs(const std::string& dir, const std::string& pattern) {
  return FindEntries(dir, pattern, true);
}

long long FileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  return st.st_size;
}

std::string ExtractFilePath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // Keeps the slash, so path plus ExtractFileName gives back the input.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string IncludeTrailingSlash(const std::string& dir) {
  // Empty stays empty: adding a slash would turn the current folder into the root.
  if (dir.empty() || dir.back() == '/') return dir;
  return dir + "/";
}

}  // namespace files
