#pragma once
// A plan's row as a radio's job, and how the ports run the jobs: a batch in
// rounds, or the station radio after radio.

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

#include "programming/files/profile.h"
#include "programming/files/report.h"
#include "programming/run/record_keeper.h"

namespace pw::programming {

class TraceFile;

struct BatchJob {
  int row = 0;
  Profile values;
  QString dealerPassword;
};

struct BatchOptions {
  QStringList ports;
  bool pauseBetweenRounds = true;
  TraceFile* trace = nullptr;
  // The record: each port's thread keeps its entries through a connection of
  // its own. Null: nothing is recorded.
  RecordKeeper* record = nullptr;
  PortRecord::Options recordOptions;
  QMap<QString, record::Device> devices;  // by port
  // Called on the calling thread as each row ends (to keep the report current).
  std::function<void(const RowResult&)> rowEnded;
};

}  // namespace pw::programming
