#pragma once
// Comm: the serial port the radio's cable hangs on, at the fixed settings the
// radio expects (57600 baud, 8N1, no flow control, DTR and RTS raised), with
// received bytes handed out in chunks the way the programming conversation
// expects them: a chunk ends after 100 ms of silence or at 2048 bytes, and
// chunks arrive as signals on the owning thread in arrival order.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "link/reply_chunker.h"

namespace pw {

class SerialDevice;  // link/serial_device.h

class Comm : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxChunk = ReplyChunker::kMaxChunk;
  static constexpr int kChunkSilenceMs = 100;
  static constexpr qint32 kBaudRate = 57600;

  explicit Comm(QObject* parent = nullptr);
  ~Comm() override;

  // The device name as given to the system (a path on POSIX, COMn or \\.\COMnn on Windows).
  void setCommName(const QString& name) { commName_ = name; }
  QString commName() const { return commName_; }

  // Opens the port for this program alone, applies the settings and discards
  // whatever the driver still held. Throws LinkError (saying why) when the port
  // is already open, missing, held by another program, not accessible or not a
  // serial port; the port then stays closed.
  void open();
  bool isOpen() const;
  // Queues the bytes and returns at once. False, sending nothing, when the port
  // is closed or the data is empty.
  bool write(const QByteArray& bytes);
  // Discards unsent bytes and the unfinished chunk. Closing a closed port does nothing.
  void close();

  // Quick timing looks at bytes before their chunk ends: how many are held
  // in the unfinished chunk, how long ago the last byte arrived, and ending
  // the chunk at once (it is handed out as receiveData).
  int heldBytes() const { return chunks_.held(); }
  qint64 msSinceLastByte() const { return lastByte_.isValid() ? lastByte_.elapsed() : -1; }
  void endChunkNow();

 signals:
  // Bytes came off the line; their chunk follows.
  void bytesArrived(int count);
  // One received chunk of 1..kMaxChunk bytes.
  void receiveData(const QByteArray& chunk);
  // The device went away (cable pulled, the other end hung up); the port is closed.
  void hungUp();

 private:
  void readAvailable();
  void endChunk();
  void deviceGone();

  SerialDevice* device_;  // a child: moves with this object to another thread
  QTimer silence_;
  QElapsedTimer lastByte_;
  ReplyChunker chunks_;
  QString commName_;
};

}  // namespace pw
