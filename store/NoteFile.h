#pragma once
// Note files: a case's comment as RTF (code page 936) in the note folder. Writing replaces
// the file atomically; reading gives the note's plain text, lines joined by CR LF.
#include <string>

#include "platform/Gbk.h"

bool WriteNoteFile(const std::string& path, const AnsiString& gbkText);
bool ReadNoteText(const std::string& path, AnsiString& gbkText);
