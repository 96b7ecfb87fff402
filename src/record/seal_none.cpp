// A build without libsodium (the Windows cross-build: its fixed archive of
// libraries has none) seals nothing and opens nothing. Into a record that
// has a shop key it writes no password (kWithheldSecrets); the sealed ones
// are shown as unavailable, and restored on a station that has the key.
#include "record/seal.h"

namespace pw::record {

bool SealingAvailable() { return false; }
std::optional<ShopKey> NewShopKey() { return std::nullopt; }
std::optional<QString> Seal(const QByteArray&, const ShopKey&) { return std::nullopt; }
std::optional<QByteArray> Unseal(const QString&, const QList<ShopKey>&) { return std::nullopt; }
void Forget(QList<ShopKey>& keys) { keys.clear(); }
Result<QList<ShopKey>> ReadKeyFile(const QString&) { return QList<ShopKey>{}; }
Done WriteKeyFile(const QString&, const ShopKey&) {
  return StoreError{StoreError::Kind::Unavailable,
                    QStringLiteral("这个版本的 pocwriter 不能加密密码（没有 libsodium），不能生成店铺密钥：请在 Linux 上运行")};
}

}  // namespace pw::record
