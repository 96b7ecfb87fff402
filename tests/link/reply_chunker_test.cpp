// The chunks the conversation sees, without a port.
#include "link/reply_chunker.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

QList<int> Sizes(const QList<QByteArray>& chunks) {
  QList<int> sizes;
  for (const QByteArray& c : chunks) sizes.append(c.size());
  return sizes;
}

TEST(ReplyChunker, FullChunksLeaveAtOnceTheRestWaitsForSilence) {
  ReplyChunker chunker;
  // One byte short of a full 2048, so nothing leaves. The next 2050 bring the total to 4097: two
  // full chunks go out and a single byte stays held.
  EXPECT_TRUE(chunker.add(QByteArray(2047, 'a')).isEmpty());
  EXPECT_EQ(Sizes(chunker.add(QByteArray(2050, 'b'))), (QList<int>{2048, 2048}));
  EXPECT_TRUE(chunker.holding());
  EXPECT_EQ(chunker.silence(), QByteArray(1, 'b'));
  EXPECT_FALSE(chunker.holding());
  EXPECT_TRUE(chunker.silence().isEmpty());
}

TEST(ReplyChunker, ADroppedLineHandsOverEverythingAndAClosedPortNothing) {
  ReplyChunker chunker;
  chunker.add(QByteArray(2047, 'a'));
  // The 2047 bytes come out as a short chunk without any silence. After discard, the same call
  // finds nothing.
  EXPECT_EQ(Sizes(chunker.drain()), (QList<int>{2047}));
  chunker.add(QByteArray(100, 'c'));
  chunker.discard();
  EXPECT_FALSE(chunker.holding());
  EXPECT_TRUE(chunker.drain().isEmpty());
}

}  // namespace
}  // namespace pw
