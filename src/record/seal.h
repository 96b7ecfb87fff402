#pragma once
// The passwords the record keeps (in backups and reads, for restore) are
// sealed before they reach it, to the shop's public key, which the record
// itself holds (pw_keys): every station seals, and only a station that has
// the shop's secret key (its key file) opens them again. A dump of the
// database, or a copy of the file, holds no password. Sealed boxes of
// libsodium: X25519 with a key of its own per entry, XSalsa20-Poly1305; a
// sealed text that was changed does not open.
//
// A build without libsodium (the Windows cross-build) can neither seal nor
// open: into a record that has a shop key it writes no password at all
// (kWithheldSecrets), and shows the sealed ones as unavailable.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "record/record.h"

namespace pw::record {

bool SealingAvailable();

struct ShopKey {
  QString id;            // 16 hex digits, from the public key
  QByteArray publicKey;  // 32 bytes
  QByteArray secretKey;  // 32 bytes; empty: the public key only, as the record holds it
};

// A new key pair; nullopt without libsodium.
std::optional<ShopKey> NewShopKey();
QString KeyIdOf(const QByteArray& publicKey);
// The public key as the record keeps it (base64), checked against its id.
std::optional<ShopKey> PublicShopKey(const QString& id, const QString& publicKeyText);
QString PublicKeyText(const ShopKey& key);

// "sealed:1:ID:BASE64"; nullopt without libsodium.
std::optional<QString> Seal(const QByteArray& plain, const ShopKey& to);
// What the record holds in place of the passwords of a station that could not seal them.
inline constexpr char kWithheldSecrets[] = "withheld";
bool IsSealed(const QString& text);
// The id of the key `text` was sealed to.
QString SealedTo(const QString& text);
// The plain text, when one of `keys` (with its secret) opens it.
std::optional<QByteArray> Unseal(const QString& text, const QList<ShopKey>& keys);
// The secret keys' bytes overwritten, then the keys dropped.
void Forget(QList<ShopKey>& keys);

// The shop's key file: its secret keys, one a line. A missing file holds no
// key. A file that others can read, a symbolic link, or (on Linux) a file of
// another user is refused, as libpq refuses such a .pgpass.
Result<QList<ShopKey>> ReadKeyFile(const QString& path);
// Creates the file, readable by its owner only; an existing file is never overwritten.
Done WriteKeyFile(const QString& path, const ShopKey& key);

// Where a station looks for the shop key: POCWRITER_KEY_FILE, else the
// setting history/keyFile, else beside the user's .pgpass.
inline constexpr char kKeyFileSetting[] = "history/keyFile";
inline constexpr char kKeyFileEnvironment[] = "POCWRITER_KEY_FILE";
QString DefaultKeyFilePath();
QString ChooseKeyFile(const QString& environment, const QString& setting, const QString& defaultPath);

}  // namespace pw::record
