// Every listed page's write and read against every radio fault, on virtual
// time: a page is in the table by being listed in PageDescriptions().
// Each cell checks what must hold whatever the fault: success only when the
// radio holds exactly the values (or the window shows exactly what it holds),
// "written but not verified" whenever a settings frame went out and nothing
// verified it, exactly one message, the link closed and free, no retry after a
// hang-up, and no byte changed outside the page's own fields.
#include <gtest/gtest.h>

#include <functional>

#include <QMap>

#include "link/frames.h"
#include "listed_pages.h"
#include "pages/common/page_description.h"
#include "pages/main/main_region.h"
#include "support/recording_sink.h"
#include "support/virtual_link.h"

namespace pw {
namespace {

struct Range {
  int first;
  int size;
};

// What the table must know of a page that its description does not say: the
// waits its exchanges keep and the commands each sends to a radio that
// behaves. A listed page without a line here fails below.
struct PageTimes {
  int loginWaitMs;
  int shortestWaitMs;  // the shortest wait for an answer in the exchange
  int writeCommands;
  int readCommands;
};

const QMap<QString, PageTimes>& Times() {
  static const QMap<QString, PageTimes> times{
      {page_name::kMain, {500, 500, 5, 4}},
      {page_name::kApn, {300, 300, 6, 4}},
      {page_name::kBoot, {300, 300, 6, 4}},
      {page_name::kGps, {300, 300, 7, 4}},
      {page_name::kDealer, {400, 400, 5, 0}},
  };
  return times;
}

// One exchange of one listed page with its sample values, driven through the
// page's exchanges as the command line drives them. `shown` receives what a
// read found.
struct PageRun {
  std::string name;
  QString page;
  Direction direction;
  int loginWaitMs;
  int shortestWaitMs;
  int commands;            // it sends to a radio that behaves
  QList<Range> mayChange;  // bytes the exchange may store
  std::function<Outcome(Link&, MessageSink&, QString& shown)> run;
};

const QString kPort = QStringLiteral("/dev/ttyUSB0");
const QString kDealer = QStringLiteral("708219");

// A write may store its fields and the page's commands; a read only the
// commands, and only where its description says its read changes the radio.
QList<Range> MayChange(const PageDescription& page, Direction direction) {
  QList<Range> ranges;
  for (const MemoryField& row : page.layout) {
    bool own = false;
    for (const FieldDescription& f : page.fields) own = own || f.memory.address == row.address;
    const bool command = row.encoding == Encoding::Command;
    if (direction == Direction::Write ? own || command : command && page.readChangesRadio)
      ranges.append({row.address, row.width});
  }
  return ranges;
}

QString Shown(const PageFound& found) {
  QStringList parts;
  for (auto it = found.values.begin(); it != found.values.end(); ++it) parts << it.key() + '=' + it.value();
  return parts.join('|') + "|login=" + found.dealerLogin;
}

QList<PageRun> Pages() {
  QList<PageRun> runs;
  for (const PageDescription& page : PageDescriptions()) {
    const PageTimes times = Times().value(page.name, {0, 0, 0, 0});
    const PageValues values = test::SampleValues().value(page.name);
    const std::string name = page.name.left(1).toUpper().toStdString() + page.name.mid(1).toStdString();
    const PageExchanges x = page.exchanges;
    if (page.writes)
      runs.append({name + "Write", page.name, Direction::Write, times.loginWaitMs, times.shortestWaitMs,
                   times.writeCommands, MayChange(page, Direction::Write),
                   [x, values](Link& l, MessageSink& m, QString&) {
                     return x.write({l, m, kPort, kDealer, {}, false}, values);
                   }});
    if (page.reads && x.read)
      runs.append({name + "Read", page.name, Direction::Read, times.loginWaitMs, times.shortestWaitMs,
                   times.readCommands, MayChange(page, Direction::Read),
                   [x](Link& l, MessageSink& m, QString& s) {
                     return x.read({l, m, kPort, kDealer, {}, false}, [&s](const PageFound& f) { s = Shown(f); });
                   }});
  }
  return runs;
}

// A write frame of settings (the GPS page also stores its echo-off command at
// 0x00F0 on every exchange; that is not a setting).
bool SettingsFrameSent(const QList<QByteArray>& writes) {
  for (const QByteArray& w : writes)
    if (w.size() > 4 && w[0] == 'W' && !(quint8(w[1]) == 0x00 && quint8(w[2]) == 0xF0)) return true;
  return false;
}

struct Fault {
  QString name;
  std::function<void(sim::Radio&, const PageRun&)> arrange;
  // What the outcome must be, when the fault alone decides it.
  std::function<std::optional<Outcome>(const PageRun&)> expected;
  bool hangUp = false;
  bool readBackAltered = false;
};

std::optional<Outcome> Is(Outcome o) { return o; }

QList<Fault> CommonFaults() {
  const auto never = [](const PageRun&) { return std::optional<Outcome>(); };
  const auto loginFailed = [](const PageRun&) { return Is(Outcome::LoginFailed); };
  const auto unverifiedOrFailed = [](const PageRun& p) {
    return Is(p.direction == Direction::Write ? Outcome::Unverified : Outcome::Failed);
  };
  return {
      {"none", [](sim::Radio&, const PageRun&) {}, [](const PageRun&) { return Is(Outcome::Ok); }},
      {"silent", [](sim::Radio& r, const PageRun&) { r.faults().silent = true; }, loginFailed},
      {"wrong_login_reply", [](sim::Radio& r, const PageRun&) { r.faults().wrongLoginReply = true; }, loginFailed},
      {"doubled_ack", [](sim::Radio& r, const PageRun&) { r.faults().doubleAck = true; }, loginFailed},
      {"echo", [](sim::Radio& r, const PageRun&) { r.faults().echo = true; }, loginFailed},
      {"garbage", [](sim::Radio& r, const PageRun&) { r.faults().garbage = true; }, loginFailed},
      // The answer arrives 1 ms before the shortest wait ends, or 1 ms after
      // the login's (latency 10 ms plus the 100 ms of silence that ends a chunk).
      {"late_within_every_wait",
       [](sim::Radio& r, const PageRun& p) { r.faults().delayMs = p.shortestWaitMs - 111; },
       [](const PageRun&) { return Is(Outcome::Ok); }},
      {"login_reply_after_its_wait",
       [](sim::Radio& r, const PageRun& p) { r.faults().delayMs = p.loginWaitMs - 109; }, loginFailed},
      {"read_back_short", [](sim::Radio& r, const PageRun&) { r.faults().readLengthDelta = -1; }, unverifiedOrFailed},
      {"read_back_long", [](sim::Radio& r, const PageRun&) { r.faults().readLengthDelta = 1; }, unverifiedOrFailed},
      // A read cannot tell an altered reply from the truth: only writes judge it.
      {"read_back_altered", [](sim::Radio& r, const PageRun&) { r.faults().alterReadBack = true; },
       [](const PageRun& p) { return Is(p.direction == Direction::Write ? Outcome::Unverified : Outcome::Ok); },
       false, true},
      {"write_ack_lost", [](sim::Radio& r, const PageRun&) { r.faults().withholdWriteAck = true; },
       [](const PageRun& p) { return Is(p.direction == Direction::Write ? Outcome::Unverified : Outcome::Ok); }},
      {"no_radio", [](sim::Radio&, const PageRun&) {}, never},  // detached below
      // A radio busy now and then: every second answer comes late, still
      // inside every wait; the others come at once.
      {"every_second_answer_late",
       [](sim::Radio& r, const PageRun& p) {
         r.faults().lateEvery = 2;
         r.faults().lateMs = p.shortestWaitMs - 111;
       },
       [](const PageRun&) { return Is(Outcome::Ok); }},
      // Answer times like a real radio's: tens of milliseconds, more after a
      // write (the flash store), with jitter.
      {"answer_times",
       [](sim::Radio& r, const PageRun&) { r.setAnswerTimes({30, 60, 5, 7}); },
       [](const PageRun&) { return Is(Outcome::Ok); }},
      // Every answer starts 430 ms after its command: inside the longest
      // waits only, so that which step gives up decides the outcome.
      {"answers_430ms_after_each_command", [](sim::Radio& r, const PageRun&) { r.faults().delayMs = 420; }, never},
  };
}

struct Cell {
  PageRun page;
  Fault fault;
};

void PrintTo(const Cell& c, std::ostream* os) { *os << c.page.name << " / " << c.fault.name.toStdString(); }

// The page's exchange against a radio that behaves: the memory it leaves, what
// a read shows, and how many commands it takes.
struct Golden {
  QByteArray memory;
  QString shown;
  int commands;
};

// A radio holding values of its own, so that a read has something to show.
void Prefill(sim::Radio& radio) {
  for (int i = 0; i < sim::Radio::kMemorySize; ++i) radio.memory()[i] = char('A' + i % 26);
  radio.memory().replace(0x10, 49, mainpage::MainWriteData([] {
                           mainpage::MainValues v;
                           v.ip = {"192", "168", "0", "9"};
                           v.account = "77";
                           v.password = "x1";
                           return v;
                         }()));
  radio.memory().replace(0x50, 48, QByteArray(48, char(0x00)));
  radio.memory().replace(0x80, 38, QByteArray(38, char(0x00)));
  radio.setDealerPassword(kDealer.toLatin1());
}

Golden GoldenRun(const PageRun& page) {
  sim::Radio radio;
  Prefill(radio);
  sim::VirtualLink link(radio);
  test::RecordingSink sink;
  Golden g;
  EXPECT_EQ(page.run(link, sink, g.shown), Outcome::Ok) << page.name;
  g.memory = radio.memory();
  g.commands = radio.commandCount();
  return g;
}

QList<Cell> Cells() {
  QList<Cell> cells;
  for (const PageRun& page : Pages()) {
    for (const Fault& f : CommonFaults()) cells.append({page, f});
    // The line drops on each command: before the radio takes it, after it
    // took it (a write stored) with the answer lost, and after the answer.
    for (int k = 1; k <= page.commands; ++k) {
      for (sim::HangUpAt at : {sim::HangUpAt::Arrival, sim::HangUpAt::Handled, sim::HangUpAt::Answered}) {
        const char* how = at == sim::HangUpAt::Arrival ? "before" : at == sim::HangUpAt::Handled ? "during" : "after";
        Fault f{QStringLiteral("hang_up_%1_command_%2").arg(QLatin1String(how)).arg(k),
                [k, at](sim::Radio& r, const PageRun&) {
                  r.faults().hangUpAfter = k - 1;
                  r.faults().hangUpAt = at;
                },
                [](const PageRun&) { return std::optional<Outcome>(); }, true};
        cells.append({page, f});
      }
    }
  }
  return cells;
}

class FaultTable : public ::testing::TestWithParam<Cell> {};

// The hang-up cells cover every command each exchange sends.
TEST(FaultTablePages, SendAsManyCommandsAsTheTableCovers) {
  for (const PageDescription& page : PageDescriptions())
    EXPECT_TRUE(Times().contains(page.name)) << page.name.toStdString() << ": no waits for this page";
  for (const PageRun& page : Pages()) EXPECT_EQ(GoldenRun(page).commands, page.commands) << page.name;
}

TEST_P(FaultTable, EndsAsTheFaultAllows) {
  const Cell& c = GetParam();
  const Golden golden = GoldenRun(c.page);

  sim::Radio radio;
  Prefill(radio);
  const QByteArray before = radio.memory();
  c.fault.arrange(radio, c.page);
  sim::VirtualLink link(radio);
  if (c.fault.name == "no_radio") link.setRadioAttached(false);
  test::RecordingSink sink;
  QString shown;
  const Outcome outcome = c.page.run(link, sink, shown);

  if (const auto expected = c.fault.expected(c.page)) {
    EXPECT_EQ(outcome, *expected);
  }
  EXPECT_EQ(sink.texts.size(), 1) << sink.texts.join(" / ").toStdString();
  EXPECT_FALSE(link.isOpen());
  EXPECT_FALSE(link.isBusy()) << "the buttons stay out of reach";

  // Success only when the radio holds exactly the values, or the window shows
  // exactly what the radio holds.
  if (outcome == Outcome::Ok && c.page.direction == Direction::Write) {
    EXPECT_EQ(radio.memory().toHex(), golden.memory.toHex());
  }
  if (outcome == Outcome::Ok && c.page.direction == Direction::Read && !c.fault.readBackAltered) {
    EXPECT_EQ(shown, golden.shown);
  }
  // A settings frame that went out and was not verified is never hidden.
  const bool written = SettingsFrameSent(link.writes());
  if (outcome != Outcome::Ok) {
    EXPECT_EQ(outcome == Outcome::Unverified, written);
  }
  if (c.page.direction == Direction::Read) {
    EXPECT_FALSE(written);
  }

  // After a hang-up the path is never opened again: it may be another device's.
  if (c.fault.hangUp && radio.hungUp()) {
    EXPECT_EQ(link.opens(), 1);
    // The line's failure, whichever step it cut off: never the dealer
    // password's, and never hiding a settings frame that went out.
    EXPECT_EQ(outcome, written ? Outcome::Unverified : Outcome::PortError);
    if (!written) {
      EXPECT_EQ(sink.texts, QStringList{msg::kLinkLost});
    }
  }

  // Nothing outside the page's own fields changes.
  QByteArray outside = radio.memory(), expectedOutside = before;
  for (const Range& r : c.page.mayChange) {
    outside.replace(r.first, r.size, QByteArray(r.size, '\0'));
    expectedOutside.replace(r.first, r.size, QByteArray(r.size, '\0'));
  }
  EXPECT_EQ(outside.toHex(), expectedOutside.toHex());
}

struct CellRun {
  Outcome outcome;
  QList<QByteArray> writes;
  QStringList messages;
  QByteArray memory;
  QString shown;
  qint64 took;
};

CellRun RunCell(const Cell& c, Timing timing) {
  sim::Radio radio;
  Prefill(radio);
  c.fault.arrange(radio, c.page);
  sim::VirtualLink link(radio);
  link.setTiming(timing);
  if (c.fault.name == "no_radio") link.setRadioAttached(false);
  test::RecordingSink sink;
  CellRun r;
  r.outcome = c.page.run(link, sink, r.shown);
  r.writes = link.writes();
  r.messages = sink.texts;
  r.memory = radio.memory();
  r.took = link.now();
  return r;
}

// Quick timing moves on sooner, never elsewhere: whatever the radio does, it
// sends the same commands in the same order, ends the same way with the same
// message, and leaves the radio holding the same bytes (and the window showing
// the same) as the whole waits, and never takes longer.
TEST_P(FaultTable, QuickTimingEndsAsFixedDoes) {
  const Cell& c = GetParam();
  const CellRun fixed = RunCell(c, Timing::Fixed);
  const CellRun quick = RunCell(c, Timing::Quick);
  EXPECT_EQ(quick.outcome, fixed.outcome);
  EXPECT_EQ(quick.writes, fixed.writes);
  EXPECT_EQ(quick.messages, fixed.messages);
  EXPECT_EQ(quick.memory.toHex(), fixed.memory.toHex());
  EXPECT_EQ(quick.shown, fixed.shown);
  EXPECT_LE(quick.took, fixed.took);
}

INSTANTIATE_TEST_SUITE_P(EveryPage, FaultTable, ::testing::ValuesIn(Cells()), [](const auto& info) {
  return info.param.page.name + "_" + info.param.fault.name.toStdString();
});

}  // namespace
}  // namespace pw
