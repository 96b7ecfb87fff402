// Each settings window with the setting link/timing=quick, on virtual time:
// its write and its read send what they send with the whole waits, say the
// same, leave the radio holding the same, and end sooner.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>

#include "host/settings.h"
#include "windows/apn_window.h"
#include "windows/boot_window.h"
#include "windows/dealer_window.h"
#include "windows/gps_window.h"
#include "sim/radio.h"
#include "support/recording_sink.h"
#include "support/virtual_link.h"

using namespace pw;

namespace {

// Runs each settings window twice, under "fixed" and under "quick", and compares what came of it.
// Windows() lists how to make each window, what to type and which buttons to press; RunWindow
// plays that on a fresh simulated radio over a link with a virtual clock and gathers the outcome
// in Seen. The timing goes through a real settings file, so the reading of the setting is covered
// along with its effect.
struct WindowRun {
  const char* title;
  std::function<QDialog*(const PageContext&)> make;
  QList<std::pair<const char*, QString>> typed;
  QStringList buttons;  // pressed in order
};

// The names are those of the windows' own widgets. Three windows write with Button1 and then read
// back with Button2; the dealer window has the one press.
QList<WindowRun> Windows() {
  return {
      {"APN设置", [](const PageContext& c) { return new TForm4(c); },
       {{"t1", QStringLiteral("移动")}, {"t2", "pw"}}, {"Button1", "Button2"}},
      {"GPS设置", [](const PageContext& c) { return new TForm5(c); },
       {{"t9", "1.2.3.4"}, {"t10", "80"}, {"t11", "0123"}, {"t12", "T1"}}, {"Button1", "Button2"}},
      {"开机信息设置", [](const PageContext& c) { return new TForm6(c); },
       {{"t1", QStringLiteral("欢迎")}, {"t2", "B2"}}, {"Button1", "Button2"}},
      {"经销商密码修改", [](const PageContext& c) { return new TForm2(c); },
       {{"Edit1", "708219"}, {"Edit2", "1234"}}, {"Button1"}},
  };
}

// All but the time taken must be equal between the two runs.
struct Seen {
  QList<QByteArray> writes;
  QStringList messages;
  QByteArray memory;
  QStringList fields;
  qint64 took = 0;
};

// Stores the text under the program's own key and lets host::LinkTiming interpret it, so nothing
// here decides what a value means.
Timing TimingFromSettings(const QString& value) {
  QTemporaryDir dir;
  QSettings settings(dir.filePath(QStringLiteral("pocwriter.ini")), QSettings::IniFormat);
  settings.setValue(QLatin1String(host::kLinkTimingKey), value);
  return host::LinkTiming(settings);
}

Seen RunWindow(const WindowRun& run, const QString& timing) {
  sim::Radio radio;
  // Both runs get the same answer times, so a difference in the time taken comes from the link's
  // timing alone.
  radio.setAnswerTimes({30, 60, 5, 3});
  sim::VirtualLink link(radio);
  link.setTiming(TimingFromSettings(timing));
  test::RecordingSink sink;
  const PageContext context{&link, &sink, [] { return QStringLiteral("COM3"); }, [] { return QStringLiteral("708219"); }};
  std::unique_ptr<QDialog> w(run.make(context));
  w->show();
  for (const auto& [name, text] : run.typed) w->findChild<QLineEdit*>(name)->setText(text);
  // The whole exchange runs inside click(), which is why the results can be collected right after
  // the loop.
  for (const QString& button : run.buttons) w->findChild<QPushButton*>(button)->click();
  Seen s;
  s.writes = link.writes();
  s.messages = sink.texts;
  s.memory = radio.memory();
  // Where a read followed the write, these are the texts it put back in the fields.
  for (const auto& typed : run.typed) s.fields << w->findChild<QLineEdit*>(typed.first)->text();
  // Virtual time, so the comparison does not depend on the speed of the machine.
  s.took = link.now();
  return s;
}

TEST(QuickTimingWindows, EachWindowDoesWhatTheWholeWaitsDoSooner) {
  for (const WindowRun& run : Windows()) {
    SCOPED_TRACE(run.title);
    const Seen fixed = RunWindow(run, QStringLiteral("fixed"));
    const Seen quick = RunWindow(run, QStringLiteral("quick"));
    // Without this, two runs that did nothing would pass as equal.
    EXPECT_FALSE(fixed.messages.isEmpty());
    EXPECT_EQ(quick.messages, fixed.messages);
    EXPECT_EQ(quick.writes, fixed.writes);
    // Compared as hex so that a difference in the bytes can be read in the failure message.
    EXPECT_EQ(quick.memory.toHex(), fixed.memory.toHex());
    EXPECT_EQ(quick.fields, fixed.fields);
    EXPECT_LT(quick.took, fixed.took);
  }
}

// The windows cannot refuse a setting: anything but "quick" keeps the whole waits.
TEST(QuickTimingWindows, OnlyQuickInTheSettingShortensTheWaits) {
  const struct {
    const char* value;
    Timing timing;
  } cases[] = {{"quick", Timing::Quick}, {"fixed", Timing::Fixed}, {"", Timing::Fixed},
               {"Quick", Timing::Fixed}, {"fast", Timing::Fixed}};
  // The match is exact, letter case included: "Quick" counts as fixed.
  for (const auto& c : cases) EXPECT_EQ(TimingFromSettings(QLatin1String(c.value)), c.timing) << c.value;
}

}  // namespace
