/*
 * Puts failures reported by errno, Qt files, Qt serial ports and the JSON parser into Chinese.
 * Each DescribeSystemError overload picks a phrase by its code and hands it to WithOriginal, which
 * adds the source's own words in full-width brackets. The Qt overloads give an empty text for
 * their NoError, while the errno one has no such case and words whatever number it gets. Nothing
 * is kept between calls.
 */
#include "link/system_error.h"

#include <cerrno>
#include <cstring>

namespace pw {
namespace {

// Both texts go in through one arg() call, which fills the markers in a single pass. With two
// chained calls a "%2" inside the first text would be taken for a marker and filled with the
// second.
QString WithOriginal(const QString& chinese, const QString& original) {
  // An empty original would leave empty brackets, and one equal to the Chinese would say the same
  // thing twice.
  if (original.isEmpty() || original == chinese) return chinese;
  return QStringLiteral("%1（%2）").arg(chinese, original);
}

QString ErrnoChinese(int e) {
  switch (e) {
    case ENOENT: return QStringLiteral("文件或目录不存在");
    case EACCES: return QStringLiteral("没有访问权限");
    case EPERM: return QStringLiteral("不允许的操作");
    case EBUSY: return QStringLiteral("设备正忙");
    case ENOTTY: return QStringLiteral("设备不支持该操作，不是串口或终端");
    case EIO: return QStringLiteral("输入输出错误");
    case ENODEV: return QStringLiteral("没有这个设备");
    case ENXIO: return QStringLiteral("设备不存在或未连接");
    case EISDIR: return QStringLiteral("这是一个目录");
    case ENOTDIR: return QStringLiteral("路径中有一部分不是目录");
    case ENOSPC: return QStringLiteral("磁盘空间不足");
    case EROFS: return QStringLiteral("文件系统只读");
    case EEXIST: return QStringLiteral("文件已存在");
    case EAGAIN: return QStringLiteral("资源暂时不可用，请稍后再试");
    case EINTR: return QStringLiteral("操作被中断");
    // One text for two limits: EMFILE is the process's own, ENFILE the whole system's.
    case EMFILE:
    case ENFILE: return QStringLiteral("打开的文件过多");
    case ENAMETOOLONG: return QStringLiteral("文件名过长");
    case ELOOP: return QStringLiteral("符号链接层次过多");
    case EINVAL: return QStringLiteral("参数无效");
    case ENOMEM: return QStringLiteral("内存不足");
    case ETIMEDOUT: return QStringLiteral("操作超时");
#ifdef EDQUOT
    // Not one of the error macros standard C++ promises, so the case exists only where the
    // platform defines it.
    case EDQUOT: return QStringLiteral("超出磁盘配额");
#endif
    case ETXTBSY: return QStringLiteral("文件正被使用");
    case EFBIG: return QStringLiteral("文件过大");
    case EPIPE: return QStringLiteral("连接已断开");
    // A code without a case keeps its number, so 9999 reads "系统错误 9999" ahead of the system's
    // words.
    default: return QStringLiteral("系统错误 %1").arg(e);
  }
}

}  // namespace

// Takes the value instead of reading errno, so the caller must save errno before another call can
// change it. strerror() may reuse its buffer; fromLocal8Bit() copies the text at once, decoding it
// from the locale's encoding.
QString DescribeSystemError(int errnoValue) {
  return WithOriginal(ErrnoChinese(errnoValue), QString::fromLocal8Bit(std::strerror(errnoValue)));
}

QString DescribeSystemError(QFileDevice::FileError error, const QString& original) {
  QString chinese;
  switch (error) {
    case QFileDevice::NoError: return QString();
    case QFileDevice::ReadError: chinese = QStringLiteral("读取文件出错"); break;
    case QFileDevice::WriteError: chinese = QStringLiteral("写入文件出错"); break;
    case QFileDevice::FatalError: chinese = QStringLiteral("严重错误"); break;
    case QFileDevice::ResourceError: chinese = QStringLiteral("系统资源不足，例如磁盘已满"); break;
    case QFileDevice::OpenError: chinese = QStringLiteral("无法打开文件"); break;
    case QFileDevice::AbortError: chinese = QStringLiteral("操作被中止"); break;
    case QFileDevice::TimeOutError: chinese = QStringLiteral("操作超时"); break;
    case QFileDevice::RemoveError: chinese = QStringLiteral("无法删除文件"); break;
    case QFileDevice::RenameError: chinese = QStringLiteral("无法重命名文件"); break;
    case QFileDevice::PositionError: chinese = QStringLiteral("无法定位文件中的位置"); break;
    case QFileDevice::ResizeError: chinese = QStringLiteral("无法改变文件大小"); break;
    case QFileDevice::PermissionsError: chinese = QStringLiteral("无法更改文件权限"); break;
    case QFileDevice::CopyError: chinese = QStringLiteral("无法复制文件"); break;
    case QFileDevice::UnspecifiedError: chinese = QStringLiteral("未知的文件错误"); break;
  }
  return WithOriginal(chinese, original);
}

#ifndef Q_OS_WIN
QString DescribeSystemError(QSerialPort::SerialPortError error, const QString& original) {
  QString chinese;
  switch (error) {
    case QSerialPort::NoError: return QString();
    case QSerialPort::DeviceNotFoundError: chinese = QStringLiteral("设备不存在"); break;
    // Lock files, exclusive use and the device's rights all end here.
    case QSerialPort::PermissionError: chinese = QStringLiteral("设备被占用或没有访问权限"); break;
    // Unlike the file error of the same name, this one means open() was called on a port object
    // that is already open.
    case QSerialPort::OpenError: chinese = QStringLiteral("设备已经打开"); break;
    case QSerialPort::NotOpenError: chinese = QStringLiteral("设备没有打开"); break;
    case QSerialPort::WriteError: chinese = QStringLiteral("发送数据出错"); break;
    case QSerialPort::ReadError: chinese = QStringLiteral("接收数据出错"); break;
    // Here the device went away while in use, such as an unplugged USB adapter; for files the same
    // name means resources ran out.
    case QSerialPort::ResourceError: chinese = QStringLiteral("设备已断开或不可用"); break;
    case QSerialPort::UnsupportedOperationError: chinese = QStringLiteral("设备不支持该操作，不是串口"); break;
    case QSerialPort::TimeoutError: chinese = QStringLiteral("操作超时"); break;
    case QSerialPort::UnknownError: chinese = QStringLiteral("未知的串口错误"); break;
  }
  return WithOriginal(chinese, original);
}
#endif  // !Q_OS_WIN

// The offset counts bytes of the UTF-8 input, not characters: a common Chinese character ahead of
// the error adds three.
QString DescribeSystemError(const QJsonParseError& error) {
  QString chinese;
  switch (error.error) {
    case QJsonParseError::NoError: return QString();
    case QJsonParseError::UnterminatedObject: chinese = QStringLiteral("对象没有结束，缺少 }"); break;
    case QJsonParseError::MissingNameSeparator: chinese = QStringLiteral("名称后缺少冒号"); break;
    case QJsonParseError::UnterminatedArray: chinese = QStringLiteral("数组没有结束，缺少 ]"); break;
    case QJsonParseError::MissingValueSeparator: chinese = QStringLiteral("值之间缺少逗号"); break;
    case QJsonParseError::IllegalValue: chinese = QStringLiteral("无效的值"); break;
    case QJsonParseError::TerminationByNumber: chinese = QStringLiteral("数字后文本意外结束"); break;
    case QJsonParseError::IllegalNumber: chinese = QStringLiteral("无效的数字"); break;
    case QJsonParseError::IllegalEscapeSequence: chinese = QStringLiteral("无效的转义序列"); break;
    case QJsonParseError::IllegalUTF8String: chinese = QStringLiteral("无效的 UTF-8 文本"); break;
    case QJsonParseError::UnterminatedString: chinese = QStringLiteral("字符串没有结束，缺少 \""); break;
    case QJsonParseError::MissingObject: chinese = QStringLiteral("应为对象"); break;
    case QJsonParseError::DeepNesting: chinese = QStringLiteral("嵌套层次过深"); break;
    case QJsonParseError::DocumentTooLarge: chinese = QStringLiteral("文档过大"); break;
    case QJsonParseError::GarbageAtEnd: chinese = QStringLiteral("结尾有多余的内容"); break;
  }
  // The position joins the Chinese part because errorString() gives none. Chaining works here: no
  // phrase above contains a percent marker, so the second arg() can only fill %2.
  return WithOriginal(QStringLiteral("%1，在第 %2 个字节处").arg(chinese).arg(error.offset),
                      error.errorString());
}

}  // namespace pw
