#pragma once
// Passwords are wiped from the buffers that held them once they are used: a
// freed buffer keeps its bytes until the allocator hands it out again, and a
// swap file or a memory image taken meanwhile would hold them. Only a buffer
// nothing else shares is wiped (a shared one is still in use elsewhere); the
// copies Qt makes on the way (conversions, a widget's own text) are beyond
// reach. Header only: every layer may wipe.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace pw::host {

// Written through a volatile pointer, so that the compiler does not drop
// stores to a buffer that is about to be freed.
inline void WipeMemory(void* data, std::size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  while (size--) *p++ = 0;
}

inline void Wipe(QByteArray& bytes) {
  if (bytes.isDetached() && !bytes.isEmpty()) WipeMemory(bytes.data(), std::size_t(bytes.size()));
  bytes.clear();
}

inline void Wipe(QString& text) {
  if (text.isDetached() && !text.isEmpty()) WipeMemory(text.data(), std::size_t(text.size()) * sizeof(QChar));
  text.clear();
}

}  // namespace pw::host
