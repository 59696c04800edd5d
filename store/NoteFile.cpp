#include "store/NoteFile.h"

#include "platform/Files.h"
#include "platform/RichText.h"
#include "platform/Rtf.h"

// The note is the comment as the hidden rich edit of the original saved it: plain text in
// the edit's default format, stored as RTF.
bool WriteNoteFile(const std::string& path, const AnsiString& gbkText) {
  TRichDocument doc;
  doc.AppendText(gbkText);
  // A fresh program folder has no note folder yet (an import or a conversion before the
  // first saved case).
  const std::string folder = files::ExtractFilePath(path);
  if (!folder.empty() && !files::DirectoryExists(folder)) files::ForceDirectories(folder);
  return files::AtomicWriteFile(path, rtf::Write(doc));
}

bool ReadNoteText(const std::string& path, AnsiString& gbkText) {
  std::string data;
  if (!files::ReadFile(path, data)) return false;
  gbkText = rtf::PlainText(data);
  return true;
}
