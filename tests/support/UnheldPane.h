#pragma once
// A rich-edit pane written change by change: every call goes through to the pane except
// BeginUpdate and EndUpdate, so the pane lays out and follows the text after each change.
// Tests and the chart bench compare and time the held and the unheld way with it.
#include "platform/qt/RichEdit.h"

class UnheldPane : public TRichEditSink {
 public:
  explicit UnheldPane(TRichEdit& e) : e_(e) {}
  void Clear() override { e_.Clear(); }
  TTextAttributes DefAttributes() const override { return e_.DefAttributes(); }
  void SetDefAttributes(const TTextAttributes& a) override { e_.SetDefAttributes(a); }
  TTextAttributes SelAttributes() const override { return e_.SelAttributes(); }
  void SetSelColor(TColor c) override { e_.SetSelColor(c); }
  void SetSelStyle(unsigned style) override { e_.SetSelStyle(style); }
  void SetSelSize(int size) override { e_.SetSelSize(size); }
  void SetSelName(const std::string& name) override { e_.SetSelName(name); }
  void SetParagraphAlignment(int alignment) override { e_.SetParagraphAlignment(alignment); }
  void SetParagraphFirstIndent(int indent) override { e_.SetParagraphFirstIndent(indent); }
  TParaAttributes Paragraph() const override { return e_.Paragraph(); }
  void LinesAdd(const std::string& gbkBlock) override { e_.LinesAdd(gbkBlock); }
  int SelStart() const override { return e_.SelStart(); }
  void SetSelStart(int pos) override { e_.SetSelStart(pos); }
  int SelLength() const override { return e_.SelLength(); }
  void SetSelLength(int len) override { e_.SetSelLength(len); }
  int TextLength() const override { return e_.TextLength(); }
  int FontSize() const override { return e_.FontSize(); }
  void SetFocus() override { e_.SetFocus(); }
  void ScrollCaret() override { e_.ScrollCaret(); }
  std::string Text() const override { return e_.Text(); }

 private:
  TRichEdit& e_;
};
