#pragma once
// An order's sheet as the dealer has it: a CSV file in whatever encoding
// Excel chose, or the Excel workbook (.xlsx) itself. Read into rows of cell
// texts, each as the spreadsheet shows it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace pw::programming {

enum class TextEncoding { Detect, Utf8, Gbk };
// "utf-8" / "gbk" (any case; "utf8", "cp936", "gb18030" too); nullopt otherwise.
std::optional<TextEncoding> TextEncodingNamed(const QString& name);

// How a CSV text is decoded without a choice: a byte order mark decides
// (UTF-8, UTF-16LE/BE); UTF-16 without a mark shows a zero byte beside the
// first character; plain ASCII is ASCII; a text valid in only one of UTF-8
// and code page 936 is that one. A text valid in both is judged by ICU's
// charset detector, and only a clear verdict stands: Excel's GBK "路"
// (C2 B7) is also the UTF-8 "·".
struct DecodedText {
  QString text;
  // Set when the detector stays unsure: the other reading, which the caller
  // must not silently drop (`text` is then the UTF-8 reading).
  std::optional<QString> gbkReading;
};
DecodedText DecodeText(const QByteArray& bytes, TextEncoding encoding = TextEncoding::Detect);

struct SheetRow {
  int line = 0;  // where it starts: the line of a CSV file, the row of a worksheet
  QStringList cells;
};

struct SheetReading {
  TextEncoding encoding = TextEncoding::Detect;
  QString sheetName;  // a workbook's worksheet; empty: the first one
  // How the reader chooses an encoding, said at the end of the refusal of a
  // text whose encoding stays unsure.
  QString howToChooseEncoding = QStringLiteral("用 --encoding utf-8 或 --encoding gbk 指定");
};

// A workbook is recognised by its content (a zip archive), not by its name.
bool IsWorkbook(const QByteArray& bytes);

// The rows with at least one non-blank cell, or a message in the dealer's
// words (an encoding that stays unsure names both readings of the first cell
// they differ in, and how to save the sheet so that it is sure).
std::variant<QList<SheetRow>, QString> ReadSheet(const QByteArray& bytes, const SheetReading& reading = {});

// The worksheets' names in a workbook; empty for a CSV text or a damaged workbook.
QStringList WorkbookSheets(const QByteArray& bytes);

// Whether this build reads and writes .xlsx (the Windows build may not).
bool WorkbooksSupported();

// Internal to the readers; a worksheet's rows or a message.
std::variant<QList<SheetRow>, QString> ReadWorkbook(const QByteArray& bytes, const QString& sheetName);

// A text from a file as a message shows it: control characters (an escape
// sequence in a header) as \xNN, so that they act on no terminal.
QString ShownFileText(const QString& text);
// The same for a message of several lines: each line escaped, the lines kept.
QString ShownFileLines(const QString& text);

}  // namespace pw::programming
