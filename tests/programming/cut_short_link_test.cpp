// A station's look on an empty cable ends as soon as the port is done with,
// instead of sitting out its echo-off and login waits; a line that has said
// anything, or a link not armed, waits every wait out as always.
#include <gtest/gtest.h>

#include <memory>

#include "pages/main/main_description.h"
#include "programming/link/cut_short_link.h"
#include "programming/page_ops.h"
#include "sim/radio.h"
#include "support/recording_sink.h"
#include "support/virtual_link.h"

namespace pw::programming {
namespace {

struct Cable {
  explicit Cable(Timing timing) {
    auto inner = std::make_unique<sim::VirtualLink>(radio);
    inner->setTiming(timing);
    virtualLink = inner.get();
    link = std::make_unique<CutShortLink>(std::move(inner));
  }
  // A look: one read of the main page, given up on silence after one attempt.
  Outcome look(Profile* read = nullptr) {
    Profile into;
    test::RecordingSink sink;
    const Outcome o =
        ReadInto(page_name::kMain, ExchangeContext{*link, sink, QStringLiteral("cable"), QStringLiteral("708219"), {}, true},
                 read ? *read : into);
    return o;
  }
  sim::Radio radio;
  sim::VirtualLink* virtualLink;
  std::unique_ptr<CutShortLink> link;
};

class CutShortLinkTest : public ::testing::TestWithParam<Timing> {};

// How long a look on an empty cable takes on a link that cuts nothing.
qint64 PlainSilentLookMs(Timing timing) {
  sim::Radio radio;
  sim::VirtualLink link(radio);
  link.setTiming(timing);
  link.setRadioAttached(false);
  Profile into;
  test::RecordingSink sink;
  ReadInto(page_name::kMain, ExchangeContext{link, sink, QStringLiteral("cable"), QStringLiteral("708219"), {}, true}, into);
  return link.now();
}

TEST_P(CutShortLinkTest, ASilentLookEndsSoonAfterThePortIsDone) {
  Cable cable(GetParam());
  cable.virtualLink->setRadioAttached(false);
  cable.link->arm([&] { return cable.virtualLink->now() >= 300; });
  EXPECT_EQ(cable.look(), Outcome::Interrupted);
  // A fixed wait is given up within a slice; quick timing's at its end (the
  // longest a look's is the echo-off's 600 ms).
  const int waitLeft = GetParam() == Timing::Fixed ? 2 * CutShortLink::kSliceMs : 600 + CutShortLink::kSliceMs;
  EXPECT_LT(cable.virtualLink->now(), 300 + waitLeft);
  EXPECT_GT(PlainSilentLookMs(GetParam()), 1500);
  EXPECT_FALSE(cable.link->isOpen());
  // Nothing but what a look sends: no frame after the cut.
  for (const QByteArray& w : cable.virtualLink->writes()) EXPECT_FALSE(w.startsWith('W')) << w.toHex().constData();
}

TEST_P(CutShortLinkTest, ALookNotCutWaitsItsSilenceOutAndFindsNobody) {
  Cable cable(GetParam());
  cable.virtualLink->setRadioAttached(false);
  cable.link->arm([] { return false; });
  EXPECT_EQ(cable.look(), Outcome::LoginFailed);
  EXPECT_EQ(cable.virtualLink->now(), PlainSilentLookMs(GetParam()));
}

TEST_P(CutShortLinkTest, ARadioThatAnsweredIsReadToTheEndThoughThePortIsDone) {
  Cable cable(GetParam());
  cable.radio.memory().replace(0x0010, 4, QByteArray("\x03" "1.2", 4));
  bool done = false;
  // Done from the first answer on: the line has spoken, so nothing is cut.
  QObject::connect(cable.link.get(), &Link::received, [&] { done = true; });
  cable.link->arm([&] { return done; });
  Profile read;
  EXPECT_EQ(cable.look(&read), Outcome::Ok);
  EXPECT_TRUE(read.pages.contains(page_name::kMain));
}

TEST_P(CutShortLinkTest, ARadioSwitchedOnMidLookIsFoundByThatLook) {
  Cable cable(GetParam());
  cable.virtualLink->setRadioAttached(false);
  // Switched on after the first echo-off went out to nobody.
  cable.virtualLink->onTurn = [&](qint64 now) {
    if (now >= 200) cable.virtualLink->setRadioAttached(true);
  };
  cable.link->arm([] { return false; });
  EXPECT_EQ(cable.look(), Outcome::Ok);
}

TEST_P(CutShortLinkTest, AnUnarmedLinkNeverCuts) {
  Cable cable(GetParam());
  cable.virtualLink->setRadioAttached(false);
  cable.link->arm([] { return true; });
  cable.link->disarm();
  EXPECT_EQ(cable.look(), Outcome::LoginFailed);
  EXPECT_EQ(cable.virtualLink->now(), PlainSilentLookMs(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Timings, CutShortLinkTest, ::testing::Values(Timing::Fixed, Timing::Quick),
                         [](const auto& info) { return info.param == Timing::Fixed ? "Fixed" : "Quick"; });

}  // namespace
}  // namespace pw::programming
