#pragma once
// A window's exchange with its entry in the record. The exchange runs exactly
// as the window would run it; the values it asked for last (a write) or showed
// (a read) and the message the user saw go into the entry afterwards, so the
// line sees no extra byte. Only with history/backupBeforeWrite does a write
// read its page first, quietly, and keep what the radio held as a backup; a
// backup that cannot be read leaves the radio unwritten. No widget.

#include <QString>
#include <functional>

#include "pages/apn/apn_region.h"
#include "pages/boot/boot_region.h"
#include "pages/common/exchange.h"
#include "pages/dealer/dealer_exchange.h"
#include "pages/gps/gps_region.h"
#include "pages/main/main_exchange.h"
#include "record/record.h"

namespace pw {

class WindowRecord;

struct WindowExchange {
  // Hears the values the exchange sent or read, each time anew.
  using Note = std::function<void(const record::Values&)>;
  using Run = std::function<Outcome(MessageSink& messages, const Note& note)>;

  QString page;  // record::kMainPage, ...
  Direction direction = Direction::Write;
  QString port;
  Run run;
  // Writes whose page has a read that leaves the radio as it is: that read,
  // showing nothing in the window. Empty: no backup.
  Run backup;
  // Whether the write would be refused as the window stands (then nothing is
  // read for a backup either). Empty: never.
  std::function<bool()> refused;
};

// Runs the exchange and records it. Without a record, or with recording
// turned off, it is the exchange alone.
Outcome RunRecorded(WindowRecord* record, MessageSink& messages, const WindowExchange& exchange);

// The message when the backup read before a write did not succeed.
QString BackupFailedMessage(const QString& readMessage);

// Each page's exchanges as the windows run them.
WindowExchange MainWrite(Link& link, const QString& port, const mainpage::MainPageHooks& hooks);
WindowExchange MainRead(Link& link, const QString& port, const mainpage::MainPageHooks& hooks);
WindowExchange ApnWrite(Link& link, const QString& port, std::function<apn::ApnValues()> values);
WindowExchange ApnRead(Link& link, const QString& port, std::function<apn::ApnValues()> values,
                       std::function<void(const apn::ApnDisplay&)> show);
WindowExchange BootWrite(Link& link, const QString& port, std::function<boot::BootValues()> values);
WindowExchange BootRead(Link& link, const QString& port, std::function<boot::BootValues()> values,
                        std::function<void(const boot::BootDisplay&)> show);
WindowExchange GpsWrite(Link& link, const QString& port, std::function<gps::GpsValues()> values);
WindowExchange GpsRead(Link& link, const QString& port, std::function<gps::GpsValues()> values,
                       std::function<void(const gps::GpsDisplay&)> show);
WindowExchange DealerChange(Link& link, const QString& port, const dealer::DealerHooks& hooks);

}  // namespace pw
