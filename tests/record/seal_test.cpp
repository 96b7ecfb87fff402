// The passwords sealed to the shop's key: opened by that key only, never
// once changed; the key file its owner's alone; and a SQLite record the
// user sets up with a key keeps none of its passwords in the clear.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "record/record.h"
#include "record/record_setup.h"
#include "record/seal.h"
#include "record/some_entry.h"

namespace pw::record::test {
namespace {

// A value-returning function can't use ASSERT, so a failed key is recorded by EXPECT and an empty
// ShopKey returned rather than an empty optional dereferenced.
ShopKey NewKey() {
  auto key = NewShopKey();
  EXPECT_TRUE(key);
  return key ? *key : ShopKey{};
}

// Seals one text to one key, then tries to open variations of it with different lists of keys. A
// refusal is an empty optional, never a wrong plaintext.
TEST(Seal, OnlyTheKeyItWasSealedToOpensItAndNothingChangedOpens) {
  const ShopKey shop = NewKey(), other = NewKey();
  const QByteArray plain = R"({"password":"s3cret","apnPassword":"密码"})";
  const std::optional<QString> sealed = Seal(plain, shop);
  ASSERT_TRUE(sealed);
  EXPECT_TRUE(IsSealed(*sealed));
  EXPECT_EQ(SealedTo(*sealed), shop.id);
  EXPECT_FALSE(sealed->contains(QStringLiteral("s3cret")));
  EXPECT_NE(Seal(plain, shop), sealed) << "each sealed with a key of its own";

  QString flipped = *sealed;
  const int at = flipped.size() - 10;
  // The new letter depends on the old one: writing a fixed 'A' over an 'A' would change nothing,
  // and the text would rightly open.
  flipped[at] = flipped[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  QString otherId = *sealed;
  // The sealed text names its key by id. With the ids swapped it claims to be for the other key,
  // so matching ids alone must not open it.
  otherId.replace(shop.id, other.id);
  ShopKey publicOnly = shop;
  publicOnly.secretKey.clear();
  struct Case {
    const char* what;
    QString text;
    QList<ShopKey> keys;
    bool opens;
  };
  const QList<Case> cases{
      {"its key", *sealed, {shop}, true},
      {"its key among others", *sealed, {other, shop}, true},
      {"another key", *sealed, {other}, false},
      {"another key under its id", otherId, {other}, false},
      {"the public key alone", *sealed, {publicOnly}, false},
      {"a changed byte", flipped, {shop}, false},
      {"cut short", sealed->left(sealed->size() - 8), {shop}, false},
      {"no key", *sealed, {}, false},
  };
  for (const Case& c : cases) {
    const std::optional<QByteArray> opened = Unseal(c.text, c.keys);
    EXPECT_EQ(bool(opened), c.opens) << c.what;
    if (opened) EXPECT_EQ(*opened, plain) << c.what;
  }
  ASSERT_TRUE(PublicShopKey(shop.id, PublicKeyText(shop)));
  EXPECT_FALSE(PublicShopKey(other.id, PublicKeyText(shop))) << "a public key that is not its id's";
}

TEST(Seal, TheKeyFileIsItsOwnersAloneAndNeverOverwritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("keys/shop.key"));
  // The folder keys/ isn't there yet either, so the write below has to create it. std::get throws
  // if the read gives a StoreError, which keeps "no file" apart from "a bad file".
  EXPECT_TRUE(std::get<QList<ShopKey>>(ReadKeyFile(path)).isEmpty()) << "a missing file holds no key";
  const ShopKey shop = NewKey();
  // WriteKeyFile returns something only when it fails, so false here means written and true below
  // means refused.
  ASSERT_FALSE(WriteKeyFile(path, shop));
  // The mask keeps Qt's owner, group and other bits and drops the 0x0700 ones, which repeat the
  // rights of the current user. Owner read and write give 0x6000; one group or other bit more and
  // this fails.
  EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_TRUE(WriteKeyFile(path, NewKey())) << "an existing key file is never replaced";
  auto read = ReadKeyFile(path);
  ASSERT_TRUE(std::holds_alternative<QList<ShopKey>>(read));
  ASSERT_EQ(std::get<QList<ShopKey>>(read).size(), 1);
  EXPECT_EQ(std::get<QList<ShopKey>>(read)[0].id, shop.id);
  EXPECT_EQ(std::get<QList<ShopKey>>(read)[0].secretKey, shop.secretKey);

  // Each of the three files below has a single reason to be refused. This one leads to a good key
  // file and is wrong only in being a link.
  const QString link = dir.filePath(QStringLiteral("link.key"));
  ASSERT_TRUE(QFile::link(path, link));
  const QString garbage = dir.filePath(QStringLiteral("garbage.key"));
  {
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("pocwriter-shop-key-1 bm90IGEga2V5\n");
    // Owner-only rights, so that only the content can be what is refused.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  const QString open = dir.filePath(QStringLiteral("open.key"));
  ASSERT_TRUE(QFile::copy(path, open));
  // A copy of the good key, its group read bit the only difference.
  ASSERT_TRUE(QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  for (const QString& refused : {link, garbage, open})
    EXPECT_TRUE(std::holds_alternative<StoreError>(ReadKeyFile(refused))) << refused.toStdString();
}

// SQLite in WAL mode may hold recent commits in the "-wal" file beside the database, so both are
// searched. One that doesn't exist adds nothing.
QByteArray FileText(const QString& path) {
  QByteArray all;
  for (const QString& file : {path, path + QStringLiteral("-wal")}) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) all += f.readAll();
  }
  return all;
}

// The local record keeps its passwords as they are (the file is its
// owner's alone) until its user sets it up with a key: then the ones it
// had are sealed, and so is every one after.
TEST(Seal, ASqliteRecordSetUpWithAKeyHoldsNoPasswordInTheClear) {
  QTemporaryDir dir;
  const Location where = SqliteLocation(dir.filePath(QStringLiteral("history.sqlite")));
  const QString keyFile = dir.filePath(QStringLiteral("shop.key"));
  Entry before = SomeEntry(QStringLiteral("1001"));
  before.secrets = {{QStringLiteral("password"), QStringLiteral("BeforeKeyQ7")}};
  {
    // The block closes the store before the file is read and set up.
    auto store = std::get<std::unique_ptr<Store>>(OpenStore(where));
    ASSERT_FALSE(store->append(before));
  }
  // Also shows that FileText can find a password at all, without which the two searches after the
  // setup would prove nothing.
  EXPECT_TRUE(FileText(where.path).contains("BeforeKeyQ7")) << "no key, no sealing";

  SetupOptions setup;
  setup.keyFile = keyFile;
  auto done = SetUpRecord(where, setup);
  ASSERT_TRUE(std::holds_alternative<QStringList>(done)) << std::get<StoreError>(done).message.toStdString();
  ASSERT_TRUE(QFile::exists(keyFile));
  Entry after = SomeEntry(QStringLiteral("1002"));
  after.secrets = {{QStringLiteral("password"), QStringLiteral("AfterKeyQ8")}};
  {
    // Opened without naming the key file: appending must seal all the same.
    auto store = std::get<std::unique_ptr<Store>>(OpenStore(where));
    ASSERT_FALSE(store->append(after));
  }
  // The raw bytes are searched, not the rows, so an old password left behind in a freed page
  // counts too.
  const QByteArray text = FileText(where.path);
  EXPECT_FALSE(text.contains("BeforeKeyQ7"));
  EXPECT_FALSE(text.contains("AfterKeyQ8"));

  Query all;
  all.withPasswords = true;
  // Without the key file the entries are still found, but their secrets are empty and
  // secretsUnavailable is filled in.
  for (const QString& key : {keyFile, QString()}) {
    OpenOptions options;
    options.keyFile = key;
    auto store = std::get<std::unique_ptr<Store>>(OpenStore(where, options));
    const QList<Entry> found = std::get<QList<Entry>>(store->find(all));
    ASSERT_EQ(found.size(), 2);
    for (const Entry& e : found) {
      // Matched by account, so the order in which find returns the entries doesn't matter.
      const QString password = e.account == QStringLiteral("1001") ? QStringLiteral("BeforeKeyQ7")
                                                                   : QStringLiteral("AfterKeyQ8");
      if (key.isEmpty()) {
        EXPECT_TRUE(e.secrets.isEmpty());
        EXPECT_FALSE(e.secretsUnavailable.isEmpty());
      } else {
        EXPECT_EQ(e.secrets.value(QStringLiteral("password")), password);
        EXPECT_TRUE(e.secretsUnavailable.isEmpty());
      }
    }
  }
  // Set up again, the record keeps its key, and the key file is left as it is.
  const QByteArray keyText = [&] {
    QFile f(keyFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  // The key file exists by now, and setup must still succeed. A new key in its place could not
  // open what was sealed to the first.
  ASSERT_TRUE(std::holds_alternative<QStringList>(SetUpRecord(where, setup)));
  QFile again(keyFile);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), keyText);
}

}  // namespace
}  // namespace pw::record::test
