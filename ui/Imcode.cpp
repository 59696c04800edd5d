/*
 * Turns GBK text into pinyin codes and builds the ranked surname list. GetPinYin walks the bytes
 * once, decides at each position whether one or two bytes form a character, and chooses the code
 * by lead byte: rows A2, A3 and A6 have rules of their own, other leads go through the generated
 * tables of namespace imcode. ImSurnames does not use the class; it converts the UTF-8 list below
 * and cuts it into two-byte entries.
 */
#include "ui/Imcode.h"

#include <cstddef>

#include "platform/Gbk.h"
#include "ui/ImcodeTable.h"

namespace {

// Number of each numbered character of the GBK row A2, trail bytes A1..FE; empty where the
// character carries no number.
const char kRowA2Numbers[94][3] = {
    // A1..AA: small Roman numerals; AB..B0 unused
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "", "", "", "", "", "",
    // B1..C4: numbers with a full stop
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "20",
    // C5..D8: parenthesised numbers
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "20",
    // D9..E2: circled numbers; E3, E4 unused
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "", "",
    // E5..EE: parenthesised ideographic numbers; EF, F0 unused
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "", "",
    // F1..FC: capital Roman numerals; FD, FE unused
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "", ""};
// GetPinYin indexes the table with trail - 0xA1 for trails up to FE, so it needs 94 entries.
static_assert(sizeof(kRowA2Numbers) / sizeof(kRowA2Numbers[0]) == 0xFE - 0xA1 + 1);

// Latin names of the Greek letters in alphabet order (capitals A6A1.., small A6C1..).
const char kGreek[24][3] = {"a", "b", "g", "d", "e",  "z",  "e",  "th", "i", "k", "l", "m",
                            "n", "x", "o", "p", "r",  "s",  "t",  "u",  "ph", "kh", "ps", "o"};

std::string Upper(const char* s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Position is rank, so an insertion moves every later name down. Each character must take exactly
// two bytes in GBK, because ImSurnames cuts the converted text blindly in pairs.
constexpr const char* kSurnamesUtf8 =
    "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜戚谢邹喻柏水窦章"
    "云苏潘葛奚范彭郎鲁韦昌马苗凤花方俞任袁柳酆鲍史唐费廉岑薛雷贺倪汤滕殷罗毕郝邬安常"
    "乐于时傅皮卞齐康伍余元卜顾孟平黄和穆萧尹姚邵舒汪祁毛禹狄米贝明臧计伏成戴谈宋茅庞"
    "熊纪屈项祝董杜阮蓝闵席季麻强贾路娄危江童颜郭梅盛林刁钟徐邱骆高夏蔡田樊胡凌霍虞万"
    "支柯咎管卢莫经房裘缪干解应宗宣丁贲邓郁单杭洪包诸左石崔吉钮龚程嵇邢滑裴陆荣翁荀羊"
    "於惠甄加封芮羿储靳汲邴糜松井段富巫乌焦巴弓牧隗山谷车候宓蓬全郗班仰秋仲尹宫宁仇栾"
    "暴甘钭厉戎祖武符刘詹束龙叶辛司韶郜黎蓟薄印宿白怀蒲台从鄂索咸籍赖卓蔺屠蒙池乔阴胥"
    "能苍双闻莘党翟谭贡劳逄姬申扶堵冉宰郦雍璩桑桂濮牛寿通边扈燕冀郏浦尚农温别庄晏柴瞿"
    "阎充慕连茹习宦艾鱼容向古易慎戈廖庚终暨居衡步都耿满弘匡国文寇广禄阙东殳沃利蔚越夔"
    "隆师巩厍聂晁勾敖融冷訾辛阚那简饶空曾毋沙乜养鞠须丰巢关蒯相查后红游竺权逯盖益桓公"
    "晋楚法汝鄢涂钦缑亢况有商牟佘佴伯赏墨哈谯笪年爱阳佟琴言福百家姓续岳帅";

}  // namespace

ImCode::ImCode() {
  for (int c = 'A'; c <= 'Z'; ++c) Letters.set(c);
  for (int c = 'a'; c <= 'z'; ++c) Letters.set(c);
  for (int c = '0'; c <= '9'; ++c) Digits.set(c);
}

ImCode::~ImCode() = default;

std::string ImCode::GetPinYin(const std::string& source, int flags) const {
  // A negative number such as -1 has all its low bits set and would otherwise switch on every
  // option.
  if (flags < 0) return {};
  const bool syllables = flags & 1, unknownMark = flags & 2, keepAll = flags & 4;
  const std::string unknown = unknownMark ? "?" : "";
  std::string out;
  const std::size_t n = source.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = static_cast<unsigned char>(source[i]);
    std::string code;
    // A lead byte at the very end, or one followed by a byte below 0x40, counts as a single byte.
    // Only that byte is consumed, so the next one is still read as a character of its own.
    if (b < 0x81 || i + 1 >= n || static_cast<unsigned char>(source[i + 1]) < 0x40) {
      if (keepAll || Letters[b] || Digits[b]) code = static_cast<char>(b);
      i += 1;
    } else {
      const unsigned lead = b, trail = static_cast<unsigned char>(source[i + 1]);
      i += 2;
      if (lead == 0xA2) {
        code = trail <= 0xA0 ? unknown : (trail <= 0xFE ? kRowA2Numbers[trail - 0xA1] : "");
      } else if (lead == 0xA3) {
        // Full-width forms lie 0x80 above their ASCII bytes: A3C1 gives 0x41, the letter A.
        const unsigned char c = static_cast<unsigned char>(trail - 0x80);
        if (keepAll || Letters[c] || Digits[c]) code = static_cast<char>(c);
      } else if (lead == 0xA6) {
        // Both ranges hold 24 letters. A6C8 gives index 7, "th", and comes out as TH, capitals
        // throughout even when whole syllables are asked for.
        if (trail >= 0xA1 && trail <= 0xB8)
          code = Upper(kGreek[trail - 0xA1]);
        else if (trail >= 0xC1 && trail <= 0xD8)
          code = Upper(kGreek[trail - 0xC1]);
        else
          code = unknown;
      } else {
        // The bounds match the 126 x 191 table; lead or trail FF would fall outside it and counts
        // as having no reading.
        const unsigned num = (lead <= 0xFE && trail <= 0xFE) ? imcode::kCodeIndex[lead - 0x81][trail - 0x40] : 0;
        if (num == 0 || static_cast<int>(num) > imcode::kSyllableCount) {
          code = unknown;
        } else {
          const char* syl = imcode::kSyllables[num];
          code = syllables ? std::string(syl) : std::string(1, syl[0]);
          code[0] = static_cast<char>(code[0] - 'a' + 'A');
        }
      }
    }
    out += code;
    // Added even when the code is empty, so a dropped character still leaves its blank.
    out += ' ';
  }
  return out;
}

const std::vector<std::string>& ImSurnames() {
  // Built on the first call and kept until exit, so callers may hold the reference.
  static const std::vector<std::string> list = [] {
    std::vector<std::string> v;
    const std::string all = gbk::FromUtf8(kSurnamesUtf8);
    for (std::size_t i = 0; i + 1 < all.size(); i += 2) v.push_back(all.substr(i, 2));
    return v;
  }();
  return list;
}
