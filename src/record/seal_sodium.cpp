// Sealing with libsodium's sealed boxes, and the shop's key file.
#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "host/wipe.h"
#include "record/record_file.h"
#include "record/seal.h"

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pw::record {
namespace {

// Must stay equal to the prefix in seal_common.cpp: IsSealed tests that one, while Unseal cuts the
// text by the length of this one.
const QString kSealedPrefix = QStringLiteral("sealed:1:");
// A key file's line: this word, a blank, the secret key in base64.
const QByteArray kKeyWord = QByteArrayLiteral("pocwriter-shop-key-1");

bool Ready() {
  // sodium_init gives 0 the first time, 1 when already initialised and -1 on failure. The static
  // keeps the first answer for the life of the process, so a failure is not tried again.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

StoreError KeyFileError(const QString& text) { return {StoreError::Kind::CannotOpen, text}; }

std::optional<ShopKey> FromSecret(const QByteArray& secret) {
  // The size is checked before libsodium gets a raw pointer, since it reads a fixed number of
  // bytes from it. The public half is computed from the secret, which is why a key file needs to
  // hold only the secret.
  if (secret.size() != crypto_box_SECRETKEYBYTES) return std::nullopt;
  QByteArray publicKey(crypto_box_PUBLICKEYBYTES, '\0');
  if (crypto_scalarmult_base(reinterpret_cast<unsigned char*>(publicKey.data()),
                             reinterpret_cast<const unsigned char*>(secret.constData())) != 0)
    return std::nullopt;
  return ShopKey{KeyIdOf(publicKey), publicKey, secret};
}

#ifndef Q_OS_WIN
QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Ours, a plain file, closed to others: a key others can read is no key.
Done CheckKeyFile(const QString& path) {
  struct stat st {};
  // lstat describes the link itself; stat would follow it, and the symbolic link test below could
  // never match.
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
    return KeyFileError(QStringLiteral("无法读取店铺密钥文件 %1（%2）").arg(path, Reason(errno)));
  if (S_ISLNK(st.st_mode))
    return KeyFileError(QStringLiteral("店铺密钥文件 %1 是一个符号链接，本程序不使用它").arg(path));
  if (!S_ISREG(st.st_mode)) return KeyFileError(QStringLiteral("店铺密钥文件 %1 不是普通文件").arg(path));
  if (st.st_uid != ::geteuid())
    return KeyFileError(QStringLiteral("店铺密钥文件 %1 属于另一个用户，本程序不使用它").arg(path));
  // Any permission bit for the group or for others refuses the file: 0600 & 077 is 0 and passes,
  // 0640 & 077 is 040 and does not.
  if (st.st_mode & 077)
    return KeyFileError(QStringLiteral("店铺密钥文件 %1 其他用户也能读取，本程序不使用它：请运行 chmod 600 \"%1\"，"
                                       "并想一想谁可能已经复制了它")
                            .arg(path));
  return std::nullopt;
}
#else
Done CheckKeyFile(const QString& path) {
  if (QFileInfo(path).isSymLink())
    return KeyFileError(QStringLiteral("店铺密钥文件 %1 是一个符号链接，本程序不使用它").arg(path));
  if (OpenToOthers(path))
    return KeyFileError(QStringLiteral("店铺密钥文件 %1 其他用户也能读取，本程序不使用它：请运行 %2")
                            .arg(path, CloseToOthersCommand({path})));
  return std::nullopt;
}
#endif

}  // namespace

bool SealingAvailable() { return Ready(); }

std::optional<ShopKey> NewShopKey() {
  if (!Ready()) return std::nullopt;
  QByteArray publicKey(crypto_box_PUBLICKEYBYTES, '\0');
  QByteArray secretKey(crypto_box_SECRETKEYBYTES, '\0');
  crypto_box_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                     reinterpret_cast<unsigned char*>(secretKey.data()));
  return ShopKey{KeyIdOf(publicKey), publicKey, secretKey};
}

std::optional<QString> Seal(const QByteArray& plain, const ShopKey& to) {
  // The key's length is checked here because crypto_box_seal takes only a pointer and reads a
  // whole public key from it.
  if (!Ready() || to.publicKey.size() != crypto_box_PUBLICKEYBYTES) return std::nullopt;
  // A sealed box is 48 bytes longer than its plain text: 10 bytes become 58, which base64 then
  // turns into 80 characters.
  QByteArray sealed(plain.size() + crypto_box_SEALBYTES, '\0');
  if (crypto_box_seal(reinterpret_cast<unsigned char*>(sealed.data()),
                      reinterpret_cast<const unsigned char*>(plain.constData()), quint64(plain.size()),
                      reinterpret_cast<const unsigned char*>(to.publicKey.constData())) != 0)
    return std::nullopt;
  return kSealedPrefix + to.id + QLatin1Char(':') + QString::fromLatin1(sealed.toBase64());
}

std::optional<QByteArray> Unseal(const QString& text, const QList<ShopKey>& keys) {
  if (!Ready() || !IsSealed(text)) return std::nullopt;
  const QString id = SealedTo(text);
  // The payload starts after the prefix, the id and one colon: with a 16-digit id that is 9 + 16 +
  // 1, so position 26.
  const auto decoded = QByteArray::fromBase64Encoding(text.mid(kSealedPrefix.size() + id.size() + 1).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  // Anything shorter than the box's own overhead would give the plain buffer below a negative
  // size. Exactly that length is valid and opens to an empty text.
  if (!decoded || decoded.decoded.size() < int(crypto_box_SEALBYTES)) return std::nullopt;
  for (const ShopKey& key : keys) {
    // Keys of another id, and keys without their secret half, are passed over. When a matching key
    // fails to open the box, the loop goes on to the next one.
    if (key.id != id || key.secretKey.size() != crypto_box_SECRETKEYBYTES) continue;
    QByteArray plain(decoded.decoded.size() - crypto_box_SEALBYTES, '\0');
    if (crypto_box_seal_open(reinterpret_cast<unsigned char*>(plain.data()),
                             reinterpret_cast<const unsigned char*>(decoded.decoded.constData()),
                             quint64(decoded.decoded.size()),
                             reinterpret_cast<const unsigned char*>(key.publicKey.constData()),
                             reinterpret_cast<const unsigned char*>(key.secretKey.constData())) == 0)
      return plain;
  }
  return std::nullopt;
}

void Forget(QList<ShopKey>& keys) {
  // The wiping comes first: once the list is cleared, the bytes can no longer be reached through
  // it.
  for (ShopKey& key : keys) host::Wipe(key.secretKey);
  keys.clear();
}

Result<QList<ShopKey>> ReadKeyFile(const QString& path) {
  // A dangling link does not "exist" to Qt, so links are asked about separately; otherwise one
  // would pass for a missing file instead of being refused by CheckKeyFile.
  if (path.isEmpty() || (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())) return QList<ShopKey>{};
  if (auto e = CheckKeyFile(path)) return *e;
  // Read straight into one buffer (no device buffer beside it), and parsed
  // where it lies: no copy of a line is left behind to wipe.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return KeyFileError(QStringLiteral("无法读取店铺密钥文件 %1（%2）").arg(path, file.errorString()));
  QByteArray text = file.readAll();
  QList<ShopKey> keys;
  bool damaged = false;
  // Counting the carriage return as blank lets a file with Windows line endings parse.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  for (qsizetype at = 0; at < text.size() && !damaged;) {
    qsizetype end = text.indexOf('\n', at);
    // The last line may lack its newline; it then ends where the text does.
    if (end < 0) end = text.size();
    qsizetype from = at, to = end;
    // Moved on before the line is looked at, so that each continue below goes to the next line.
    at = end + 1;
    while (from < to && blank(text[from])) ++from;
    while (to > from && blank(text[to - 1])) --to;
    if (from == to || text[from] == '#') continue;
    // This is a view into text, not a copy, so it is usable only while text is unchanged, before
    // the wipe after the loop.
    const QByteArray line = QByteArray::fromRawData(text.constData() + from, to - from);
    qsizetype word = line.indexOf(' ');
    qsizetype secret = word;
    while (secret >= 0 && secret < line.size() && blank(line[secret])) ++secret;
    // The missing space is tested first, so that -1 never serves as a length. The key word must be
    // followed directly by a space; further blanks or tabs before the secret were skipped above.
    if (word < 0 || QByteArray::fromRawData(line.constData(), word) != kKeyWord) {
      damaged = true;
      continue;
    }
    auto decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromRawData(line.constData() + secret, line.size() - secret), QByteArray::AbortOnBase64DecodingErrors);
    std::optional<ShopKey> key = decoded ? FromSecret(decoded.decoded) : std::nullopt;
    host::Wipe(decoded.decoded);
    if (key) keys.append(*key);
    else damaged = true;
  }
  host::Wipe(text);
  if (damaged) {
    // One bad line refuses the whole file, including the keys already read from it. A file with
    // only comments and empty lines is not damaged and gives an empty list.
    Forget(keys);
    return KeyFileError(QStringLiteral("店铺密钥文件 %1 的内容不是 pocwriter 的店铺密钥").arg(path));
  }
  return keys;
}

Done WriteKeyFile(const QString& path, const ShopKey& key) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) return KeyFileError(QStringLiteral("无法创建文件夹 %1").arg(folder));
  // ReadKeyFile skips the lines starting with #, and the last line has the word, space and base64
  // it expects, so the file reads back as one key.
  QByteArray text = QByteArrayLiteral("# pocwriter 的店铺密钥：打开编程记录中加密保存的密码（恢复备份时要用）。\n"
                                      "# 只复制给需要恢复备份的工位，仅本人可读（chmod 600）；另存一份离线的副本：\n"
                                      "# 丢失它，记录中的密码就再也打不开了。\n") +
                    kKeyWord + ' ' + key.secretKey.toBase64() + '\n';
#ifndef Q_OS_WIN
  // O_EXCL makes the existence check and the creation one step, so an existing file is never
  // opened for writing. The mode is given at creation, so the file is not open to others even
  // briefly.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Kept at once, because the calls that follow may change errno.
    const int error = errno;
    host::Wipe(text);
    return KeyFileError(error == EEXIST ? QStringLiteral("店铺密钥文件 %1 已经存在，没有覆盖它").arg(path)
                                        : QStringLiteral("无法创建店铺密钥文件 %1（%2）").arg(path, Reason(error)));
  }
  // A partial write counts as a failure. fsync runs only after a full write, and success is
  // reported only once it has succeeded, because what is sealed to a lost key cannot be opened
  // again.
  const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size() && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  host::Wipe(text);
  if (!written) {
    // Left in place, the incomplete file would make the next attempt fail as already existing.
    QFile::remove(path);
    return KeyFileError(QStringLiteral("无法写入店铺密钥文件 %1（%2）").arg(path, Reason(error)));
  }
  return std::nullopt;
#else
  if (QFileInfo::exists(path)) {
    host::Wipe(text);
    return KeyFileError(QStringLiteral("店铺密钥文件 %1 已经存在，没有覆盖它").arg(path));
  }
  QFile file(path);
  // NewOnly makes the open itself fail if the file has appeared since the check above, so it is
  // not overwritten even then.
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                       file.write(text) == text.size() && file.flush();
  host::Wipe(text);
  if (!written) return KeyFileError(QStringLiteral("无法写入店铺密钥文件 %1（%2）").arg(path, file.errorString()));
  return std::nullopt;
#endif
}

}  // namespace pw::record
