/*
 * Decodes the bytes of an order sheet and splits them into rows. ReadSheet hands a workbook to
 * ReadWorkbook, refuses an old .xls, and sends everything else through DecodeText and ParseCsv.
 * Detection goes from firm evidence to weak: a mark, a zero byte, validity, then the detector's
 * confidence. When both readings stay open, DecodeText returns both, and ReadSheet refuses the
 * file, quoting the first cell in which they differ.
 */
#include "programming/files/sheet.h"

#include <unicode/ucsdet.h>

#include <QStringDecoder>

#include "link/cp936.h"
#include "programming/files/csv.h"

namespace pw::programming {
namespace {

// The detector's confidence (0-100) for a reading that stands on its own; its
// UTF-8 recogniser gives 100 only from four multi-byte characters on, and a
// few characters (one "路") give 80: too few to tell.
constexpr int kSure = 100;
// The other reading scores at most this for the verdict to stand.
constexpr int kDoubtful = 50;

QString WithoutBom(const QString& text) { return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text; }

std::optional<QString> AsUtf8(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  // Asked only after the text has been produced, because the decoder notes an invalid sequence
  // while it converts.
  if (utf8.hasError()) return std::nullopt;
  return WithoutBom(text);
}

// cp936::decode keeps a byte that is no GBK as a private-use code point.
std::optional<QString> AsGbk(const QByteArray& bytes) {
  const QString text = cp936::decode(bytes);
  // Walked as whole code points: this range lies beyond 16 bits, so a QString holds each such
  // character as two surrogates that a QChar loop would not match.
  for (const char32_t c : text.toUcs4())
    if (c >= 0x10FF00 && c <= 0x10FFFF) return std::nullopt;
  return text;
}

// ASCII bytes read the same in UTF-8 and GBK, so DecodeText can skip the detector for them. The
// cast matters where char is signed: a byte such as 0xC2 would otherwise be negative and pass as
// ASCII.
bool Ascii(const QByteArray& bytes) {
  for (const char b : bytes)
    if (static_cast<unsigned char>(b) >= 0x80) return false;
  return true;
}

// The detector's confidence for UTF-8 and for GBK (which it names GB18030).
std::pair<int, int> Confidences(const QByteArray& bytes) {
  UErrorCode status = U_ZERO_ERROR;
  UCharsetDetector* detector = ucsdet_open(&status);
  // Zero for both meets neither verdict in DecodeText, so a detector that fails to open leaves the
  // encoding unsure instead of picking one.
  if (U_FAILURE(status)) return {0, 0};
  ucsdet_setText(detector, bytes.constData(), int32_t(bytes.size()), &status);
  int32_t found = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector, &found, &status);
  int utf8 = 0, gbk = 0;
  for (int32_t i = 0; U_SUCCESS(status) && i < found; ++i) {
    const QByteArray name = ucsdet_getName(matches[i], &status);
    const int confidence = ucsdet_getConfidence(matches[i], &status);
    if (name == "UTF-8") utf8 = qMax(utf8, confidence);
    if (name == "GB18030") gbk = qMax(gbk, confidence);
  }
  // The matches belong to the detector, so it is closed only after their names and scores have
  // been read.
  ucsdet_close(detector);
  return {utf8, gbk};
}

// "第2行第3列（开机信息1）" and the cell in each reading.
struct Difference {
  QString where, utf8, gbk;
};

QString ColumnName(int column) {
  QString name;
  // Letters count from 1 with no zero digit, hence the n - 1. Column 27 starts with n = 28: 27 %
  // 26 = 1 gives "B", then n = 27 / 26 = 1 gives "A", so "AB".
  for (int n = column + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
  return name;
}

// Compares only the rows and cells both readings have. If none of those differ, the start of each
// text is quoted instead.
Difference FirstDifference(const QString& utf8, const QString& gbk) {
  const QList<CsvRecord> a = ParseCsv(utf8), b = ParseCsv(gbk);
  const QStringList header = a.isEmpty() ? QStringList() : a.first().fields;
  for (int r = 0; r < qMin(a.size(), b.size()); ++r)
    for (int c = 0; c < qMin(a[r].fields.size(), b[r].fields.size()); ++c) {
      if (a[r].fields[c] == b[r].fields[c]) continue;
      QString where = QStringLiteral("文件第%1行%2列").arg(a[r].line).arg(ColumnName(c));
      // The heading is added only below the first row; in the first row the differing cell is
      // itself the heading.
      if (r > 0 && !header.value(c).trimmed().isEmpty())
        where += QStringLiteral("（%1）").arg(ShownFileText(header.value(c).trimmed()));
      return {where, a[r].fields[c], b[r].fields[c]};
    }
  return {QStringLiteral("文件中"), utf8.left(20), gbk.left(20)};
}

}  // namespace

std::optional<TextEncoding> TextEncodingNamed(const QString& name) {
  const QString n = name.trimmed().toLower();
  if (n == QLatin1String("utf-8") || n == QLatin1String("utf8")) return TextEncoding::Utf8;
  if (n == QLatin1String("gbk") || n == QLatin1String("cp936") || n == QLatin1String("gb18030") ||
      n == QLatin1String("gb2312"))
    return TextEncoding::Gbk;
  return std::nullopt;
}

DecodedText DecodeText(const QByteArray& bytes, TextEncoding encoding) {
  // A mark wins even over an encoding the caller named: a marked UTF-8 file read with Gbk still
  // comes out as UTF-8.
  if (const auto bom = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*bom);
    return {WithoutBom(decoder(bytes)), std::nullopt};
  }
  if (encoding == TextEncoding::Utf8) return {QStringDecoder(QStringDecoder::Utf8)(bytes), std::nullopt};
  if (encoding == TextEncoding::Gbk) return {cp936::decode(bytes), std::nullopt};
  // A header is ASCII: saved as UTF-16 without a mark, its first character
  // has a zero byte beside it.
  if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0)
    return {QStringDecoder(QStringDecoder::Utf16LE)(bytes), std::nullopt};
  if (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] != 0)
    return {QStringDecoder(QStringDecoder::Utf16BE)(bytes), std::nullopt};
  const std::optional<QString> utf8 = AsUtf8(bytes);
  // Bytes that are not valid UTF-8 are read as GBK without asking AsGbk, so a stray byte does not
  // stop the reading; it stays in the text as a private-use character.
  if (Ascii(bytes) || !utf8) return {utf8 ? *utf8 : cp936::decode(bytes), std::nullopt};
  const std::optional<QString> gbk = AsGbk(bytes);
  if (!gbk) return {*utf8, std::nullopt};
  const auto [utf8Confidence, gbkConfidence] = Confidences(bytes);
  // Both conditions must hold: 100 against 10 settles it, while 80 against 10 falls through and
  // returns both readings.
  if (utf8Confidence >= kSure && gbkConfidence <= kDoubtful) return {*utf8, std::nullopt};
  if (gbkConfidence >= kSure && utf8Confidence <= kDoubtful) return {*gbk, std::nullopt};
  return {*utf8, *gbk};
}

bool IsWorkbook(const QByteArray& bytes) { return bytes.startsWith("PK\x03\x04"); }

std::variant<QList<SheetRow>, QString> ReadSheet(const QByteArray& bytes, const SheetReading& reading) {
  if (IsWorkbook(bytes)) return ReadWorkbook(bytes, reading.sheetName);
  // Checked before decoding, since DecodeText gives some text for whatever bytes it gets and the
  // dealer would see garbage rows instead of this advice.
  if (bytes.startsWith("\xD0\xCF\x11\xE0"))
    return QStringLiteral("这是旧的 Excel 97-2003 工作簿（.xls）：请在 Excel 中另存为“Excel 工作簿（.xlsx）”或“CSV UTF-8（逗号分隔）”");
  const DecodedText decoded = DecodeText(bytes, reading.encoding);
  if (decoded.gbkReading) {
    const Difference d = FirstDifference(decoded.text, *decoded.gbkReading);
    return QStringLiteral("无法确定文件的编码：%1按 UTF-8 读是“%2”，按 GBK 读是“%3”。"
                          "请在 Excel 中另存为“CSV UTF-8（逗号分隔）”，或%4")
        .arg(d.where, ShownFileText(d.utf8), ShownFileText(d.gbk), reading.howToChooseEncoding);
  }
  int openQuoteLine = 0;
  const QList<CsvRecord> records = ParseCsv(decoded.text, &openQuoteLine);
  // Refused as a whole: otherwise the rows after the open quote would vanish into one cell
  // unnoticed.
  if (openQuoteLine > 0)
    return QStringLiteral("第%1行的引号（\"）没有结束：其后各行都会被当作这一个单元格").arg(openQuoteLine);
  QList<SheetRow> rows;
  for (const CsvRecord& r : records) rows.append({r.line, r.fields});
  return rows;
}

QString ShownFileText(const QString& text) {
  QString out;
  for (const char32_t c : text.toUcs4()) {
    if (c == U' ' || QChar::isPrint(c)) out += QString::fromUcs4(&c, 1);
    else if (c < 0x100) out += QStringLiteral("\\x") + QString::number(uint(c), 16).rightJustified(2, QLatin1Char('0'));
    else out += QStringLiteral("\\u{%1}").arg(QString::number(uint(c), 16).rightJustified(4, QLatin1Char('0')));
  }
  return out;
}

QString ShownFileLines(const QString& text) {
  // Split first, because ShownFileText would turn each line break into \x0a.
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) line = ShownFileText(line);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace pw::programming
