#include "platform/Rtf.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/Files.h"
#include "platform/Gbk.h"

namespace rtf {
namespace {

// ---------------------------------------------------------------------------------------
// Shared helpers

constexpr int kMaxGroupDepth = 1000;   // deeper groups are skipped, never recursed into
constexpr int kMaxFontSize = 1638;     // points; \fs beyond this is clamped
constexpr int kMaxUnicodeSkip = 64;    // \uc beyond this is clamped
constexpr long long kParamCap = 1000000000;  // numeric parameters saturate here

// Expects a code point of at most 0x10FFFF and does not reject surrogates, so callers have to
// exclude them. For example 0x4E2D takes the three-byte branch and gives E4 B8 AD.
std::string Utf8Of(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6));
    s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | (cp >> 12));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | (cp >> 18));
    s += char(0x80 | ((cp >> 12) & 0x3F));
    s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned ones.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes outside 0x80..0x9F equal their code points, as in Latin-1. A result of 0 means unassigned,
// and TextByte then emits "?".
std::uint32_t Cp1252ToUnicode(unsigned char b) {
  if (b < 0x80 || b >= 0xA0) return b;
  return kCp1252High[b - 0x80];
}

// The code page that a font's \fcharset stands for; 0 means "the document's code page".
int CharsetCodePage(int charset) {
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;  // ANSI, DEFAULT, SYMBOL and unknown sets
  }
}

// 936 is absent because TextByte tests for it separately and really decodes it. For the pages
// listed here only the pairing of bytes is followed, so that one character yields one "?" and not
// two.
bool IsDoubleByteCodePage(int cp) { return cp == 932 || cp == 949 || cp == 950 || cp == 1361; }

// A byte that starts a two-byte character of a double-byte code page; in 932 the bytes
// A1..DF are half-width katakana of one byte.
bool IsLeadByte(int cp, unsigned char b) {
  if (cp == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  return b >= 0x81 && b <= 0xFE;
}

// Characters of the code pages other than GBK, through the C library's converters, each
// opened on first use and kept for the document being read.
class CodePageDecoder {
 public:
  CodePageDecoder() = default;
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;
  ~CodePageDecoder() {
    for (auto& [cp, cd] : converters_)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }

  // The code point of one character given as its bytes; 0 when the code page has no
  // converter here or the bytes are no character of it.
  std::uint32_t Decode(int cp, std::string_view bytes) {
    iconv_t cd = Converter(cp);
    if (cd == reinterpret_cast<iconv_t>(-1) || bytes.empty()) return 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[4] = {};
    const std::size_t n = std::min(bytes.size(), sizeof in);
    std::copy_n(bytes.begin(), n, in);
    char out[8] = {};
    char* ip = in;
    char* op = out;
    std::size_t inLeft = n, outLeft = sizeof out;
    if (iconv(cd, &ip, &inLeft, &op, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
        outLeft != sizeof out - 4)
      return 0;
    const std::uint32_t u = static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
                            static_cast<unsigned char>(out[2]) << 16 |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(out[3])) << 24;
    return u <= 0x10FFFF ? u : 0;
  }

 private:
  iconv_t Converter(int cp) {
    const auto it = converters_.find(cp);
    if (it != converters_.end()) return it->second;
    std::string name;
    switch (cp) {
      case 10000: name = "MACINTOSH"; break;
      case 1361: name = "JOHAB"; break;
      case 28591: name = "ISO-8859-1"; break;
      default:
        if (cp > 0 && cp < 100000) name = "CP" + std::to_string(cp);
    }
    iconv_t cd = name.empty() ? reinterpret_cast<iconv_t>(-1) : iconv_open("UTF-32LE", name.c_str());
    converters_.emplace(cp, cd);
    return cd;
  }

  std::map<int, iconv_t> converters_;
};

// Folds just A to Z, so the result does not depend on the locale. AddText uses it to recognise the
// document's own font under a different spelling.
bool SameAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code point that starts at byte i of UTF-8 text; i moves past it. A byte that starts
// no well-formed sequence gives U+FFFD and is passed over alone.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // The number of continuation bytes, or -1 for a byte that cannot lead. C0 and C1 could start
  // only overlong forms, and F5 and above would exceed U+10FFFF.
  const int more = c < 0x80 ? 0 : c < 0xC2 ? -1 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF5 ? 3 : -1;
  if (more <= 0) {
    ++i;
    return more == 0 ? c : 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // continuation bytes. For E4 B8 AD this leaves 4, and the loop then builds 0x4E2D.
  std::uint32_t cp = c & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    // On a cut-off or broken sequence i advances by one byte only, so the byte that broke it is
    // looked at again as a possible start.
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  i += more + 1;
  const bool overlong = (more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000);
  // By now i is past the whole sequence, so an overlong form such as E0 80 80 gives one U+FFFD for
  // its three bytes.
  if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0xFFFD;
  return cp;
}

// ---------------------------------------------------------------------------------------
// Writer

const char kHex[] = "0123456789abcdef";

// Needs no space before it, because the backslash itself ends a preceding control word. It has no
// access to delim_, so body code that calls it clears the flag afterwards.
void AppendHexByte(std::string& out, unsigned char b) {
  out += "\\'";
  out += kHex[b >> 4];
  out += kHex[b & 15];
}

// Produces one document per object: Run appends to the tables and to out_ without clearing them.
// The members from uc_ to strike_ mirror what a reader of the output would have in force at that
// point, and they must change together with the words written.
class Writer {
 public:
  Writer(const TRichDocument& doc, RunEncoding runs) : doc_(doc), runs_(runs) {}

  std::string Run() {
    CollectTables();
    out_ = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang2052\\uc2{\\fonttbl";
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
      out_ += "{\\f" + std::to_string(i) + "\\fnil\\fcharset134 ";
      for (unsigned char c : fonts_[i]) {
        // A plain ';' would end the font entry early, so it is written as \'3b; the Reader keeps
        // an escaped ';' as part of the name. Bytes from 0x80 up are the GBK bytes of the name,
        // which \fcharset134 tells readers how to decode.
        if (c >= 0x80 || c < 0x20 || c == '\\' || c == '{' || c == '}' || c == ';')
          AppendHexByte(out_, c);
        else
          out_ += char(c);
      }
      out_ += ";}";
    }
    // The lone ';' is entry 0, the automatic colour. The entry at colors_[k] therefore has number
    // k + 1, which Format allows for.
    out_ += "}\r\n{\\colortbl ;";
    // The red component sits in the low byte of a TColor, so 0x0000FF becomes
    // \red255\green0\blue0.
    for (TColor c : colors_)
      out_ += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
              std::to_string((c >> 16) & 0xFF) + ";";
    out_ += "}\r\n\\viewkind4";
    for (const TRichParagraph& p : doc_.Paragraphs()) {
      // \pard puts alignment and indent back to their defaults, so left alignment and a zero
      // indent need no word. Character formatting is not affected, which is why the tracked font,
      // size and styles carry over from one paragraph to the next.
      Control("\\pard");
      if (p.para.Alignment == taCenter) Control("\\qc");
      if (p.para.Alignment == taRightJustify) Control("\\qr");
      // RTF counts in twips, 20 to the point, so an indent of 18 becomes \fi360. The product is
      // formed in long long because a large int times 20 could overflow.
      if (p.para.FirstIndent != 0) Control("\\fi" + std::to_string(static_cast<long long>(p.para.FirstIndent) * 20));
      for (const TRichRun& r : p.runs) {
        Format(r.attr);
        if (runs_ == RunEncoding::Utf8)
          TextUtf8(r.text);
        else
          Text(r.text);
      }
      Control("\\par");
      out_ += "\r\n";
      // The line break just written already ends \par, so no delimiter space is due. One added
      // here would be harmless after \par only by luck of what follows, so the flag is cleared.
      delim_ = false;
    }
    out_ += "}\r\n";
    return out_;
  }

 private:
  std::string FontOf(const TTextAttributes& a) const { return a.Name.empty() ? doc_.FontName() : a.Name; }

  // Has to run before Format, which looks up each font and colour and relies on finding it.
  // Entries are in order of first use, and colours are compared and stored by their low 24 bits
  // only.
  void CollectTables() {
    fonts_.push_back(doc_.FontName());
    for (const TRichParagraph& p : doc_.Paragraphs())
      for (const TRichRun& r : p.runs) {
        const std::string f = FontOf(r.attr);
        if (std::find(fonts_.begin(), fonts_.end(), f) == fonts_.end()) fonts_.push_back(f);
        if (std::find(colors_.begin(), colors_.end(), r.attr.Color & 0xFFFFFF) == colors_.end())
          colors_.push_back(r.attr.Color & 0xFFFFFF);
      }
  }

  // Leaves out the delimiter and just notes that one may be due. A following control word or
  // escape starts with a backslash and needs none; Plain adds the space when ordinary text comes
  // next.
  void Control(const std::string& word) {
    out_ += word;
    delim_ = true;
  }

  // have is -1 until the style is first written, which matches neither 0 nor 1, so the first run
  // states each style explicitly, even when it is off.
  void Switch(const char* on, const char* off, bool want, int& have) {
    if (have == (want ? 1 : 0)) return;
    Control(want ? on : off);
    have = want ? 1 : 0;
  }

  void Format(const TTextAttributes& a) {
    const int font = static_cast<int>(std::find(fonts_.begin(), fonts_.end(), FontOf(a)) - fonts_.begin());
    // The added 1 skips entry 0, the automatic colour, so the first collected colour is \cf1.
    const int color = static_cast<int>(std::find(colors_.begin(), colors_.end(), a.Color & 0xFFFFFF) - colors_.begin()) + 1;
    const int size = std::clamp(a.Size, 1, kMaxFontSize);
    if (font != font_) Control("\\f" + std::to_string(font_ = font));
    // \fs counts half points, so size 12 is written as \fs24. size_ keeps the clamped size in
    // points.
    if (size != size_) Control("\\fs" + std::to_string((size_ = size) * 2));
    if (color != color_) Control("\\cf" + std::to_string(color_ = color));
    Switch("\\b", "\\b0", a.Style & fsBold, bold_);
    Switch("\\i", "\\i0", a.Style & fsItalic, italic_);
    Switch("\\ul", "\\ulnone", a.Style & fsUnderline, underline_);
    Switch("\\strike", "\\strike0", a.Style & fsStrikeOut, strike_);
  }

  // ASCII as it is (with the three RTF specials escaped), every other character as \uN
  // for Unicode readers followed by its two GBK bytes for readers that go by code page.
  // Bytes that are no GBK character become '?', as they do everywhere else.
  void Text(const std::string& gbkText) {
    const std::string utf8 = gbk::ToUtf8(gbkText);
    std::size_t u = 0;
    for (std::size_t i = 0; i < gbkText.size();) {
      const std::size_t n = gbk::CharLen(gbkText, i);
      std::uint32_t cp = u < utf8.size() ? static_cast<unsigned char>(utf8[u]) : 0xFFFD;
      std::size_t un = 1;
      // Takes the sequence length from the lead byte and masks off its length bits. The bytes come
      // straight from gbk::ToUtf8, so they are not validated as NextCodePoint does.
      if (cp >= 0xF0) {
        un = 4, cp &= 0x07;
      } else if (cp >= 0xE0) {
        un = 3, cp &= 0x0F;
      } else if (cp >= 0xC0) {
        un = 2, cp &= 0x1F;
      }
      for (std::size_t k = 1; k < un && u + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[u + k] & 0x3F);
      u += un;
      const unsigned char c = static_cast<unsigned char>(gbkText[i]);
      if (n == 2 && cp != 0xFFFD) {
        GbkChar(cp, c, static_cast<unsigned char>(gbkText[i + 1]));
      } else if (n == 2) {
        AppendHexByte(out_, c);  // a GBK pair without a Unicode mapping: keep the bytes
        AppendHexByte(out_, static_cast<unsigned char>(gbkText[i + 1]));
        delim_ = false;
      } else if (c >= 0x80) {
        Plain('?');
      } else {
        Ascii(c);
      }
      i += n;
    }
  }

  // UTF-8 runs: GBK characters as for GBK runs, every other one as \uN with one "?" for
  // readers that go by code page (\uc1 while such characters are written).
  void TextUtf8(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
      const std::uint32_t cp = NextCodePoint(utf8, i);
      if (cp < 0x80) {
        Ascii(static_cast<unsigned char>(cp));
        continue;
      }
      if (cp == 0x2028 || cp == 0x2029) {  // a line break typed inside a paragraph
        Control("\\line");
        continue;
      }
      const std::string g = cp < 0x10000 ? gbk::FromUtf8(Utf8Of(cp)) : std::string();
      if (g.size() == 2) {
        GbkChar(cp, static_cast<unsigned char>(g[0]), static_cast<unsigned char>(g[1]));
        continue;
      }
      SetFallbackLength(1);
      if (cp >= 0x10000) {
        UnicodeUnit(0xD800 + ((cp - 0x10000) >> 10));
        Plain('?');
        UnicodeUnit(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        UnicodeUnit(cp);
      }
      Plain('?');
    }
  }

  // \uN takes a signed 16-bit number.
  void UnicodeUnit(std::uint32_t unit) {
    Control("\\u" + std::to_string(unit > 32767 ? static_cast<long>(unit) - 65536 : static_cast<long>(unit)));
  }

  // A GBK character: \uN for Unicode readers followed by its two GBK bytes for readers that
  // go by code page.
  void GbkChar(std::uint32_t cp, unsigned char lead, unsigned char trail) {
    SetFallbackLength(2);
    UnicodeUnit(cp);
    AppendHexByte(out_, lead);
    AppendHexByte(out_, trail);
    delim_ = false;
  }

  void SetFallbackLength(int n) {
    if (uc_ == n) return;
    Control("\\uc" + std::to_string(n));
    uc_ = n;
  }

  // ASCII as it is, with the three RTF specials escaped.
  void Ascii(unsigned char c) {
    if (c == '\t') {
      Control("\\tab");
    } else if (c < 0x20) {
      // Escaping matters here: the Reader drops most raw control bytes as file layout but keeps
      // escaped ones, apart from NUL, CR and LF.
      AppendHexByte(out_, c);  // a control character the text holds
      delim_ = false;
    } else if (c == '\\' || c == '{' || c == '}') {
      out_ += '\\';
      out_ += char(c);
      delim_ = false;
    } else {
      Plain(char(c));
    }
  }

  void Plain(char c) {
    // Without the space, \b followed by "old" would read as the word \bold. Readers swallow
    // exactly one space after a control word, so a text that begins with a space correctly gets
    // two.
    if (delim_) out_ += ' ';
    delim_ = false;
    out_ += c;
  }

  const TRichDocument& doc_;
  const RunEncoding runs_;
  int uc_ = 2;  // the \uc in force: the header's
  std::vector<std::string> fonts_;
  std::vector<TColor> colors_;
  std::string out_;
  bool delim_ = false;  // the last thing written was a control word that needs its delimiter
  // -1 means not yet written, so the first run sets every attribute whatever defaults a reader
  // has.
  int font_ = -1, size_ = -1, color_ = -1, bold_ = -1, italic_ = -1, underline_ = -1, strike_ = -1;
};

// ---------------------------------------------------------------------------------------
// Reader: one pass over the input with an explicit stack of group states, so neither deep
// nesting nor long input costs more than linear time and bounded memory per byte.

enum class Dest { Text, Skip, FontTable, ColorTable };

// Several RTF words can share one value, and a word that is not in the table becomes kwUnknown,
// which has no effect unless \* came before it.
enum Kw {
  kwUnknown, kwPar, kwLine, kwTab, kwCell, kwRow, kwEmdash, kwEndash, kwBullet, kwLquote, kwRquote, kwLdblquote,
  kwRdblquote, kwSpace, kwPlain, kwPard, kwB, kwI, kwUl, kwUlnone, kwStrike, kwStriked, kwFs, kwCf,
  kwF, kwQc, kwQr, kwQl, kwFi, kwUc, kwU, kwUpr, kwUd, kwAnsicpg, kwMac, kwPc, kwPca, kwDeff,
  kwFonttbl, kwColortbl, kwRed, kwGreen, kwBlue, kwFcharset, kwCpg, kwBin, kwSkipDest
};

// Built once, on the first call. The keys are views of string literals, so they stay valid for the
// life of the program; a key made from a temporary string would dangle.
const std::unordered_map<std::string_view, Kw>& Keywords() {
  static const std::unordered_map<std::string_view, Kw> table = [] {
    std::unordered_map<std::string_view, Kw> t = {
        {"par", kwPar}, {"line", kwLine}, {"tab", kwTab}, {"cell", kwCell}, {"row", kwRow}, {"emdash", kwEmdash}, {"endash", kwEndash},
        {"bullet", kwBullet}, {"lquote", kwLquote}, {"rquote", kwRquote}, {"ldblquote", kwLdblquote},
        {"rdblquote", kwRdblquote}, {"emspace", kwSpace}, {"enspace", kwSpace}, {"qmspace", kwSpace},
        {"plain", kwPlain}, {"pard", kwPard}, {"b", kwB}, {"i", kwI}, {"ul", kwUl}, {"ulnone", kwUlnone},
        {"strike", kwStrike}, {"striked", kwStriked}, {"fs", kwFs}, {"cf", kwCf}, {"f", kwF},
        {"qc", kwQc}, {"qr", kwQr}, {"ql", kwQl}, {"qj", kwQl}, {"qd", kwQl}, {"fi", kwFi}, {"uc", kwUc},
        {"u", kwU}, {"upr", kwUpr}, {"ud", kwUd}, {"ansicpg", kwAnsicpg}, {"mac", kwMac}, {"pc", kwPc},
        {"pca", kwPca}, {"deff", kwDeff}, {"fonttbl", kwFonttbl}, {"colortbl", kwColortbl},
        {"red", kwRed}, {"green", kwGreen}, {"blue", kwBlue}, {"fcharset", kwFcharset}, {"cpg", kwCpg},
        {"bin", kwBin}};
    // The document has a single underline style, so the dashed, double, thick and wave variants
    // all turn into it.
    for (std::string_view w : {"uld", "uldash", "uldashd", "uldashdd", "uldb", "ulth", "ulw", "ulwave",
                               "ulhwave", "ulldash", "ulthd", "ulthdash", "ulthdashd", "ulthdashdd",
                               "ulthldash", "ululdbwave"})
      t.emplace(w, kwUl);
    // Destinations whose content is not document text.
    for (std::string_view w :
         {"stylesheet", "info", "pict", "object", "objdata", "objclass", "header", "headerl", "headerr",
          "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid",
          "atnauthor", "fldinst", "xe", "tc", "txe", "rxe", "bkmkstart", "bkmkend", "listtable",
          "listoverridetable", "rsidtbl", "generator", "themedata", "colorschememapping",
          "latentstyles", "datastore", "xmlnstbl", "filetbl", "revtbl", "pgdsctbl", "nonshppict",
          "shppict", "shpinst", "sp", "sn", "sv", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
          "aftncn", "userprops", "docvar", "template", "wgrffmtfilter", "passwordhash", "listpicture",
          "operator", "author", "title", "subject", "keywords", "comment", "doccomm", "company",
          "mmathPr", "pnseclvl"})
      t.emplace(w, kwSkipDest);
    return t;
  }();
  return table;
}

// Opening a group copies the top state and closing it drops the copy, which is how formatting set
// inside a group ends with it. Fonts and colours are held as numbers and resolved only when text
// arrives. The defaults for font, colour, size and style are repeated under \plain and must stay
// the same there.
struct State {
  Dest dest = Dest::Text;
  bool upr = false;  // inside \upr: the ANSI copy is skipped, the \ud copy is read
  int font = -1;     // font number; -1: the \deff font
  int color = 0;     // colour table index; 0: automatic
  int size = 12;     // points
  unsigned style = 0;
  TParaAttributes para;
  int uc = 1;
};

class Reader {
 public:
  Reader(std::string_view in, TRichDocument& doc, RunEncoding runs)
      : in_(in), doc_(doc), paras_(doc.Paragraphs()), runs_(runs) {}

  void Run() {
    doc_.Clear();
    // This entry is never popped, so St() is valid throughout. AddText and Break likewise rely on
    // Clear leaving a paragraph for paras_.back().
    stack_.push_back(State{});  // outside every group
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        EndOfRun();
        ucSkip_ = 0;
        star_ = false;
        // The stack also holds the outside state, so exactly kMaxGroupDepth groups fit. Beyond
        // that only a counter goes up, and each closing brace must lower it before a real state
        // may be popped.
        if (overflow_ > 0 || stack_.size() > kMaxGroupDepth)
          ++overflow_;
        else
          stack_.push_back(stack_.back());
      } else if (c == '}') {
        ++pos_;
        EndOfRun();
        ucSkip_ = 0;
        star_ = false;
        if (overflow_ > 0) {
          --overflow_;
        } else if (stack_.size() > 2) {
          // Must come before the pop, while the state still shows the font table. It stores an
          // entry that its brace ends without a ';'; after a ';' the name is already empty and
          // nothing happens.
          if (St().dest == Dest::FontTable) EndFontEntry();
          stack_.pop_back();
          dirty_ = true;
        } else if (stack_.size() == 2) {
          break;  // the document's own group is closed: what follows is not RTF
        }
      } else if (c == '\\') {
        Control();
      } else if (c == '\r' || c == '\n') {
        // Raw line breaks are layout of the file. They neither count as fallback characters nor
        // separate \* from the word it belongs to.
        ++pos_;
      } else {
        ++pos_;
        star_ = false;
        if (ucSkip_ > 0)
          --ucSkip_;
        else
          TextByte(static_cast<unsigned char>(c));
      }
    }
    EndOfRun();
    // A final \par has opened a paragraph that nothing filled. "a\par" therefore gives one
    // paragraph, and "a\par\par" gives two, the second one empty. The size test keeps at least one
    // paragraph.
    if (breakOpen_ && paras_.size() > 1 && paras_.back().runs.empty()) paras_.pop_back();
    doc_.SetSelStart(0);
  }

 private:
  State& St() { return stack_.back(); }
  bool Skipping() { return overflow_ > 0 || St().dest == Dest::Skip; }

  long long Number(bool& has) {
    bool neg = false;
    // A '-' belongs to the number only when a digit follows; otherwise it is left in the input as
    // text.
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
      neg = true;
      ++pos_;
    }
    long long v = 0;
    has = false;
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      has = true;
      // v is at most kParamCap before the step, so v * 10 + 9 fits easily in long long, and
      // further digits are consumed without changing a saturated value.
      v = std::min(kParamCap, v * 10 + (in_[pos_] - '0'));
      ++pos_;
    }
    return neg ? -v : v;
  }

  void Control() {
    ++pos_;  // the backslash
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (IsLetter(c)) {
      const std::size_t start = pos_;
      while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
      const std::string_view word = in_.substr(start, pos_ - start);
      bool has = false;
      const long long param = Number(has);
      // One space belongs to the control word as its delimiter; a second one is text.
      if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
      Keyword(word, has, param);
      return;
    }
    ++pos_;
    if (c == '\'') {
      int v = -1;
      if (pos_ + 1 < in_.size() && HexValue(in_[pos_]) >= 0 && HexValue(in_[pos_ + 1]) >= 0) {
        v = HexValue(in_[pos_]) * 16 + HexValue(in_[pos_ + 1]);
        pos_ += 2;
      } else if (pos_ < in_.size() && HexValue(in_[pos_]) >= 0) {
        ++pos_;  // a cut-off escape: drop its one digit
      }
      star_ = false;
      // An escape counts as one fallback character even when it is malformed and gave no value.
      if (ucSkip_ > 0) {
        --ucSkip_;
      } else if (v >= 0) {
        TextByte(static_cast<unsigned char>(v), true);
      }
      return;
    }
    if (c == '*') {
      star_ = true;
      return;
    }
    star_ = false;
    if (ucSkip_ > 0) {
      --ucSkip_;
      return;
    }
    switch (c) {
      case '\\':
      case '{':
      case '}': TextByte(static_cast<unsigned char>(c), true); break;
      case '~': Unicode(' '); break;
      case '_': Unicode('-'); break;
      // A backslash before a line break means the same as \par. With CR LF the CR makes the break
      // and Run then ignores the bare LF, so only one paragraph is opened.
      case '\r':
      case '\n':
        if (!Skipping() && St().dest == Dest::Text) Break();
        break;
      default: break;  // \- \| \: and unknown symbols
    }
  }

  void Keyword(std::string_view word, bool has, long long param) {
    const auto it = Keywords().find(word);
    const Kw kw = (word.size() <= 32 && it != Keywords().end()) ? it->second : kwUnknown;
    if (kw == kwBin) {
      // Binary data: skip it unseen, whatever the state.
      const std::size_t n = has && param > 0 ? static_cast<std::size_t>(param) : 0;
      pos_ += std::min(n, in_.size() - pos_);
      if (ucSkip_ > 0) --ucSkip_;
      star_ = false;
      return;
    }
    const bool star = star_;
    star_ = false;
    if (ucSkip_ > 0) {
      --ucSkip_;
      return;
    }
    if (overflow_ > 0) return;
    State& s = St();
    if (kw == kwUd) {
      if (s.upr) {
        s.upr = false;
        s.dest = Dest::Text;
        dirty_ = true;
      }
      return;
    }
    if (s.dest == Dest::Skip) return;
    if (star && kw != kwFonttbl && kw != kwColortbl) {
      EndOfRun();
      s.dest = Dest::Skip;
      return;
    }
    // A character beyond U+FFFF comes as two \u words, and writers put others between the
    // halves (LibreOffice a \ucN for the fallback of the second): only text or a change of
    // destination ends a waiting first half.
    if (kw == kwFonttbl || kw == kwColortbl || kw == kwSkipDest) FlushHigh();
    FlushLead();
    const int iparam = static_cast<int>(std::clamp<long long>(param, -kParamCap, kParamCap));

    switch (kw) {
      case kwFonttbl:
        s.dest = Dest::FontTable;
        fontNum_ = 0;
        fontCharset_ = -1;
        fontCpg_ = 0;
        fontName_.clear();
        return;
      case kwColortbl:
        s.dest = Dest::ColorTable;
        colors_.clear();
        red_ = green_ = blue_ = -1;
        return;
      case kwSkipDest:
        s.dest = Dest::Skip;
        return;
      case kwAnsicpg:
        if (has) docCp_ = iparam;
        return;
      case kwMac: docCp_ = 10000; return;
      case kwPc: docCp_ = 437; return;
      case kwPca: docCp_ = 850; return;
      case kwDeff:
        if (has) deff_ = iparam;
        return;
      case kwUc:
        if (has) s.uc = std::clamp(iparam, 0, kMaxUnicodeSkip);
        return;
      default: break;
    }

    if (s.dest == Dest::ColorTable) {
      const int v = std::clamp(iparam, 0, 255);
      if (kw == kwRed) red_ = v;
      if (kw == kwGreen) green_ = v;
      if (kw == kwBlue) blue_ = v;
      return;
    }
    if (s.dest == Dest::FontTable) {
      if (kw == kwF && has) {
        EndFontEntry();
        fontNum_ = iparam;
      }
      if (kw == kwFcharset && has) fontCharset_ = iparam;
      if (kw == kwCpg && has) fontCpg_ = iparam;
      if (kw == kwU) Unicode(param, true);
      return;
    }

    dirty_ = true;
    switch (kw) {
      case kwPar:
      case kwLine:
      case kwRow: Break(); break;
      case kwTab:
      case kwCell: TextByte('\t'); break;  // a table reads as one line per row
      case kwEmdash: Unicode(0x2014); break;
      case kwEndash: Unicode(0x2013); break;
      case kwBullet: Unicode(0x2022); break;
      case kwLquote: Unicode(0x2018); break;
      case kwRquote: Unicode(0x2019); break;
      case kwLdblquote: Unicode(0x201C); break;
      case kwRdblquote: Unicode(0x201D); break;
      case kwSpace: Unicode(' '); break;
      case kwPlain:
        s.font = -1;
        s.color = 0;
        s.size = 12;
        s.style = 0;
        break;
      case kwPard: s.para = TParaAttributes{}; break;
      case kwB: SetStyle(s, fsBold, !has || param != 0); break;
      case kwI: SetStyle(s, fsItalic, !has || param != 0); break;
      case kwUl: SetStyle(s, fsUnderline, !has || param != 0); break;
      case kwUlnone: SetStyle(s, fsUnderline, false); break;
      case kwStrike: SetStyle(s, fsStrikeOut, !has || param != 0); break;
      case kwStriked: SetStyle(s, fsStrikeOut, !has || param != 0); break;
      case kwFs:
        if (has && param > 0) s.size = static_cast<int>(std::min<long long>((param + 1) / 2, kMaxFontSize));
        break;
      case kwCf:
        if (has) s.color = std::max(0, iparam);
        break;
      case kwF:
        if (has) s.font = iparam;
        break;
      case kwQc: s.para.Alignment = taCenter; break;
      case kwQr: s.para.Alignment = taRightJustify; break;
      case kwQl: s.para.Alignment = taLeftJustify; break;
      case kwFi:
        if (has) s.para.FirstIndent = static_cast<int>(std::clamp<long long>(param / 20, -100000, 100000));
        break;
      case kwU: Unicode(param, true); break;
      case kwUpr:
        EndOfRun();
        s.dest = Dest::Skip;
        s.upr = true;
        break;
      default: break;
    }
  }

  static void SetStyle(State& s, unsigned bit, bool on) { s.style = on ? (s.style | bit) : (s.style & ~bit); }

  // --- text and its code pages

  int CodePage() {
    // Inside the font table the entry being read decides: \cpg before \fcharset before the
    // document's page. For text it is the page stored with the current font, and 0 there again
    // falls back to docCp_, looked up at this moment and so able to follow a later \ansicpg.
    const State& s = St();
    if (s.dest == Dest::FontTable) {
      if (fontCpg_ > 0) return fontCpg_;
      const int cp = CharsetCodePage(fontCharset_);
      return cp ? cp : docCp_;
    }
    const auto it = fonts_.find(s.font < 0 ? deff_ : s.font);
    if (it != fonts_.end() && it->second.codePage) return it->second.codePage;
    return docCp_;
  }

  // A byte of text in the current code page (escaped == from \'hh or \\ \{ \}).
  void TextByte(unsigned char b, bool escaped = false) {
    const Dest d = St().dest;
    if (overflow_ > 0 || d == Dest::Skip) return;
    if (d == Dest::ColorTable) {
      if (b == ';') {
        colors_.push_back(red_ < 0 && green_ < 0 && blue_ < 0
                              ? clBlack
                              : TColor(std::max(red_, 0)) | TColor(std::max(green_, 0)) << 8 |
                                    TColor(std::max(blue_, 0)) << 16);
        red_ = green_ = blue_ = -1;
      }
      return;
    }
    if (d == Dest::FontTable && b == ';' && !escaped) {
      EndFontEntry();
      return;
    }
    FlushHigh();
    const int cp = CodePage();
    if (lead_) {
      const unsigned char lead = lead_;
      lead_ = 0;
      if (leadCp_ == cp && (cp == 936 ? gbk::IsTrailByte(b) : b >= 0x40)) {
        const char pair[2] = {char(lead), char(b)};
        if (cp == 936)
          Emit(std::string_view(pair, 2));
        else
          OtherCodePage(cp, std::string_view(pair, 2));
        return;
      }
      Emit("?");
    }
    // Raw control bytes are layout of the RTF file, escaped ones are text; NUL and line
    // feeds never are (lines are paragraphs).
    if (b < 0x20 && b != '\t' && (!escaped || b == 0 || b == '\r' || b == '\n')) return;
    if (b < 0x80) {
      const char one = char(b);
      Emit(std::string_view(&one, 1));
      return;
    }
    const char one = char(b);
    if (cp == 936 || IsDoubleByteCodePage(cp)) {
      if (cp == 936 ? b >= 0x81 && b <= 0xFE : IsLeadByte(cp, b)) {
        lead_ = b;
        leadCp_ = cp;
      } else if (cp == 936) {
        Emit("?");
      } else {
        OtherCodePage(cp, std::string_view(&one, 1));
      }
      return;
    }
    if (cp == 1252 || cp == 28591) {
      const std::uint32_t u = cp == 1252 ? Cp1252ToUnicode(b) : b;
      if (u) {
        Unicode(u);
        return;
      }
    }
    OtherCodePage(cp, std::string_view(&one, 1));
  }

  // A character of a code page other than GBK. A font name is read in its entry's own code
  // page (LibreOffice writes 宋体 in Shift-JIS under \fcharset128), so the document keeps
  // its font; text in such a code page keeps its place as "?", as writers give the
  // characters themselves as \uN.
  void OtherCodePage(int cp, std::string_view bytes) {
    const std::uint32_t u = St().dest == Dest::FontTable ? decoder_.Decode(cp, bytes) : 0;
    if (u >= 0x20)
      EmitCodePoint(u);
    else
      Emit("?");
  }

  void FlushLead() {
    if (!lead_) return;
    lead_ = 0;
    Emit("?");
  }

  void FlushHigh() {
    if (!high_) return;
    high_ = 0;
    Emit("?");
  }

  // A Unicode character (\uN takes N as a signed 16-bit number); after \uN its fallback
  // of \uc characters follows and is skipped.
  void Unicode(long long n, bool fallbackFollows = false) {
    // Undoes the signed 16-bit form: -10179 becomes 55357, which is 0xD83D.
    if (n < 0) n += 65536;
    ucSkip_ = 0;
    FlushLead();
    if (n >= 0xD800 && n <= 0xDBFF) {
      FlushHigh();
      high_ = static_cast<std::uint32_t>(n);
    } else if (n >= 0xDC00 && n <= 0xDFFF) {
      if (high_) {
        // Joins the halves again: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200, which is
        // U+1F600.
        const std::uint32_t cp = 0x10000 + ((high_ - 0xD800) << 10) + (static_cast<std::uint32_t>(n) - 0xDC00);
        high_ = 0;
        EmitCodePoint(cp);
      } else {
        Emit("?");
      }
    } else {
      FlushHigh();
      if (n >= 0 && n <= 0x10FFFF)
        EmitCodePoint(static_cast<std::uint32_t>(n));
      else
        Emit("?");
    }
    if (fallbackFollows) ucSkip_ = St().uc;
  }

  const std::string& Gbk(std::uint32_t cp) {
    // Converted characters are cached for the whole read. The returned reference stays valid
    // because an unordered_map does not move its elements when it grows. Control characters other
    // than tab map to an empty string, which Emit ignores.
    auto it = unicodeCache_.find(cp);
    if (it != unicodeCache_.end()) return it->second;
    std::string g;
    if (cp == 0xA0)
      g = " ";  // GBK has no no-break space
    else if (cp >= 0x20 || cp == '\t')
      g = gbk::FromUtf8(Utf8Of(cp));
    return unicodeCache_.emplace(cp, std::move(g)).first->second;
  }

  // A character by its code point. Font names and GBK runs take it in GBK ("?" when GBK
  // has no code for it); UTF-8 runs keep every character.
  void EmitCodePoint(std::uint32_t cp) {
    if (runs_ == RunEncoding::Gbk || St().dest == Dest::FontTable) {
      Emit(Gbk(cp));
      return;
    }
    if (cp < 0x20 && cp != '\t') return;
    if (cp == 0x2028 || cp == 0x2029) {  // line and paragraph separators: a line break
      if (overflow_ == 0 && St().dest == Dest::Text) Break();
      return;
    }
    AddText(Utf8Of(cp));
  }

  // Text in GBK: into the font name being read, or into the document's runs.
  void Emit(std::string_view gbkText) {
    if (gbkText.empty()) return;
    if (St().dest == Dest::FontTable) {
      if (overflow_ == 0) fontName_ += gbkText;
      return;
    }
    // Callers pass one character at a time, so the first byte decides; ASCII is the same in both
    // encodings and needs no conversion.
    if (runs_ == RunEncoding::Utf8 && static_cast<unsigned char>(gbkText[0]) >= 0x80)
      AddText(gbk::ToUtf8(gbkText));
    else
      AddText(gbkText);
  }

  // Text in the runs' encoding, in the current format.
  void AddText(std::string_view text) {
    const State& s = St();
    if (overflow_ > 0 || s.dest != Dest::Text) return;
    if (dirty_) {
      attr_ = TTextAttributes{};
      // Entry 0 is the automatic colour; a missing entry is taken as automatic too.
      attr_.Color = s.color > 0 && s.color < static_cast<int>(colors_.size()) ? colors_[s.color] : clBlack;
      attr_.Size = s.size;
      attr_.Style = s.style;
      const auto it = fonts_.find(s.font < 0 ? deff_ : s.font);
      if (it != fonts_.end() && !SameAsciiNoCase(it->second.name, doc_.FontName())) attr_.Name = it->second.name;
      dirty_ = false;
    }
    TRichParagraph& p = paras_.back();
    // Written with each piece of text, and again by Break, so the paragraph ends up with the
    // properties in force at its end, even if \qc comes after its text.
    p.para = s.para;
    if (!p.runs.empty() && p.runs.back().attr == attr_)
      p.runs.back().text += text;
    else
      p.runs.push_back({std::string(text), attr_});
    breakOpen_ = false;
  }

  void Break() {
    // Flushed first so that the "?" for a broken character lands in the paragraph being closed and
    // not in the new one.
    FlushLead();
    FlushHigh();
    paras_.back().para = St().para;
    TRichParagraph next;
    // The new paragraph inherits alignment and indent, because \par does not reset them; only
    // \pard does.
    next.para = St().para;
    paras_.push_back(std::move(next));
    breakOpen_ = true;
  }

  // Anything that ends a stretch of text: a pending half character cannot be completed.
  void EndOfRun() {
    FlushLead();
    FlushHigh();
    dirty_ = true;
  }

  void EndFontEntry() {
    FlushLead();
    FlushHigh();
    const std::size_t first = fontName_.find_first_not_of(' ');
    if (first == std::string::npos) {
      fontName_.clear();
      return;
    }
    std::string name = fontName_.substr(first, fontName_.find_last_not_of(' ') + 1 - first);
    fontName_.clear();
    int cp = fontCpg_ > 0 ? fontCpg_ : CharsetCodePage(fontCharset_);
    fonts_[fontNum_] = Font{std::move(name), cp};
    fontCharset_ = -1;
    fontCpg_ = 0;
  }

  struct Font {
    std::string name;  // GBK
    int codePage;      // 0: the document's
  };

  std::string_view in_;
  std::size_t pos_ = 0;
  TRichDocument& doc_;
  std::vector<TRichParagraph>& paras_;
  const RunEncoding runs_;
  std::vector<State> stack_;
  int overflow_ = 0;  // groups opened beyond kMaxGroupDepth, skipped whole
  int ucSkip_ = 0;    // fallback characters of the last \uN still to skip
  bool star_ = false;
  bool dirty_ = true;  // attr_ must be rebuilt from the state
  bool breakOpen_ = false;  // nothing was written since the last \par
  TTextAttributes attr_;
  int docCp_ = 936;
  int deff_ = 0;
  unsigned char lead_ = 0;
  int leadCp_ = 0;
  std::uint32_t high_ = 0;
  std::map<int, Font> fonts_;
  int fontNum_ = 0, fontCharset_ = -1, fontCpg_ = 0;
  std::string fontName_;
  std::vector<TColor> colors_;
  int red_ = -1, green_ = -1, blue_ = -1;
  std::unordered_map<std::uint32_t, std::string> unicodeCache_;
  CodePageDecoder decoder_;
};

}  // namespace

// Shorter or empty data is no problem: substr from position 0 returns what there is, and the
// comparison fails.
bool IsRtf(std::string_view data) { return data.substr(0, 5) == "{\\rtf"; }

std::string Write(const TRichDocument& doc, RunEncoding runs) { return Writer(doc, runs).Run(); }

namespace {

// Plain text as the rich edit holds it: characters only. A byte that starts no GBK
// character becomes '?'; NUL bytes are dropped.
std::string CleanPlainText(std::string_view data) {
  std::string out;
  // Each character yields at most as many bytes as it had, so this one allocation is enough. Line
  // breaks pass through for AppendText.
  out.reserve(data.size());
  for (std::size_t i = 0; i < data.size();) {
    const std::size_t n = gbk::CharLen(data, i);
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (n == 2)
      out.append(data.substr(i, 2));
    else if (c >= 0x80)
      out += '?';
    else if (c != 0)
      out += char(c);
    i += n;
  }
  return out;
}

}  // namespace

bool Read(std::string_view data, TRichDocument& doc, RunEncoding runs) {
  if (!IsRtf(data)) {
    doc.Clear();
    doc.AppendText(CleanPlainText(data));
    doc.SetSelStart(0);
    // The text was appended as GBK, so it is converted run by run afterwards and not before.
    if (runs == RunEncoding::Utf8)
      for (TRichParagraph& p : doc.Paragraphs())
        for (TRichRun& r : p.runs) r.text = gbk::ToUtf8(r.text);
    // Not a failure: doc is filled, and false only says that the data was taken as plain text.
    return false;
  }
  Reader(data, doc, runs).Run();
  return true;
}

std::string PlainText(std::string_view data) {
  TRichDocument doc;
  Read(data, doc);
  return doc.Text();
}

bool SaveToFile(const TRichDocument& doc, const std::string& path) {
  return files::AtomicWriteFile(path, Write(doc));
}

bool LoadFromFile(const std::string& path, TRichDocument& doc) {
  std::string data;
  // When the file cannot be read, doc keeps its old content. The result of Read is not passed on,
  // so a plain text file also counts as loaded.
  if (!files::ReadFile(path, data)) return false;
  Read(data, doc);
  return true;
}

}  // namespace rtf
