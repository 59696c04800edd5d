#pragma once
// Prints a pane into a PDF file through the print dialog's seam: the script answers the
// dialog with the file, the pane prints, and the file's bytes come back (empty, with a
// test failure, when a step fails); and the number of pages of such a file.
#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/RichEdit.h"

inline std::string PrintToPdf(dlg::TDialogScript& script, TRichEdit& edit, const std::string& path) {
  dlg::Answer ok;
  ok.result = dlg::idOk;
  ok.text = path;
  script.Push(ok);
  dlg::TPrintDialog pd;
  std::string pdf;
  if (!pd.Execute()) {
    ADD_FAILURE() << "the print dialog was not accepted";
  } else if (!edit.Print("")) {
    ADD_FAILURE() << "the pane did not print";
  } else if (!files::ReadFile(path, pdf)) {
    ADD_FAILURE() << "no PDF file at " << path;
  }
  return pdf;
}

// Qt's PDF writer gives every page an object of type /Page, and the page tree one of /Pages.
inline int PdfPages(const std::string& pdf) {
  int n = 0;
  for (std::size_t p = pdf.find("/Type /Page"); p != std::string::npos; p = pdf.find("/Type /Page", p + 1))
    if (pdf.compare(p, 12, "/Type /Pages") != 0) ++n;
  return n;
}
