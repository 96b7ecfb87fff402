// System errors told in Chinese, with the system's own words in brackets.
#include "link/system_error.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace pw {
namespace {

// The text a user reads before the brackets: Chinese, apart from numbers,
// symbols and names such as UTF-8.
bool ChineseBeforeTheBrackets(const QString& text) {
  // Without a bracket indexOf gives -1, and left(-1) returns the whole string, so an unbracketed
  // text is judged in full.
  QString head = text.left(text.indexOf(QStringLiteral("（")));
  // Taken out first, because the letter search below would otherwise reject a Chinese sentence
  // that mentions this name.
  head.remove(QStringLiteral("UTF-8"));
  // An empty head fails too, so neither an empty message nor one that starts with its bracket can
  // pass.
  return !head.isEmpty() && !head.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

TEST(SystemError, ErrnoValuesAreToldInChineseWithTheSystemsText) {
  const struct {
    int value;
    const char* chinese;
  } cases[] = {
      {ENOENT, "文件或目录不存在"},
      {EACCES, "没有访问权限"},
      {ENOTTY, "设备不支持该操作，不是串口或终端"},
      {EBUSY, "设备正忙"},
      {ENOSPC, "磁盘空间不足"},
  };
  for (const auto& c : cases) {
    // One arg() call fills both places in a single pass, so a percent sign inside either text is
    // not taken for a placeholder. strerror answers in the locale's encoding, while the table's
    // Chinese is decoded as UTF-8.
    const QString expected = QStringLiteral("%1（%2）")
                                 .arg(QString::fromUtf8(c.chinese), QString::fromLocal8Bit(std::strerror(c.value)));
    EXPECT_EQ(DescribeSystemError(c.value), expected);
  }
  // Only the start is compared, since the words strerror has for an unknown number differ between
  // platforms.
  EXPECT_TRUE(DescribeSystemError(9999).startsWith(QStringLiteral("系统错误 9999（")));
}

TEST(SystemError, EveryCauseReadsChineseFirst) {
  for (int e = 1; e < 134; ++e)
    EXPECT_TRUE(ChineseBeforeTheBrackets(DescribeSystemError(e))) << DescribeSystemError(e).toStdString();
#ifndef Q_OS_WIN  // no QSerialPort there
  // The loop starts after NoError, which has no message and is checked on its own below.
  for (int e = QSerialPort::DeviceNotFoundError; e <= QSerialPort::TimeoutError; ++e) {
    const QString text = DescribeSystemError(QSerialPort::SerialPortError(e), QStringLiteral("Some error"));
    EXPECT_TRUE(ChineseBeforeTheBrackets(text)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("（Some error）"))) << text.toStdString();
  }
  EXPECT_TRUE(DescribeSystemError(QSerialPort::NoError, QString()).isEmpty());
#endif
  for (int e = QFileDevice::ReadError; e <= QFileDevice::CopyError; ++e) {
    const QString text = DescribeSystemError(QFileDevice::FileError(e), QStringLiteral("Some error"));
    EXPECT_TRUE(ChineseBeforeTheBrackets(text)) << text.toStdString();
  }
  EXPECT_TRUE(DescribeSystemError(QFileDevice::NoError, QString()).isEmpty());
}

#ifndef Q_OS_WIN
TEST(SystemError, TheSerialPortsLockErrorSaysTheDeviceIsTaken) {
  EXPECT_EQ(DescribeSystemError(QSerialPort::PermissionError,
                                QStringLiteral("Permission error while locking the device")),
            QStringLiteral("设备被占用或没有访问权限（Permission error while locking the device）"));
  // With no system text there is nothing to put in brackets, so the Chinese stands alone.
  EXPECT_EQ(DescribeSystemError(QSerialPort::DeviceNotFoundError, QString()), QStringLiteral("设备不存在"));
}
#endif

TEST(SystemError, BrokenJsonSaysWhatAndWhere) {
  QJsonParseError error;
  // The object is never closed, so the parser itself supplies the error and the offset, and the
  // expectation does not depend on where Qt places it.
  QJsonDocument::fromJson(R"({"port": 80 )", &error);
  const QString text = DescribeSystemError(error);
  EXPECT_TRUE(text.startsWith(QStringLiteral("对象没有结束，缺少 }，在第 %1 个字节处（").arg(error.offset)))
      << text.toStdString();
  EXPECT_TRUE(text.contains(error.errorString())) << text.toStdString();
  // Here only the error code is set by hand, so that each kind of parse error is covered without a
  // broken document for each.
  for (int e = QJsonParseError::UnterminatedObject; e <= QJsonParseError::GarbageAtEnd; ++e) {
    QJsonParseError each;
    each.error = QJsonParseError::ParseError(e);
    EXPECT_TRUE(ChineseBeforeTheBrackets(DescribeSystemError(each))) << DescribeSystemError(each).toStdString();
  }
}

}  // namespace
}  // namespace pw
