#pragma once
// A window's exchange with its entry in the record. The exchange runs exactly
// as the window would run it; the values it asked for last (a write) or showed
// (a read) and the message the user saw go into the entry afterwards, so the
// line sees no extra byte. Only with history/backupBeforeWrite does a write
// read its page first, quietly, and keep what the radio held as a backup; a
// backup that cannot be read leaves the radio unwritten. No widget.

#include <QString>
#include <functional>

#include "pages/common/exchange.h"
#include "pages/common/hooked_exchanges.h"
#include "record/record.h"

namespace pw {

class WindowRecord;

struct WindowExchange {
  // Hears the values the exchange sent or read, each time anew.
  using Note = std::function<void(const record::Values&)>;
  using Run = std::function<Outcome(MessageSink& messages, const Note& note)>;

  QString page;  // its description's name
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

// A page's write or read as its window runs it, from the page's exchanges: what
// it asked for last or showed is noted as the page's values by key. A write is
// backed up by the page's read where the page's description says a backup
// takes it; the write's own refusal says whether there is anything to back up.
template <typename Hooks, typename Values, typename Display>
WindowExchange WindowWrite(const HookedPage<Hooks, Values, Display>& page, Link& link, const QString& port,
                           const Hooks& hooks);
template <typename Hooks, typename Values, typename Display>
WindowExchange WindowRead(const HookedPage<Hooks, Values, Display>& page, Link& link, const QString& port,
                          const Hooks& hooks);

namespace window_exchange {

// Whether the page's description lets a backup take it.
bool BackedUp(const QString& page);
WindowExchange Made(const QString& page, Direction direction, const QString& port);

// The read with what it shows noted before the window shows it.
template <typename Hooks, typename Values, typename Display>
WindowExchange::Run Showing(const HookedPage<Hooks, Values, Display>& page, Link& link, const QString& port,
                            const Hooks& hooks) {
  return [&link, port, hooks, read = page.read, found = page.found](MessageSink& messages,
                                                                    const WindowExchange::Note& note) {
    Hooks noted = hooks;
    noted.show = [shown = hooks.show, note, found](const Display& display) {
      note(found(display).values);
      if (shown) shown(display);
    };
    return read(link, messages, port, noted);
  };
}

}  // namespace window_exchange

template <typename Hooks, typename Values, typename Display>
WindowExchange WindowWrite(const HookedPage<Hooks, Values, Display>& page, Link& link, const QString& port,
                           const Hooks& hooks) {
  WindowExchange x = window_exchange::Made(page.name, Direction::Write, port);
  x.run = [&link, port, hooks, write = page.write, given = page.given](MessageSink& messages,
                                                                       const WindowExchange::Note& note) {
    Hooks noted = hooks;
    noted.values = [asked = hooks.values, note, given] {
      Values values = asked();
      note(given(values));
      return values;
    };
    return write(link, messages, port, noted);
  };
  if constexpr (!std::is_void_v<Display>) {
    if (page.read && window_exchange::BackedUp(page.name)) {
      // The window's values to log in with; nothing shown, no gauge moved, no button touched.
      Hooks quiet;
      quiet.values = hooks.values;
      x.backup = window_exchange::Showing(page, link, port, quiet);
      x.refused = [port, values = hooks.values, refusal = page.writeRefusal] {
        return refusal(port, values()).has_value();
      };
    }
  }
  return x;
}

template <typename Hooks, typename Values, typename Display>
WindowExchange WindowRead(const HookedPage<Hooks, Values, Display>& page, Link& link, const QString& port,
                          const Hooks& hooks) {
  WindowExchange x = window_exchange::Made(page.name, Direction::Read, port);
  x.run = window_exchange::Showing(page, link, port, hooks);
  return x;
}

}  // namespace pw
