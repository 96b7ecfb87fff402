// The frame every exchange runs in: refusals before anything is sent, the
// attempt loop, the typed port failure and the steps it reports.
#include "pages/common/exchange.h"

#include <gtest/gtest.h>

#include <csignal>

#include "link/frames.h"
#include "link/stop_request.h"
#include "link/text_field.h"
#include "pages/common/region_read.h"
#include "pages/main/main_exchange.h"
#include "support/recording_sink.h"
#include "support/virtual_link.h"

using namespace pw;

namespace {

class AttemptLoop : public ::testing::Test {
 protected:
  sim::Radio radio;
  sim::VirtualLink link{radio};
  test::RecordingSink messages;
};

}  // namespace

TEST_F(AttemptLoop, AttemptsStopAtDoneAndCloseTheLink) {
  int calls = 0;
  const Outcome o = RunAttempts(link, messages, 3, [&](int n) {
    ++calls;
    link.open();
    return n == 2 ? Attempt::Done(Outcome::Ok) : Attempt::Retry(Outcome::Failed);
  });
  EXPECT_EQ(o, Outcome::Ok);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(link.isOpen());
  EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(AttemptLoop, AnOpenErrorEndsTheAttemptsAtOnce) {
  link.setOpenError("busy");
  int calls = 0;
  const Outcome o = RunAttempts(link, messages, 3, [&](int) {
    ++calls;
    Protocol(link).EnterProgrammingMode("708219", {});
    return Attempt::Retry(Outcome::LoginFailed);
  });
  EXPECT_EQ(o, Outcome::PortError);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(messages.texts, QStringList{msg::kPortInUse});
}

TEST_F(AttemptLoop, ARefusedValueShowsItsOwnMessage) {
  const Outcome o = RunAttempts(link, messages, 3, [&](int) -> Attempt {
    link.open();
    throw InputRefused(InputRefused::Kind::TooLong, QStringLiteral("账号"), QStringLiteral("账号太长"));
  });
  EXPECT_EQ(o, Outcome::Refused);
  EXPECT_EQ(messages.texts, QStringList{QStringLiteral("账号太长")});
  EXPECT_FALSE(link.isOpen());
}

TEST_F(AttemptLoop, APortThatWillNotOpenIsReportedWithItsCause) {
  link.setOpenError(QStringLiteral("没有权限打开串口 /dev/ttyUSB0"), OpenFailure::PermissionDenied);
  QList<ExchangeEvent> events;
  const Outcome o = RunAttempts(
      link, messages, 3,
      [&](int) {
        Protocol(link).EnterProgrammingMode("708219", {});
        return Attempt::Retry(Outcome::LoginFailed);
      },
      [&](const ExchangeEvent& e) { events.append(e); });
  EXPECT_EQ(o, Outcome::PortError);
  EXPECT_EQ(messages.texts, QStringList{msg::kPortInUse});
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[0].kind, ExchangeEvent::Kind::AttemptBegun);
  EXPECT_EQ(events[1].kind, ExchangeEvent::Kind::PortNotOpened);
  EXPECT_EQ(events[1].failure, OpenFailure::PermissionDenied);
  EXPECT_EQ(events[1].reason, QStringLiteral("没有权限打开串口 /dev/ttyUSB0"));
}

// The steps of a whole read, in order, as the gauge, the progress lines and
// the trace receive them.
TEST_F(AttemptLoop, AReadReportsEveryStepInOrder) {
  radio.setDealerPassword("654321");
  QList<ExchangeEvent::Kind> kinds;
  QList<int> attempts;
  int attempt = 0;
  const ExchangeTarget target{link, messages, QStringLiteral("/dev/ttyS0"), [&](const ExchangeEvent& e) {
                                kinds.append(e.kind);
                                attempts.append(e.attempt);
                                if (e.kind == ExchangeEvent::Kind::AttemptBegun) attempt = e.attempt;
                              }};
  RegionReadHooks hooks;
  // The first attempt logs in with a wrong password.
  hooks.dealerPassword = [&] { return attempt == 1 ? QStringLiteral("111111") : QStringLiteral("654321"); };
  EXPECT_EQ(ReadRegion(target, {0x0050, 64, 300, {300, false, true}, {}}, hooks), Outcome::Ok);
  using K = ExchangeEvent::Kind;
  EXPECT_EQ(kinds, (QList<K>{K::Begun, K::AttemptBegun, K::AttemptBegun, K::LoggedIn, K::ReadBack, K::Succeeded}));
  EXPECT_EQ(attempts, (QList<int>{0, 1, 2, 2, 2, 2}));
  EXPECT_EQ(messages.texts, QStringList{msg::kReadOk});
}

struct RefusalCase {
  const char* what;
  QString port;
  QString dealerPassword;
  std::optional<Refusal::Kind> kind;
  QStringList fields;
};

class ReadRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReadRefusals, NameTheirKindAndFields) {
  const RefusalCase& c = GetParam();
  const MaybeRefusal r = ReadRefusal(c.port, c.dealerPassword);
  ASSERT_EQ(r.has_value(), c.kind.has_value());
  if (!r) return;
  EXPECT_EQ(r->kind, *c.kind);
  EXPECT_EQ(r->fields, c.fields);
  if (r->kind == Refusal::Kind::NoLogin) {
    EXPECT_EQ(r->message, msg::kReadNeedsPassword);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRefusals,
    ::testing::Values(RefusalCase{"taken", "/dev/ttyS0", "708219", std::nullopt, {}},
                      RefusalCase{"no port", "", "708219", Refusal::Kind::NoLogin, {"通讯端口"}},
                      RefusalCase{"nothing", "", "", Refusal::Kind::NoLogin, {"通讯端口", "经销商密码"}},
                      RefusalCase{"not cp936", "/dev/ttyS0", QString::fromUtf8("\xF0\x9F\x98\x80"),
                                  Refusal::Kind::NotEncodable, {"经销商密码"}}),
    [](const auto& info) {
      QString name = QString::fromLatin1(info.param.what);
      name.replace(' ', '_');
      return name.toStdString();
    });

// A refused exchange sends nothing and never takes the link.
TEST_F(AttemptLoop, ARefusedReadNeverTakesTheLink) {
  RegionReadHooks hooks;
  hooks.dealerPassword = [] { return QString(); };
  bool begun = false;
  hooks.begin = [&] { begun = true; };
  EXPECT_EQ(ReadRegion({link, messages, QStringLiteral("/dev/ttyS0"), {}}, {0x0050, 64, 300, {}, {}}, hooks),
            Outcome::Refused);
  EXPECT_FALSE(begun);
  EXPECT_TRUE(link.writes().isEmpty());
  EXPECT_EQ(messages.texts, QStringList{msg::kReadNeedsPassword});
}

namespace {

// A stop requested from outside (the command line's signals) is forgotten
// when the test ends.
class StoppedExchange : public AttemptLoop {
 protected:
  ~StoppedExchange() override { stop::Clear(); }

  Outcome WriteMain() {
    mainpage::MainPageHooks hooks;
    hooks.values = [] {
      mainpage::MainValues v;
      v.ip = {"10", "0", "0", "1"};
      v.account = "1001";
      v.password = "pw";
      v.switchOn = true;
      v.dealerPassword = "708219";
      return v;
    };
    hooks.events = [this](const ExchangeEvent& e) { kinds.append(e.kind); };
    return mainpage::WriteMain(link, messages, QStringLiteral("/dev/ttyS0"), hooks);
  }
  // Requests the stop as the n-th frame goes out (0: before the exchange).
  void stopAtFrame(int n) {
    if (n == 0) stop::Request(SIGINT);
    QObject::connect(&link, &Link::sent, &link, [this, n] {
      if (link.writes().size() == n) stop::Request(SIGINT);
    });
  }

  QList<ExchangeEvent::Kind> kinds;
};

}  // namespace

// The main write sends echo-off twice, the login, the region and the read-back.
// A stop lets the wait in progress end; nothing after it goes out, and the
// outcome says whether the settings frame had gone.
TEST_F(StoppedExchange, NothingGoesOutAfterTheStepInProgress) {
  const struct {
    int frame;
    Outcome outcome;
  } cases[] = {{0, Outcome::Interrupted}, {1, Outcome::Interrupted}, {2, Outcome::Interrupted},
               {3, Outcome::Interrupted}, {4, Outcome::Unverified}, {5, Outcome::Ok}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    stop::Clear();
    link.clearEvents();
    messages.texts.clear();
    kinds.clear();
    QObject::disconnect(&link, &Link::sent, &link, nullptr);
    stopAtFrame(c.frame);

    EXPECT_EQ(WriteMain(), c.outcome);
    EXPECT_EQ(link.writes().size(), c.frame);
    EXPECT_EQ(link.opens(), c.frame == 0 ? 0 : 1);
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.isBusy());
    EXPECT_EQ(kinds.contains(ExchangeEvent::Kind::Stopped), c.outcome != Outcome::Ok);
    // The windows never stop an exchange: it shows nothing of its own.
    if (c.outcome == Outcome::Interrupted) {
      EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('/').toStdString();
    }
  }
}

// A login refused on the first attempt: the stop requested meanwhile keeps
// the second one from opening the link at all.
TEST_F(StoppedExchange, NoFurtherAttemptBegins) {
  radio.setDealerPassword("111111");
  stopAtFrame(3);
  EXPECT_EQ(WriteMain(), Outcome::Interrupted);
  EXPECT_EQ(link.opens(), 1);
  EXPECT_EQ(kinds.count(ExchangeEvent::Kind::AttemptBegun), 1);
}

// A look for a radio gives up after one attempt that heard nothing: nobody is
// on the cable. A radio that answers anything gets every attempt, as always.
TEST_F(AttemptLoop, ALookGivesUpOnSilenceButNotOnARadioThatAnswers) {
  const struct {
    const char* name;
    bool silent, wrongLoginReply, giveUp;
    int logins;
  } cases[] = {
      {"silent cable, a look", true, false, true, 1},
      {"silent cable, an exchange", true, false, false, 3},
      {"a radio answering wrongly, a look", false, true, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Radio r;
    r.faults().silent = c.silent;
    r.faults().wrongLoginReply = c.wrongLoginReply;
    sim::VirtualLink l{r};
    test::RecordingSink shown;
    int logins = 0;
    QObject::connect(&l, &Link::sent, [&](const QByteArray& frame) {
      if (frame.startsWith(frames::kLoginPrefix)) ++logins;
    });
    mainpage::MainValues values;
    values.dealerPassword = QStringLiteral("708219");
    mainpage::MainPageHooks hooks;
    hooks.values = [&] { return values; };
    hooks.giveUpOnSilence = c.giveUp;
    EXPECT_EQ(mainpage::ReadMain(l, shown, QStringLiteral("/dev/ttyUSB0"), hooks), Outcome::LoginFailed);
    EXPECT_EQ(logins, c.logins);
    EXPECT_EQ(shown.texts, QStringList{msg::kLoginFailed}) << "said once, as after the last attempt";
    EXPECT_FALSE(l.isOpen());
  }
}
