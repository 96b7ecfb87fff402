#include "record/record.h"

namespace pw::record {
namespace {

const QList<std::pair<Kind, QString>>& KindWords() {
  static const QList<std::pair<Kind, QString>> words{
      {Kind::Write, QStringLiteral("write")}, {Kind::Read, QStringLiteral("read")},
      {Kind::Backup, QStringLiteral("backup")}, {Kind::Release, QStringLiteral("release")}};
  return words;
}

const QList<std::pair<Outcome, QString>>& OutcomeWords() {
  static const QList<std::pair<Outcome, QString>> words{
      {Outcome::Verified, QStringLiteral("verified")}, {Outcome::Read, QStringLiteral("read")},
      {Outcome::Failed, QStringLiteral("failed")},     {Outcome::Unverified, QStringLiteral("unverified")},
      {Outcome::Refused, QStringLiteral("refused")},   {Outcome::Interrupted, QStringLiteral("interrupted")},
      {Outcome::Released, QStringLiteral("released")}};
  return words;
}

// A value missing from the table gives a null QString, not an error.
template <typename T>
QString WordOf(const QList<std::pair<T, QString>>& words, T value) {
  for (const auto& w : words)
    if (w.first == value) return w.second;
  return QString();
}

// The match is exact and case-sensitive: "write" gives Kind::Write, "Write" gives nullopt.
template <typename T>
std::optional<T> ValueOf(const QList<std::pair<T, QString>>& words, const QString& word) {
  for (const auto& w : words)
    if (w.second == word) return w.first;
  return std::nullopt;
}

}  // namespace

QString KindWord(Kind kind) { return WordOf(KindWords(), kind); }
QString OutcomeWord(Outcome outcome) { return WordOf(OutcomeWords(), outcome); }
std::optional<Kind> KindFromWord(const QString& word) { return ValueOf(KindWords(), word); }
std::optional<Outcome> OutcomeFromWord(const QString& word) { return ValueOf(OutcomeWords(), word); }

// The words of the history window, so that both lists read alike.
QString ShownKind(Kind kind) {
  switch (kind) {
    case Kind::Write: return QStringLiteral("写入");
    case Kind::Read: return QStringLiteral("读取");
    case Kind::Backup: return QStringLiteral("备份");
    case Kind::Release: return QStringLiteral("撤销");
  }
  return QString();
}

QString ShownOutcome(Outcome outcome) {
  switch (outcome) {
    case Outcome::Verified: return QStringLiteral("已校验");
    case Outcome::Read: return QStringLiteral("已读取");
    case Outcome::Failed: return QStringLiteral("失败");
    case Outcome::Unverified: return QStringLiteral("已写入未校验");
    case Outcome::Refused: return QStringLiteral("已拒绝");
    case Outcome::Interrupted: return QStringLiteral("已中断");
    case Outcome::Released: return QStringLiteral("已撤销");
  }
  return QString();
}

// A state other than Verified is written as "pending", so a new state would read back as Pending.
QString ClaimStateWord(ClaimState state) {
  return state == ClaimState::Verified ? QStringLiteral("verified") : QStringLiteral("pending");
}
std::optional<ClaimState> ClaimStateFromWord(const QString& word) {
  if (word == QLatin1String("verified")) return ClaimState::Verified;
  if (word == QLatin1String("pending")) return ClaimState::Pending;
  return std::nullopt;
}

QString RowHoldWord(RowHold hold) {
  switch (hold) {
    case RowHold::Writing: return QStringLiteral("writing");
    case RowHold::Pending: return QStringLiteral("pending");
    case RowHold::Partial: return QStringLiteral("partial");
    case RowHold::Verified: return QStringLiteral("verified");
  }
  return QString();
}
std::optional<RowHold> RowHoldFromWord(const QString& word) {
  for (RowHold h : {RowHold::Writing, RowHold::Pending, RowHold::Partial, RowHold::Verified})
    if (RowHoldWord(h) == word) return h;
  return std::nullopt;
}

}  // namespace pw::record
