/*
 * Gathers received bytes in one buffer and cuts chunks from its front, keeping their order.
 */
#include "link/reply_chunker.h"

namespace pw {

QList<QByteArray> ReplyChunker::add(const QByteArray& bytes) {
  held_ += bytes;
  QList<QByteArray> full;
  // 5000 bytes give two chunks of 2048 and leave 904 held.
  while (held_.size() >= kMaxChunk) {
    full.append(held_.left(kMaxChunk));
    held_.remove(0, kMaxChunk);
  }
  return full;
}

QByteArray ReplyChunker::silence() {
  QByteArray done;
  done.swap(held_);
  return done;
}

QList<QByteArray> ReplyChunker::drain() {
  QList<QByteArray> parts;
  while (!held_.isEmpty()) {
    parts.append(held_.left(kMaxChunk));
    held_.remove(0, parts.last().size());
  }
  return parts;
}

}  // namespace pw
