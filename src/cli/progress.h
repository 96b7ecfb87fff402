#pragma once
// Progress of a batch: on a terminal one line per port, redrawn in place as
// its radio moves through login, writes and read-backs; elsewhere (a log, a
// pipe) plain lines for the steps worth keeping.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "cli/io.h"
#include "pages/common/exchange_events.h"

namespace pw::cli {

// A step of an exchange as a progress line shows it; empty for steps not shown.
// Pure.
QString StepText(const ExchangeEvent& event);

// Cuts a line to fit `columns` terminal columns (CJK characters take two). Pure.
QString FitColumns(const QString& line, int columns);

class ProgressBoard {
 public:
  ProgressBoard(Io& io, const QStringList& ports);

  // `milestone`: a step a plain log keeps (a row begins or ends, a page begins).
  void update(int port, const QString& status, bool milestone);
  // The lines drawn so far stay; the next update draws a fresh block below.
  void close();

 private:
  QString lineOf(int port) const;
  void redraw();

  Io& io_;
  QStringList ports_;
  QStringList status_;
  bool live_;
  bool drawn_ = false;
  int width_ = 0;
};

}  // namespace pw::cli
