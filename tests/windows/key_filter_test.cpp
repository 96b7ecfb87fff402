// The one key filter on a bare edit: a rule's decision acts the same on a key
// and on an input method's commit, and a release rule judges the text a key
// left behind.
#include "windows/key_filter.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "app/qt_print.h"
#include "support/recording_sink.h"

namespace pw {
namespace {

KeyRule Always(KeyAction action) {
  return [action](const QString&, const QString&, const QString&) {
    return KeyDecision{action, false};
  };
}

TEST(KeyFilter, KeysAndInputMethodCommitsMeetTheSameRule) {
  const struct {
    const char* name;
    KeyAction action;
    QString after;
  } cases[] = {
      {"accepted", KeyAction::Accept, "abx"},
      {"swallowed", KeyAction::Swallow, "abc"},
      {"turned into a backspace", KeyAction::Backspace, "ab"},
  };
  for (const auto& c : cases) {
    QLineEdit typed("abc");
    new KeyFilter(&typed, Always(c.action));
    typed.setSelection(2, 1);
    QTest::keyClick(&typed, Qt::Key_X);
    EXPECT_EQ(typed.text(), c.after) << "key " << c.name;

    QLineEdit committed("abc");
    new KeyFilter(&committed, Always(c.action));
    committed.setSelection(2, 1);
    QInputMethodEvent commit;
    commit.setCommitString("x");
    QCoreApplication::sendEvent(&committed, &commit);
    EXPECT_EQ(committed.text(), c.after) << "input method " << c.name;
  }
}

TEST(KeyFilter, AReleaseRuleRefusalIsToldThenTheFieldEmptied) {
  QLineEdit edit;
  test::RecordingSink sink;
  auto* filter = new KeyFilter(&edit, Always(KeyAction::Accept));
  filter->setReleaseRule(
      [](const QString& text) { return ReleaseDecision{text.size() > 2 ? "too long" : "", false}; },
      &sink);
  QString shownWith;
  sink.onShow = [&](const QString&) { shownWith = edit.text(); };

  QTest::keyClicks(&edit, "ab");
  EXPECT_TRUE(sink.texts.isEmpty());
  QTest::keyPress(&edit, Qt::Key_C);
  // A held key repeats presses; only letting it go is judged.
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier, "c", true);
  QCoreApplication::sendEvent(&edit, &repeat);
  EXPECT_TRUE(sink.texts.isEmpty());
  EXPECT_EQ(edit.text(), "abc");
  QTest::keyRelease(&edit, Qt::Key_C);
  EXPECT_EQ(sink.texts, QStringList{"too long"});
  EXPECT_EQ(shownWith, "abc");
  EXPECT_EQ(edit.text(), "");
}

}  // namespace
}  // namespace pw
