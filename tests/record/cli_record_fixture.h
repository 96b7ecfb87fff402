#pragma once
// pocwriter-cli run in-process on simulated radios (virtual time) with the
// programming record in a real SQLite file, and a look into that record
// beside the program, as another station or an earlier run would see it.

#include <QFile>

#include "cli/cli_fixture.h"
#include "record/record.h"

namespace pw::cli::test {

inline const QString kPort = QStringLiteral("/dev/ttyUSB0");
inline const QString kOther = QStringLiteral("/dev/ttyUSB1");

inline int WriteFrames(const QList<QByteArray>& sent) {
  int n = 0;
  for (const QByteArray& frame : sent)
    if (frame.startsWith('W')) ++n;
  return n;
}

class RecordCli : public CliTest {
 protected:
  void SetUp() override { io.recordPath = Path(QStringLiteral("record/history.sqlite")); }

  int WriteMain(const QString& port, const QString& account, const QString& password,
                const QStringList& extra = {}) {
    return Exec(QStringList{"write", "main", "--port", port, "--ip", "10.0.0.1", "--account", account,
                            "--password-file", File("pw-" + account, password.toUtf8() + "\n"), "--switch", "on"} +
                extra);
  }

  std::unique_ptr<record::Store> Open() {
    auto opened = record::OpenStore(record::SqliteLocation(io.recordPath));
    if (auto* e = std::get_if<record::StoreError>(&opened)) {
      ADD_FAILURE() << e->message.toStdString();
      return nullptr;
    }
    return std::move(std::get<std::unique_ptr<record::Store>>(opened));
  }

  QList<record::Entry> Entries(record::Query query = {}) {
    auto store = Open();
    if (!store) return {};
    return std::get<QList<record::Entry>>(store->find(query));
  }

  // The claims standing for the account (all when empty), pending first.
  QList<record::Claim> Claims(const QString& account = QString()) {
    auto store = Open();
    if (!store) return {};
    return std::get<QList<record::Claim>>(store->claims(account));
  }

  // A claim as another process (or station) left it.
  void Leave(const record::Claim& claim) {
    auto store = Open();
    ASSERT_TRUE(store);
    auto answer = store->claim(claim, record::ClaimMode::Reassign);
    ASSERT_TRUE(std::holds_alternative<record::ClaimAnswer>(answer));
  }
};

}  // namespace pw::cli::test
