// Excel workbooks read with minizip (the zip archive) and QXmlStreamReader
// (its parts): the workbook's list of sheets, the shared strings, a worksheet.
#include <unzip.h>

#include <QMap>
#include <QXmlStreamReader>
#include <cmath>
#include <cstring>

#include "programming/files/sheet.h"

namespace pw::programming {
namespace {

// A part bigger than this is no order sheet: a damaged or hostile archive.
constexpr qint64 kLargestPart = 256 * 1024 * 1024;

// minizip reads through these from the bytes already loaded.
struct Memory {
  // Borrowed, not copied: the byte array must outlive the Archive that reads it.
  const QByteArray* bytes;
  qint64 at = 0;
};

// The opaque pointer is the Memory itself. Returning it as the stream is what lets the read, tell
// and seek callbacks cast their stream back to Memory; the file name is ignored.
voidpf ZCALLBACK OpenMemory(voidpf opaque, const void*, int) {
  static_cast<Memory*>(opaque)->at = 0;
  return opaque;
}
uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void* buf, uLong size) {
  auto* m = static_cast<Memory*>(stream);
  // Clamped to what is left, so the copy stays inside the array: with 10 bytes and the position at
  // 8, a request for 4 copies 2, and the next one copies 0.
  const qint64 n = qBound<qint64>(0, m->bytes->size() - m->at, qint64(size));
  std::memcpy(buf, m->bytes->constData() + m->at, size_t(n));
  m->at += n;
  return uLong(n);
}
// The archive is only read; the callback table still has a slot for writing, and 0 reports that
// nothing was written.
uLong ZCALLBACK WriteMemory(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream) { return ZPOS64_T(static_cast<Memory*>(stream)->at); }
long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<Memory*>(stream);
  qint64 base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = m->at;
  else if (origin == ZLIB_FILEFUNC_SEEK_END) base = m->bytes->size();
  const qint64 to = base + qint64(offset);
  // The end itself is a valid position, anything outside is refused and leaves the position as it
  // was. ReadMemory relies on this: its remaining count cannot go negative.
  if (to < 0 || to > m->bytes->size()) return -1;
  m->at = to;
  return 0;
}
int ZCALLBACK CloseMemory(voidpf, voidpf) { return 0; }
int ZCALLBACK ErrorMemory(voidpf, voidpf) { return 0; }

// Owns the minizip handle and the read position behind it. It cannot be copied: the handle keeps
// the address of this object's memory_, and two copies would both close it.
class Archive {
 public:
  explicit Archive(const QByteArray& bytes) : memory_{&bytes} {
    zlib_filefunc64_def io{&OpenMemory, &ReadMemory, &WriteMemory, &TellMemory,
                           &SeekMemory, &CloseMemory, &ErrorMemory, &memory_};
    // minizip copies the callback table, so the local one may go out of scope, but memory_ must
    // live as long as the handle. Null means the bytes hold no readable zip directory, which
    // open() reports.
    zip_ = unzOpen2_64("", &io);
  }
  ~Archive() {
    if (zip_) unzClose(zip_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool open() const { return zip_ != nullptr; }

  // Gives the whole unpacked part or nothing: a missing, oversized, unreadable or damaged part is
  // nullopt, never a shortened text. The 2 makes minizip ignore case in the name. Only one part is
  // open at a time, and it is closed again before the bytes are returned.
  std::optional<QByteArray> part(const QString& name) {
    if (!zip_ || unzLocateFile(zip_, name.toUtf8().constData(), 2) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    // The declared size is tested before unpacking starts, but it is only what the archive says
    // about itself, so the loop below counts the real bytes as well.
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        qint64(info.uncompressed_size) > kLargestPart || unzOpenCurrentFile(zip_) != UNZ_OK)
      return std::nullopt;
    QByteArray out;
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
      out.append(buffer, n);
      // Leaves n above 0, so the test after the loop refuses the part instead of returning its
      // beginning.
      if (out.size() > kLargestPart) break;
    }
    // The close stands first in the condition so that it also runs after a failed read. It reports
    // a checksum mismatch once everything has been read; a negative n is an error while unpacking.
    const bool whole = unzCloseCurrentFile(zip_) == UNZ_OK && n == 0;
    if (!whole) return std::nullopt;
    return out;
  }

 private:
  Memory memory_;
  unzFile zip_ = nullptr;
};

// The text of an <si> or <is>: its <t>, or its runs' <t>s; phonetic runs
// (<rPh>, the furigana of Japanese sheets) are no part of what is shown.
QString RichText(QXmlStreamReader& xml) {
  // Expects the reader on the opening tag and leaves it on the matching closing tag, so the
  // caller's loop goes on with the next element. The name is copied because the reader's own
  // changes with each token.
  const QString end = xml.name().toString();
  QString text;
  int phonetic = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      // While the count is above 0 a <t> is skipped. Runs are joined without a separator: "AB" and
      // "C" give "ABC".
      if (xml.name() == QLatin1String("rPh")) ++phonetic;
      else if (xml.name() == QLatin1String("t") && phonetic == 0) text += xml.readElementText();
    } else if (xml.isEndElement()) {
      if (xml.name() == QLatin1String("rPh")) --phonetic;
      else if (xml.name() == end) break;
    }
  }
  return text;
}

QStringList SharedStrings(const QByteArray& part) {
  QStringList out;
  for (QXmlStreamReader xml(part); !xml.atEnd();) {
    xml.readNext();
    // An empty entry is appended too, because cells refer to these strings by position and a
    // dropped one would shift all that follow.
    if (xml.isStartElement() && xml.name() == QLatin1String("si")) out.append(RichText(xml));
  }
  return out;
}

// A number as Excel's General format shows it in a wide enough column:
// whole numbers in full (a 12-digit account), others to 15 significant digits.
QString NumberText(const QString& stored) {
  bool ok = false;
  const double d = stored.toDouble(&ok);
  if (!ok) return stored;
  // Below 1e15 a whole double is exact and fits qint64: a stored "1.23456789012E11" shows as
  // 123456789012, not in exponent form. Rounding the others to 15 digits turns 0.30000000000000004
  // into 0.3.
  if (std::floor(d) == d && std::fabs(d) < 1e15) return QString::number(qint64(d));
  return QString::number(d, 'g', 15);
}

// "C12" -> column 2 (from 0); -1 when it names none.
int ColumnOf(const QString& reference) {
  int column = 0;
  int letters = 0;
  for (const QChar c : reference) {
    if (c < QLatin1Char('A') || c > QLatin1Char('Z')) break;
    // Base 26 with A as 1: in "AB7", A gives 1, B gives 1 * 26 + 2 = 28, and the return takes one
    // off for column 27. The digit ends the loop.
    column = column * 26 + (c.unicode() - u'A' + 1);
    ++letters;
  }
  return letters == 0 ? -1 : column - 1;
}

struct SheetPlace {
  QString name;
  QString part;  // inside the archive
};

// The worksheets in the workbook's order, with the part each is kept in.
QList<SheetPlace> Sheets(Archive& archive) {
  const std::optional<QByteArray> workbook = archive.part(QStringLiteral("xl/workbook.xml"));
  const std::optional<QByteArray> rels = archive.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
  // Both parts are needed: one has the names and order, the other says where each sheet is stored.
  // An empty list makes ReadWorkbook call the file damaged.
  if (!workbook || !rels) return {};
  QMap<QString, QString> targets;
  for (QXmlStreamReader xml(*rels); !xml.atEnd();) {
    xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship")) continue;
    QString target = xml.attributes().value(QLatin1String("Target")).toString();
    // A target is relative to xl/ unless it starts with a slash: "worksheets/sheet1.xml" and
    // "/xl/worksheets/sheet1.xml" both become "xl/worksheets/sheet1.xml", as names in the archive
    // have no leading slash.
    target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), target);
  }
  QList<SheetPlace> out;
  for (QXmlStreamReader xml(*workbook); !xml.atEnd();) {
    xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("sheet")) continue;
    QString id;
    // Matched by its local name, so the namespace prefix may differ; sheetId has another name and
    // is not taken for it.
    for (const QXmlStreamAttribute& a : xml.attributes())
      if (a.name() == QLatin1String("id")) id = a.value().toString();  // r:id
    out.append({xml.attributes().value(QLatin1String("name")).toString(), targets.value(id)});
  }
  return out;
}

// One pass over the worksheet: a row's opening tag starts a fresh row, each cell is read to its
// closing tag and put in its column, and the row's closing tag keeps the row if some cell is not
// blank. Dropped rows still count, so line stays the number the spreadsheet shows.
QList<SheetRow> Rows(const QByteArray& part, const QStringList& shared) {
  QList<SheetRow> rows;
  QXmlStreamReader xml(part);
  SheetRow row;
  int nextRow = 1;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
      bool filled = false;
      for (const QString& c : row.cells) filled = filled || !c.trimmed().isEmpty();
      if (filled) rows.append(row);
      continue;
    }
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("row")) {
      // The row number may be absent, which reads as 0; the row then follows the one before, so 5
      // is followed by 6.
      const int r = xml.attributes().value(QLatin1String("r")).toInt();
      row = SheetRow{r > 0 ? r : nextRow, {}};
      nextRow = row.line + 1;
      continue;
    }
    if (xml.name() != QLatin1String("c")) continue;
    const QString type = xml.attributes().value(QLatin1String("t")).toString();
    int column = ColumnOf(xml.attributes().value(QLatin1String("r")).toString());
    // A cell without a usable reference goes right after the last one in its row.
    if (column < 0) column = int(row.cells.size());
    QString value;
    QString stored;
    bool inlineText = false;
    // Reads on to the cell's end, since the value may come after other elements. A formula's own
    // text is passed over; what counts is the result stored in <v>.
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
      if (!xml.isStartElement()) continue;
      if (xml.name() == QLatin1String("v")) stored = xml.readElementText();
      else if (xml.name() == QLatin1String("is")) {
        value = RichText(xml);
        inlineText = true;
      }
    }
    // Inline text was already taken from <is>, so the type is not consulted and the value stays as
    // it is.
    if (inlineText) {
    } else if (type == QLatin1String("s")) {
      // An index past the end of the table gives an empty text.
      value = shared.value(stored.toInt());
    } else if (type == QLatin1String("b")) {
      value = stored == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    } else if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("inlineStr")) {
      // Kept as stored: a text result "007" keeps its zeros, which NumberText would turn into 7.
      value = stored;
    } else if (!stored.isEmpty()) {
      value = NumberText(stored);
    }
    while (row.cells.size() <= column) row.cells.append(QString());
    // Empty cells may be missing from the file. The loop above fills the gap, so with only A1 and
    // C1 present, C1 still lands at index 2 and under its heading.
    row.cells[column] = value;
  }
  return rows;
}

const QString kDamaged = QStringLiteral("无法读取这个 Excel 工作簿（.xlsx）：文件已损坏或不是 Excel 保存的");

}  // namespace

bool WorkbooksSupported() { return true; }

QStringList WorkbookSheets(const QByteArray& bytes) {
  if (!IsWorkbook(bytes)) return {};
  Archive archive(bytes);
  QStringList out;
  for (const SheetPlace& s : Sheets(archive)) out.append(s.name);
  return out;
}

std::variant<QList<SheetRow>, QString> ReadWorkbook(const QByteArray& bytes, const QString& sheetName) {
  Archive archive(bytes);
  if (!archive.open()) return kDamaged;
  const QList<SheetPlace> sheets = Sheets(archive);
  if (sheets.isEmpty()) return kDamaged;
  SheetPlace chosen = sheets.first();
  if (!sheetName.isEmpty()) {
    QStringList names;
    bool found = false;
    for (const SheetPlace& s : sheets) {
      names.append(QStringLiteral("“%1”").arg(ShownFileText(s.name)));
      // The name must match exactly, case included. The loop does not stop at a match, and the
      // names it collects are offered when there is none.
      if (s.name == sheetName) {
        chosen = s;
        found = true;
      }
    }
    if (!found)
      return QStringLiteral("工作簿中没有工作表“%1”（有：%2）").arg(ShownFileText(sheetName), names.join(QStringLiteral("、")));
  }
  const std::optional<QByteArray> part = archive.part(chosen.part);
  if (!part) return kDamaged;
  QStringList shared;
  // Optional: a workbook without shared texts may lack this part, so its absence is not damage.
  if (const auto strings = archive.part(QStringLiteral("xl/sharedStrings.xml"))) shared = SharedStrings(*strings);
  return Rows(*part, shared);
}

}  // namespace pw::programming
