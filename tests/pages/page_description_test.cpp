// The pages' descriptions agree with the layout tables and with themselves:
// a password is one in the radio's memory exactly when its field says so, and
// no two fields answer to the same name.
#include "pages/common/page_description.h"

#include <gtest/gtest.h>

#include <QSet>

#include "pages/secret_fields.h"

namespace pw {
namespace {

// The row's name is left out of the comparison: two rows are the same when they cover the same
// bytes and agree on secrecy.
bool SameRow(const MemoryField& a, const MemoryField& b) {
  return a.address == b.address && a.width == b.width && a.secret == b.secret;
}

bool InTable(const MemoryField& row, const QList<MemoryField>& table) {
  for (const MemoryField& r : table)
    if (SameRow(r, row)) return true;
  return false;
}

TEST(PageDescriptions, AreWrittenInOrderWithTheDealerPasswordLast) {
  QStringList names;
  for (const PageDescription& p : PageDescriptions()) names << p.name;
  EXPECT_EQ(names, QStringList({"main", "apn", "boot", "gps", "dealer"}));
  // Compares addresses, not contents: the lookup must return the very element of the list, so an
  // equal copy would fail.
  for (const PageDescription& p : PageDescriptions()) EXPECT_EQ(PageDescriptionNamed(p.name), &p);
  EXPECT_EQ(PageDescriptionNamed("company"), nullptr);
}

// Checks both directions. The first loop takes each field to its page's table and gathers the
// password rows; the later loops take each secret row back to that collection. The collection has
// to be complete over all pages first, because a secret row in one page's table may be set by a
// field of another page.
TEST(PageDescriptions, PasswordsAreExactlyTheLayoutTablesSecrets) {
  QList<MemoryField> secretRowsOfFields;
  for (const PageDescription& p : PageDescriptions()) {
    for (const FieldDescription& f : p.fields) {
      SCOPED_TRACE((p.name + "." + f.key).toStdString());
      EXPECT_TRUE(InTable(f.memory, p.layout)) << "the field's row is not in its page's layout table";
      // The two flags must be equal, so this fails for a password without an environment name as
      // well as for an ordinary field that has one.
      EXPECT_EQ(f.secret(), !f.env.isEmpty()) << "a password, and only a password, may come from the environment";
      if (f.secret()) secretRowsOfFields.append(f.memory);
    }
  }
  // Every secret row of any layout table is some page's password field (the
  // main page's table also holds the dealer password, which the dealer page sets).
  for (const PageDescription& p : PageDescriptions())
    for (const MemoryField& row : p.layout)
      if (row.secret) EXPECT_TRUE(InTable(row, secretRowsOfFields)) << p.name.toStdString() << ": " << row.name;
  for (const MemoryField& row : SecretFields()) EXPECT_TRUE(InTable(row, secretRowsOfFields)) << row.name;
}

TEST(PageDescriptions, EveryFieldIsNamedAndNoNameIsTakenTwice) {
  QSet<QString> pageNames, titles, options, captions, envs;
  for (const PageDescription& p : PageDescriptions()) {
    EXPECT_FALSE(p.title.isEmpty()) << p.name.toStdString();
    EXPECT_FALSE(pageNames.contains(p.name)) << p.name.toStdString();
    EXPECT_FALSE(titles.contains(p.title)) << p.title.toStdString();
    pageNames << p.name;
    titles << p.title;
    // Keys are collected afresh for each page, so two pages may use the same key. Options,
    // captions and environment names live in the outer sets and must differ across all pages.
    QSet<QString> keys;
    for (const FieldDescription& f : p.fields) {
      SCOPED_TRACE((p.name + "." + f.key).toStdString());
      EXPECT_FALSE(f.key.isEmpty());
      EXPECT_FALSE(f.caption.isEmpty());
      EXPECT_FALSE(f.option.isEmpty());
      EXPECT_FALSE(keys.contains(f.key));
      EXPECT_FALSE(options.contains(f.option));
      EXPECT_FALSE(captions.contains(f.caption));
      // Fields that are not passwords have an empty env, which line by line ends up in the set
      // too; without this condition the second such field would count as a duplicate.
      if (!f.env.isEmpty()) EXPECT_FALSE(envs.contains(f.env));
      // Names are added after the checks above, otherwise each field would collide with itself.
      keys << f.key;
      options << f.option;
      captions << f.caption;
      envs << f.env;
    }
    EXPECT_FALSE(p.fields.isEmpty()) << p.name.toStdString();
  }
}

TEST(PageDescriptions, OnlyAPageWhoseReadLeavesTheRadioAsItWasIsBackedUp) {
  for (const PageDescription& p : PageDescriptions()) {
    SCOPED_TRACE(p.name.toStdString());
    EXPECT_TRUE(p.writes);
    // The rule runs one way: a backed-up page must be readable without changing the radio, but a
    // page that meets this need not be backed up.
    if (p.backedUp) {
      EXPECT_TRUE(p.reads);
      EXPECT_FALSE(p.readChangesRadio);
    }
    if (p.readChangesRadio) EXPECT_TRUE(p.reads);
  }
  // Pins the two exceptions, so the conditions above cannot hold merely because no page has these
  // properties. By the same conditions neither gps nor dealer can be backed up.
  EXPECT_TRUE(PageDescriptionNamed("gps")->readChangesRadio);
  EXPECT_FALSE(PageDescriptionNamed("dealer")->reads);
}

}  // namespace
}  // namespace pw
