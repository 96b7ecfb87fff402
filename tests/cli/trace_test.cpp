// --trace records every byte of a real exchange, with the passwords masked.
#include <QFile>

#include "cli_fixture.h"

namespace pw::cli::test {
namespace {

using Trace = CliTest;

TEST_F(Trace, RecordsBothDirectionsWithoutAnyPassword) {
  const QString trace = Path("trace.log");
  ASSERT_EQ(Exec({"write", "main", "--port", "P", "--ip", "10.0.0.1", "--account", "1", "--switch", "on",
                  "--password-file", File("pw", "Sekret9"),
                  "--trace", trace}),
            kExitOk);
  QFile f(trace);
#ifdef Q_OS_WIN
  // A text file, with Windows' line ends there; its access is in its ACL.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString text = QString::fromUtf8(f.readAll());
#else
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
#endif

  const QString dealerHex = QString::fromLatin1(io.setting.toLatin1().toHex(' ').toUpper());
  const QString accountHex = QString::fromLatin1(QByteArray("Sekret9").toHex(' ').toUpper());
  EXPECT_TRUE(text.contains(" P >> 52 4B 4D 42 5F 44 52 58 ** ** ** ** ** **\n")) << text.toStdString();
  EXPECT_TRUE(text.contains(" P << 06\n"));
  EXPECT_TRUE(text.contains(" P -- open\n"));
  EXPECT_FALSE(text.contains(dealerHex)) << text.toStdString();
  EXPECT_FALSE(text.contains(accountHex)) << text.toStdString();
  // The IP address is no secret: it is there to debug with.
  EXPECT_TRUE(text.contains("08 31 30 2E 30 2E 30 2E 31")) << text.toStdString();
}

}  // namespace
}  // namespace pw::cli::test
