// The typing rules of the main window's fields as pure decisions, one table per
// filter: (text, selected text, typed character) -> what happens to the key and
// whether the focus moves on.
#include "pages/main/main_input.h"

#include <gtest/gtest.h>

namespace pw::mainpage {
namespace {

constexpr QChar kBs(kBackspaceChar);
constexpr QChar kCr(kReturnChar);

struct KeyCase {
  const char* name;
  QString text;
  QString selected;
  QChar typed;
  KeyAction action;
  bool focusNext;
};

// Takes the typed key as a single QChar and reports action and focus separately, each with the
// case's name.
void Check(FieldKind kind, const KeyCase& c) {
  const KeyDecision d = DecideKeyPress(kind, c.text, c.selected, c.typed);
  EXPECT_EQ(d.action, c.action) << c.name;
  EXPECT_EQ(d.moveFocus, c.focusNext) << c.name;
}

// Short names keep the tables readable: A lets the key through, R drops it, and B turns it into a
// Backspace, which deletes the selection.
constexpr auto A = KeyAction::Accept;
constexpr auto R = KeyAction::Swallow;
constexpr auto B = KeyAction::Backspace;

TEST(IpNumberFilter, DecidesEveryKind_of_key) {
  // The limit of three characters gives way only when all three are selected: with "68" of "168"
  // selected a digit is still refused. A full selection also changes the other keys. Dot and Enter
  // are accepted without moving the focus, and any other unusable character becomes a Backspace.
  const KeyCase cases[] = {
      {"digit into empty field", "", "", u'1', A, false},
      {"second digit", "1", "", u'9', A, false},
      {"third digit", "19", "", u'2', A, false},
      {"fourth digit with only the caret", "168", "", u'7', R, false},
      {"backspace", "168", "", kBs, A, false},
      {"enter moves on and is kept", "10", "", kCr, A, true},
      {"enter in empty field moves on", "", "", kCr, A, true},
      {"dot is dropped and moves on", "10", "", u'.', R, true},
      {"letter", "1", "", u'x', R, false},
      {"space", "1", "", u' ', R, false},
      {"chinese character", "1", "", QChar(0x4E2D), R, false},
      {"partial selection, fourth digit", "168", "68", u'7', R, false},
      {"partial selection, dot still moves on", "168", "1", u'.', R, true},
      // A whole three-character number selected is typed over.
      {"selected number, digit replaces it", "168", "168", u'7', A, false},
      {"selected number, dot replaces it", "168", "168", u'.', A, false},
      {"selected number, enter stays", "168", "168", kCr, A, false},
      {"selected number, backspace", "168", "168", kBs, A, false},
      {"selected number, letter deletes it", "168", "168", u'x', B, false},
      {"selected number, space deletes it", "168", "168", u' ', B, false},
      {"selected number, chinese deletes it", "168", "168", QChar(0x4E2D), B, false},
  };
  for (const KeyCase& c : cases) Check(FieldKind::IpNumber, c);
}

TEST(AccountFilter, FifteenCharactersThenOnToThePassword) {
  // Exactly at the limit: fourteen characters still accept one more, fifteen do not.
  const QString full(15, u'a');
  // A selection does not help here: a full field refuses the key even when all of it would be
  // typed over, and passes the focus on. Backspace is let through at the limit, otherwise a full
  // field could not be shortened. Letters must be ASCII, so é is refused like punctuation.
  const KeyCase cases[] = {
      {"digit", "", "", u'7', A, false},
      {"lower-case letter", "abc", "", u'z', A, false},
      {"upper-case letter", "abc", "", u'Q', A, false},
      {"fourteen then one more", QString(14, u'a'), "", u'b', A, false},
      {"full field refuses and moves on", full, "", u'1', R, true},
      {"full field, all selected, still refused", full, full, u'b', R, true},
      {"backspace on full field", full, "", kBs, A, false},
      {"enter moves on", "ab", "", kCr, A, true},
      {"dot", "ab", "", u'.', R, false},
      {"underscore", "ab", "", u'_', R, false},
      {"space", "ab", "", u' ', R, false},
      {"non-ascii letter", "ab", "", QChar(0x00E9), R, false},
      {"chinese character", "ab", "", QChar(0x4E2D), R, false},
  };
  for (const KeyCase& c : cases) Check(FieldKind::Account, c);
}

TEST(AccountPasswordFilter, FifteenCharactersAndNoFocusMove) {
  const QString full(15, u'x');
  // Same limit and characters as the account, but neither a full field nor Enter moves the focus.
  const KeyCase cases[] = {
      {"letter", "", "", u'k', A, false},
      {"digit", "k", "", u'0', A, false},
      {"full field refuses, focus stays", full, "", u'a', R, false},
      {"full field, all selected, still refused", full, full, u'a', R, false},
      {"backspace", full, "", kBs, A, false},
      {"enter stays", "k", "", kCr, A, false},
      {"punctuation", "k", "", u'!', R, false},
      {"chinese character", "k", "", QChar(0x4E2D), R, false},
  };
  for (const KeyCase& c : cases) Check(FieldKind::AccountPassword, c);
}

TEST(DealerPasswordFilter, SixCharactersAndWholeSelectionTypedOver) {
  // Six characters, with the exception the IP number has: when all six are selected, a letter or
  // digit replaces them and any other character deletes them. A partial selection such as "2c3"
  // does not lift the limit. The focus stays put in every case.
  const KeyCase cases[] = {
      {"digit", "", "", u'7', A, false},
      {"letter", "a1b2c", "", u'd', A, false},
      {"seventh character refused", "a1b2c3", "", u'5', R, false},
      {"backspace", "a1b2c3", "", kBs, A, false},
      {"enter", "a1b2c3", "", kCr, A, false},
      {"minus refused", "a1b2", "", u'-', R, false},
      {"chinese character refused", "a1b2", "", QChar(0x4E2D), R, false},
      {"partial selection, seventh refused", "a1b2c3", "2c3", u'5', R, false},
      {"all six selected, digit replaces", "a1b2c3", "a1b2c3", u'5', A, false},
      {"all six selected, letter replaces", "a1b2c3", "a1b2c3", u'Z', A, false},
      {"all six selected, minus deletes", "a1b2c3", "a1b2c3", u'-', B, false},
      {"all six selected, space deletes", "a1b2c3", "a1b2c3", u' ', B, false},
      {"all six selected, backspace", "a1b2c3", "a1b2c3", kBs, A, false},
  };
  for (const KeyCase& c : cases) Check(FieldKind::DealerPassword, c);
}

TEST(Filters, CountBytesOfTheRadiosCodePage) {
  // Two Chinese characters pasted in are four bytes: the limits see them so.
  const QString pasted = QStringLiteral("中文");
  // 4 + 1 = 5 bytes leave room for a sixth. With "12" added the field holds 6 bytes and is full,
  // although it shows four characters and a count of characters would accept the key.
  EXPECT_EQ(DecideKeyPress(FieldKind::DealerPassword, pasted + "1", "", u'2').action, A);
  EXPECT_EQ(DecideKeyPress(FieldKind::DealerPassword, pasted + "12", "", u'3').action, R);
  // One Chinese character is two bytes, so a third byte fits; "中1" already makes three.
  EXPECT_EQ(DecideKeyPress(FieldKind::IpNumber, QStringLiteral("中"), "", u'1').action, A);
  EXPECT_EQ(DecideKeyPress(FieldKind::IpNumber, QStringLiteral("中1"), "", u'1').action, R);
}

TEST(IpNumberRelease, ChecksOnlyThreeCharacterTexts) {
  // The check waits for the third character, since 1 or 25 may still grow. 255 is the last value
  // that moves the focus on and 256 the first that is out of range; 000 counts as a valid number.
  // "中1" is three bytes long but not three digits, so nothing happens.
  const struct {
    QString text;
    ReleaseAction expected;
  } cases[] = {
      {"", ReleaseAction::Nothing},
      {"1", ReleaseAction::Nothing},
      {"25", ReleaseAction::Nothing},
      {"1000", ReleaseAction::Nothing},
      {"192", ReleaseAction::FocusNext},
      {"000", ReleaseAction::FocusNext},
      {"255", ReleaseAction::FocusNext},
      {"256", ReleaseAction::OutOfRange},
      {"999", ReleaseAction::OutOfRange},
      // Only pasting puts these here; they are left alone, with no message.
      {"abc", ReleaseAction::Nothing},
      {"1.2", ReleaseAction::Nothing},
      {"2 5", ReleaseAction::Nothing},
      {QStringLiteral("中1"), ReleaseAction::Nothing},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecideIpKeyRelease(c.text), c.expected) << c.text.toStdString();
}

}  // namespace
}  // namespace pw::mainpage
