#pragma once
// Progress of a batch: on a terminal one line per port, redrawn in place as
// its radio moves through login, writes and read-backs; elsewhere (a log, a
// pipe) plain lines for the steps worth keeping.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include "cli/io.h"
#include "cli/programming_names.h"
#include "pages/common/exchange_events.h"
#include "programming/step_text.h"

namespace pw::cli {


// Cuts a line to fit `columns` terminal columns (CJK characters take two). Pure.
QString FitColumns(const QString& line, int columns);

// On a terminal only the lines that changed are redrawn, and a port's
// frame-level steps at most every kStepIntervalMs (its milestones, and the
// first step after each, at once): a hundred ports cost what they show, not
// every line for every byte.
class ProgressBoard {
 public:
  ProgressBoard(Io& io, const QStringList& ports);

  // `milestone`: a step a plain log keeps (a row begins or ends, a page begins).
  void update(int port, const QString& status, bool milestone);
  // Draws what is pending; the lines drawn so far stay, and the next update
  // draws a fresh block below.
  void close();

  static constexpr int kStepIntervalMs = 100;

 private:
  QString lineOf(int port) const;
  void drawPending();

  Io& io_;
  QStringList ports_;
  QStringList status_;
  QList<bool> pending_;         // changed since last drawn
  QList<bool> afterMilestone_;  // the last update was a milestone
  QList<QElapsedTimer> drawnAt_;
  bool live_;
  bool drawn_ = false;
  int width_ = 0;
};

}  // namespace pw::cli
