// Every page's write and read against every radio fault, on virtual time.
// Each cell checks what must hold whatever the fault: success only when the
// radio holds exactly the values (or the window shows exactly what it holds),
// "written but not verified" whenever a settings frame went out and nothing
// verified it, exactly one message, the link closed and free, no retry after a
// hang-up, and no byte changed outside the page's own fields.
#include <gtest/gtest.h>

#include <functional>

#include "link/frames.h"
#include "pages/apn/apn_exchange.h"
#include "pages/boot/boot_exchange.h"
#include "pages/dealer/dealer_exchange.h"
#include "pages/gps/gps_exchange.h"
#include "pages/main/main_exchange.h"
#include "support/recording_sink.h"
#include "support/virtual_link.h"

namespace pw {
namespace {

struct Range {
  int first;
  int size;
};

// One exchange of one page with fixed values. `shown` receives what a read
// would put into the window.
struct PageRun {
  const char* name;
  Direction direction;
  int loginWaitMs;
  int shortestWaitMs;          // the shortest wait for an answer in the exchange
  int commands;                // it sends to a radio that behaves
  QList<Range> mayChange;      // bytes the exchange may store
  std::function<Outcome(Link&, MessageSink&, QString& shown)> run;
};

const QString kPort = QStringLiteral("/dev/ttyUSB0");
const QString kDealer = QStringLiteral("708219");

QList<PageRun> Pages() {
  using namespace pw::mainpage;
  const auto mainValues = [] {
    MainValues v;
    v.ip = {"10", "0", "0", "7"};
    v.account = "1001";
    v.password = "pw7";
    v.switchOn = true;
    v.switchOff = false;
    v.dealerPassword = kDealer;
    return v;
  };
  const auto mainHooks = [=](QString& shown) {
    MainPageHooks h;
    h.values = mainValues;
    h.show = [&shown](const MainDisplay& d) {
      shown = QStringList{d.ip[0], d.ip[1], d.ip[2], d.ip[3], d.account, d.password,
                          d.switchOn ? QString::number(*d.switchOn) : "-", d.dealerPassword}
                  .join('|');
    };
    return h;
  };
  const apn::ApnValues apnValues{kDealer, "cmnet", "apnpw"};
  const boot::BootValues bootValues{kDealer, QStringLiteral("欢迎使用"), "B2"};
  const gps::GpsValues gpsValues{kDealer, "1.2.3.4", "80", "12345", "ABC"};
  const dealer::DealerValues dealerValues{kDealer, "135790"};

  return {
      {"MainWrite", Direction::Write, 500, 500, 5, {{0x10, 49}},
       [=](Link& l, MessageSink& m, QString& s) { return WriteMain(l, m, kPort, mainHooks(s)); }},
      {"MainRead", Direction::Read, 500, 500, 4, {},
       [=](Link& l, MessageSink& m, QString& s) { return ReadMain(l, m, kPort, mainHooks(s)); }},
      {"ApnWrite", Direction::Write, 300, 300, 6, {{0x50, 48}},
       [=](Link& l, MessageSink& m, QString&) { return apn::WriteApn(l, m, kPort, {[=] { return apnValues; }, {}}); }},
      {"ApnRead", Direction::Read, 300, 300, 4, {},
       [=](Link& l, MessageSink& m, QString& s) {
         return apn::ReadApn(l, m, kPort,
                             {[=] { return apnValues; }, [&s](const apn::ApnDisplay& d) { s = d.name + '|' + d.password; }});
       }},
      {"BootWrite", Direction::Write, 300, 300, 6, {{0x80, 38}},
       [=](Link& l, MessageSink& m, QString&) {
         return boot::WriteBootMessages(l, m, kPort, {[=] { return bootValues; }, {}});
       }},
      {"BootRead", Direction::Read, 300, 300, 4, {},
       [=](Link& l, MessageSink& m, QString& s) {
         return boot::ReadBootMessages(l, m, kPort, {[=] { return bootValues; }, [&s](const boot::BootDisplay& d) {
                                                       s = d.message1 + '|' + d.message2;
                                                     }});
       }},
      {"GpsWrite", Direction::Write, 300, 300, 7, {{0x80, 64}, {0xF0, 5}},
       [=](Link& l, MessageSink& m, QString&) { return gps::WriteGps(l, m, kPort, {[=] { return gpsValues; }, {}}); }},
      {"GpsRead", Direction::Read, 300, 300, 4, {{0xF0, 5}},
       [=](Link& l, MessageSink& m, QString& s) {
         return gps::ReadGps(l, m, kPort, {[=] { return gpsValues; }, [&s](const gps::GpsDisplay& d) {
                                             s = QStringList{d.address, d.port, d.deviceId, d.terminalId}.join('|');
                                           }});
       }},
      {"DealerWrite", Direction::Write, 400, 400, 5, {{0x48, 8}},
       [=](Link& l, MessageSink& m, QString&) {
         return dealer::ChangeDealerPassword(l, m, kPort, {[=] { return dealerValues; }, {}});
       }},
  };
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
    if (!written) EXPECT_EQ(sink.texts, QStringList{msg::kLinkLost});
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
  return std::string(info.param.page.name) + "_" + info.param.fault.name.toStdString();
});

}  // namespace
}  // namespace pw
