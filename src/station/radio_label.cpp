#include "station/radio_label.h"

#include <utility>

namespace pw::station {

QString LabelFromLine(const QString& line) {
  // No label printed on a radio holds a control character: one typed along
  // (a scanner's prefix, an escape sequence) would only garble the lines that
  // show the label.
  QString label;
  // Control characters go wherever they stand, so "12", a tab, "34" becomes "1234"; trimming comes
  // last, so spaces left bare at the ends go too.
  for (const QChar ch : line)
    if (ch.category() != QChar::Other_Control) label += ch;
  return label.trimmed();
}

record::Result<std::optional<QString>> LabelRefusal(record::Store& store, const QString& label,
                                                    const QString& account) {
  if (label.isEmpty()) return std::optional<QString>();
  record::Query query;
  query.label = label;
  auto found = store.find(query);
  if (auto* e = std::get_if<record::StoreError>(&found)) return *e;
  // Newest first: the last write is what the radio got last (an account
  // given to it again later, with --allow-reuse, is its account now).
  for (const record::Entry& e : std::get<QList<record::Entry>>(found)) {
    if (e.kind != record::Kind::Write || e.account.isEmpty()) continue;
    // Entries of any other outcome are passed over, so an older write can still decide.
    if (e.outcome != record::Outcome::Verified && e.outcome != record::Outcome::Unverified) continue;
    // The first write that counts settles it: with B newest and A older, B is allowed and A
    // refused.
    if (e.account == account) return std::optional<QString>();
    return std::optional<QString>(
        QStringLiteral("标签 %1 的对讲机在编程记录中已有账号 %2（%3 在工位 %4 的串口 %5 写入），"
                       "与这一行的账号 %6 不符，没有写入：请核对标签")
            .arg(label, e.account, e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), e.station,
                 e.port, account.isEmpty() ? QStringLiteral("（无）") : account));
  }
  return std::optional<QString>();
}

QString LabelDesk::give(const QString& label) {
  if (label.isEmpty()) return QString();
  QMutexLocker lock(&mutex_);
  // One radio carries one label: a second scan of a label that waits, or
  // that a radio on its cable has, would go to the next radio and fail it.
  QString note;
  if (labels_.contains(label))
    note = QStringLiteral("标签 %1 扫了两次，第二次已忽略（它已在等待交给对讲机）").arg(label);
  for (auto it = on_.cbegin(); it != on_.cend() && note.isEmpty(); ++it)
    if (*it == label) note = QStringLiteral("标签 %1 扫了两次，第二次已忽略（它已给了串口上的对讲机）").arg(label);
  if (!note.isEmpty()) {
    notes_.append(note);
    asked_.wakeAll();
    return note;
  }
  labels_.append(label);
  return QString();
}

QStringList LabelDesk::takeNotes() {
  QMutexLocker lock(&mutex_);
  return std::exchange(notes_, {});
}

void LabelDesk::close() {
  QMutexLocker lock(&mutex_);
  closed_ = true;
  asked_.wakeAll();
}

bool LabelDesk::closed() const {
  QMutexLocker lock(&mutex_);
  return closed_;
}

std::optional<QString> LabelDesk::take(int port) {
  QMutexLocker lock(&mutex_);
  if (!waiting_.contains(port)) {
    waiting_.append(port);
    asked_.wakeAll();
  }
  if (waiting_.first() != port || labels_.isEmpty()) return std::nullopt;
  waiting_.removeFirst();
  const QString label = labels_.takeFirst();
  on_.insert(port, label);
  return label;
}

int LabelDesk::place(int port) const {
  QMutexLocker lock(&mutex_);
  // indexOf() gives -1 for a port not queued, hence 0.
  return int(waiting_.indexOf(port)) + 1;
}

void LabelDesk::leave(int port) {
  QMutexLocker lock(&mutex_);
  waiting_.removeAll(port);
}

void LabelDesk::gone(int port) {
  QMutexLocker lock(&mutex_);
  waiting_.removeAll(port);
  on_.remove(port);
}

QString LabelDesk::labelOn(int port) const {
  QMutexLocker lock(&mutex_);
  return on_.value(port);
}

QList<LabelDesk::Waiting> LabelDesk::waitingLabels() const {
  QMutexLocker lock(&mutex_);
  QList<Waiting> out;
  for (int i = 0; i < labels_.size(); ++i) out.append({labels_[i], int(i < waiting_.size() ? waiting_[i] : -1)});
  return out;
}

QList<int> LabelDesk::waitingRadios() const {
  QMutexLocker lock(&mutex_);
  return waiting_.mid(labels_.size());
}

bool LabelDesk::waitForAsker() {
  // With two ports waiting and one label kept it returns; with two labels it sleeps. The wait
  // releases the mutex, so the other calls go on meanwhile.
  QMutexLocker lock(&mutex_);
  while (!closed_ && waiting_.size() <= labels_.size()) asked_.wait(&mutex_);
  return !closed_;
}

std::optional<QString> LabelDesk::bind(const QString& label, const QString& account) {
  QMutexLocker lock(&mutex_);
  const auto it = bound_.constFind(label);
  // Binding the same pair again is accepted; a different account leaves the first binding in
  // place.
  if (it != bound_.cend() && *it != account) return *it;
  bound_.insert(label, account);
  return std::nullopt;
}

void LabelDesk::forget(const QString& label, const QString& account) {
  QMutexLocker lock(&mutex_);
  const auto it = bound_.find(label);
  // The account must match, so undoing one pair cannot remove another account's binding.
  if (it != bound_.end() && *it == account) bound_.erase(it);
}

}  // namespace pw::station
