#pragma once
// File functions in place of the Windows ones: the program folder, existence, copy,
// delete, rename, find by pattern, whole-file read and write and an atomic replace.
// Paths use "/" and are file-system bytes (UTF-8): a GBK name becomes part of a path only
// through gbk::ToUtf8. Every operation that changes the disk passes the fault seam first, so
// tests can make any single step fail without test-only branches in the callers.
#include <functional>
#include <string>
#include <vector>

namespace files {

// The folder of the running executable with a trailing "/"; SetProgramDir overrides it
// (tests point it at a temporary folder).
std::string ProgramDir();
void SetProgramDir(const std::string& dir);

bool FileExists(const std::string& path);       // a regular file
bool DirectoryExists(const std::string& path);
bool CreateDir(const std::string& path);        // one level; true when it exists afterwards
bool ForceDirectories(const std::string& path);  // every missing level
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists = false);
bool DeleteFile(const std::string& path);
bool RemoveDir(const std::string& path);  // an empty folder
bool RenameFile(const std::string& from, const std::string& to);  // replaces an existing target
// Names (not paths) of the regular files in dir matching a shell pattern such as "*.skn";
// sorted by name.
std::vector<std::string> FindFiles(const std::string& dir, const std::string& pattern);
std::vector<std::string> FindDirs(const std::string& dir, const std::string& pattern);
bool ReadFile(const std::string& path, std::string& data);
bool WriteFile(const std::string& path, const std::string& data);
// Writes to a temporary file in the same folder, flushes it to disk and renames it over
// path, so a reader sees either the old or the new content, never a part. A link to a
// file is written through (the file it names is replaced, the link stays), and a
// replaced file keeps its access rights.
bool AtomicWriteFile(const std::string& path, const std::string& data);
long long FileSize(const std::string& path);  // -1 when missing
std::string ExtractFilePath(const std::string& path);  // up to and including the last "/"
std::string ExtractFileName(const std::string& path);
std::string IncludeTrailingSlash(const std::string& dir);

// The fault seam. The hook sees each step before it is done and returns true to make it
// fail (the operation then reports failure and changes nothing).
enum class Op { Copy, Delete, Rename, Write, CreateDir, RemoveDir, Open };
using FaultHook = std::function<bool(Op op, const std::string& path)>;
void SetFaultHook(FaultHook hook);  // empty hook: no faults
bool Faulted(Op op, const std::string& path);  // for other platform units (SQLite open)
// A full disk: the writes of WriteFile, AtomicWriteFile and CopyFile together take at most
// that many more bytes, then fail as a full disk does, after what fit was written.
// Negative: no limit (the default).
void SetSpaceLeft(long long bytes);

}  // namespace files
