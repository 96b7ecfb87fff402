// The chunks received bytes become, under any interleaving of arrivals,
// silences, dropped lines and closes: nothing is lost, reordered or invented,
// and no chunk is empty or longer than 2048 bytes.
#include <cstdlib>

#include "fuzz_input.h"
#include "link/reply_chunker.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pw;
  fuzz::Input in(data, size);
  ReplyChunker chunker;
  QByteArray held, delivered, expected;
  const auto take = [&](const QList<QByteArray>& chunks) {
    for (const QByteArray& c : chunks) {
      Check(!c.isEmpty() && c.size() <= ReplyChunker::kMaxChunk);
      delivered += c;
    }
  };
  while (!in.empty()) {
    switch (in.byte() % 4) {
      case 0: {
        // Sizes up to a few chunks, made from the input's own bytes.
        QByteArray bytes = in.piece(255);
        bytes = bytes.repeated(1 + in.byte() % 24);
        held += bytes;
        take(chunker.add(bytes));
        break;
      }
      case 1: {
        const QByteArray rest = chunker.silence();
        Check(rest.size() < ReplyChunker::kMaxChunk);
        if (!rest.isEmpty()) take({rest});
        break;
      }
      case 2:
        take(chunker.drain());
        break;
      case 3:
        // What the port discards on close is what was neither delivered nor complete.
        chunker.discard();
        held = delivered;
        break;
    }
    Check(held.startsWith(delivered));
    Check(chunker.holding() == (held.size() > delivered.size()));
  }
  return 0;
}
