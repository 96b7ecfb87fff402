#pragma once
// Serves a simulated Radio on a pseudo-terminal: the program (or any serial
// tool) opens devicePath() as if it were the radio's cable. Commands are told
// apart by the silence between them, as the real radio does. Runs on the thread
// that owns it, driven by its event loop.

#include <QObject>
#include <QString>
#include <memory>

#include "sim/radio.h"

namespace pw::sim {

class PtyRadio : public QObject {
  Q_OBJECT
 public:
  // Silence that ends a command.
  static constexpr int kCommandSilenceMs = 20;

  explicit PtyRadio(QObject* parent = nullptr);
  ~PtyRadio() override;

  // Opens the pseudo-terminal. False with a reason when it cannot. Call it on
  // the thread the PtyRadio belongs to.
  bool start(QString* error = nullptr);
  QString devicePath() const;
  Radio& radio();

 signals:
  // One whole command as the radio saw it, and what it answered.
  void commandHandled(const QByteArray& command, const QByteArray& answer);
  // The radio hung up (its hang-up fault): the pseudo-terminal is gone.
  void hungUp();

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace pw::sim
