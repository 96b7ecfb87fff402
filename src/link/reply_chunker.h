#pragma once
// How received bytes become the chunks the conversation sees: a chunk ends
// when the line falls silent or when it reaches 2048 bytes. Pure: the serial
// port feeds it and says when the silence came, so it can be driven (and
// fuzzed) without a port.

#include <QByteArray>
#include <QList>

namespace pw {

class ReplyChunker {
 public:
  static constexpr int kMaxChunk = 2048;

  // Takes the bytes; returns the chunks they completed (kMaxChunk bytes each).
  QList<QByteArray> add(const QByteArray& bytes);
  // The line fell silent: the unfinished chunk (empty when there is none).
  QByteArray silence();
  // The line dropped: everything held, in chunks of at most kMaxChunk bytes.
  QList<QByteArray> drain();
  // The port closed: what was held is dropped.
  void discard() { held_.clear(); }
  bool holding() const { return !held_.isEmpty(); }
  int held() const { return int(held_.size()); }

 private:
  QByteArray held_;
};

}  // namespace pw
