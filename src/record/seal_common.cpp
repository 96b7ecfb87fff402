// What of sealing needs no cryptography: the texts' shapes, the key's id,
// where the key file is.
#include <QCryptographicHash>
#include <QDir>

#include "record/seal.h"

namespace pw::record {
namespace {

const QString kSealedPrefix = QStringLiteral("sealed:1:");

}  // namespace

QString KeyIdOf(const QByteArray& publicKey) {
  // Eight of the hash's 32 bytes, two hex digits each, make the 16-digit id.
  return QString::fromLatin1(QCryptographicHash::hash(publicKey, QCryptographicHash::Sha256).left(8).toHex());
}

std::optional<ShopKey> PublicShopKey(const QString& id, const QString& publicKeyText) {
  // Qt's default decoding skips invalid characters; aborting instead turns a damaged text into a
  // refusal.
  const auto decoded = QByteArray::fromBase64Encoding(publicKeyText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != 32 || KeyIdOf(decoded.decoded) != id) return std::nullopt;
  // With no secret half, this key can seal, but Unseal passes over it.
  return ShopKey{id, decoded.decoded, QByteArray()};
}

QString PublicKeyText(const ShopKey& key) { return QString::fromLatin1(key.publicKey.toBase64()); }

bool IsSealed(const QString& text) { return text.startsWith(kSealedPrefix); }

QString SealedTo(const QString& text) {
  if (!IsSealed(text)) return QString();
  // The id ends at the next colon: "sealed:1:ab12:QUJD" gives "ab12".
  return text.mid(kSealedPrefix.size()).section(QLatin1Char(':'), 0, 0);
}

QString ChooseKeyFile(const QString& environment, const QString& setting, const QString& defaultPath) {
  // The environment wins over the setting. A text of blanks alone counts as unset, and the chosen
  // one loses its outer blanks.
  for (const QString* text : {&environment, &setting})
    if (!text->trimmed().isEmpty()) return text->trimmed();
  return defaultPath;
}

QString DefaultKeyFilePath() {
#ifdef Q_OS_WIN
  // Beside libpq's %APPDATA%\postgresql\pgpass.conf.
  const QString appData = qEnvironmentVariable("APPDATA");
  // An empty path is an answer too: ReadKeyFile returns no keys for it.
  if (appData.isEmpty()) return QString();
  return QDir(appData).filePath(QStringLiteral("pocwriter/shop.key"));
#else
  // Beside libpq's ~/.pgpass.
  return QDir::home().filePath(QStringLiteral(".pocwriter-shop.key"));
#endif
}

}  // namespace pw::record
