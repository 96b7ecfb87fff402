// The serial device on the Win32 serial API. QtSerialPort is not available for
// our Windows build. An overlapped handle with one read always pending and
// overlapped writes, their completions brought to the owning thread's event
// loop by QWinEventNotifier, so that the loop never blocks.
//
// No WaitCommEvent: Wine (8.0) serves each pending one with a thread of its
// own that ends without leaving the loader's list of threads, and the next
// DLL loaded with thread-local storage (a Qt plugin, the record's SQL driver)
// walks into the freed thread and crashes or spins. A read that waits for its
// first byte needs no such thread, on Windows nor under Wine.
#include <QtGlobal>
#ifdef Q_OS_WIN

#include <windows.h>

#include <QWinEventNotifier>

#include "link/link.h"
#include "link/open_failure.h"
#include "link/serial_device_win.h"

namespace pw {

OpenFailure ClassifyWin32OpenError(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_DEV_NOT_EXIST:
      return OpenFailure::Missing;
    // A COM port is opened for exclusive use: Windows answers a second opener
    // with "access denied", whoever it is.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
      return OpenFailure::InUse;
    case ERROR_PRIVILEGE_NOT_HELD:
      return OpenFailure::PermissionDenied;
    // Opened, but the serial settings were refused: not a serial port.
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_HANDLE:
    case ERROR_BAD_COMMAND:
      return OpenFailure::NotSerialPort;
    default:
      return OpenFailure::Other;
  }
}

QString DescribeWin32Error(unsigned long error) {
  QString chinese;
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DEV_NOT_EXIST: chinese = QStringLiteral("设备不存在"); break;
    case ERROR_ACCESS_DENIED: chinese = QStringLiteral("设备被占用或没有访问权限"); break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY: chinese = QStringLiteral("设备正被其他程序使用"); break;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_BAD_COMMAND: chinese = QStringLiteral("设备不支持该操作，不是串口"); break;
    case ERROR_GEN_FAILURE:
    case ERROR_DEVICE_REMOVED:
    case ERROR_OPERATION_ABORTED: chinese = QStringLiteral("设备已断开或不可用"); break;
    default: chinese = QStringLiteral("系统错误 %1").arg(error); break;
  }
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const QString original = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
  if (text) LocalFree(text);
  if (original.isEmpty() || original == chinese) return chinese;
  return QStringLiteral("%1（%2）").arg(chinese, original);
}

QString Win32DevicePath(const QString& name) {
  static const QString kPrefix = QStringLiteral("\\\\.\\");
  return name.startsWith(kPrefix) ? name : kPrefix + name;
}

namespace {

// A read ends once the line has been quiet this long after a byte. Comm's
// chunks wait for 100 ms of silence on top of it; quick timing sees the
// bytes at most this much later than they came.
constexpr DWORD kReadIntervalMs = 10;
constexpr qsizetype kReadSize = 2048;

// One overlapped operation: its OVERLAPPED, its manual-reset event (what the
// operations want) and the notifier that brings its completion to the event loop.
struct Pending {
  OVERLAPPED overlapped{};
  QWinEventNotifier notifier;
  bool busy = false;

  Pending() {
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    notifier.setHandle(overlapped.hEvent);
  }
  ~Pending() {
    notifier.setEnabled(false);
    CloseHandle(overlapped.hEvent);
  }
  // Woken with nothing in progress: nothing to take.
  void idle() { ResetEvent(overlapped.hEvent); }
  // Call before starting the operation.
  void start() {
    ResetEvent(overlapped.hEvent);
    busy = true;
  }
  enum class Result { Done, Running, Failed };
  // Takes the result of a completed operation. Running: the wake was left
  // over from the operation before (its notifier's activation delivered after
  // a close and a new open of the port), the one under way goes on and
  // nothing is taken; the device is still there.
  Result finish(HANDLE handle, DWORD* bytes, DWORD* error) {
    *bytes = 0;
    *error = ERROR_SUCCESS;
    const BOOL done = GetOverlappedResult(handle, &overlapped, bytes, FALSE);
    if (!done) *error = GetLastError();
    if (!done && *error == ERROR_IO_INCOMPLETE) return Result::Running;
    ResetEvent(overlapped.hEvent);
    busy = false;
    return done ? Result::Done : Result::Failed;
  }
  // After CancelIoEx: the operation must end before its OVERLAPPED and buffer go.
  void wait(HANDLE handle) {
    if (!busy) return;
    DWORD ignored = 0;
    GetOverlappedResult(handle, &overlapped, &ignored, TRUE);
    ResetEvent(overlapped.hEvent);
    busy = false;
  }
};

// The operation completed at once or is under way; anything else means the
// device is no longer there to talk to.
bool Started(BOOL result) { return result || GetLastError() == ERROR_IO_PENDING; }

// Wine ends a pending read at its interval timer whether or not a byte came,
// and one that got none reports the timeout: the line is quiet, not gone.
bool QuietRead(DWORD error) { return error == ERROR_TIMEOUT || error == WAIT_TIMEOUT; }

class WinSerialDevice : public SerialDevice {
 public:
  explicit WinSerialDevice(QObject* parent) : SerialDevice(parent) {
    for (Pending* p : {&read_, &write_}) p->notifier.setParent(this);  // moves with the device
    connect(&read_.notifier, &QWinEventNotifier::activated, this, [this] { readDone(); });
    connect(&write_.notifier, &QWinEventNotifier::activated, this, [this] { writeDone(); });
  }
  ~WinSerialDevice() override { close(); }

  void open(const QString& name) override {
    const std::wstring path = Win32DevicePath(name).toStdWString();
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) fail(name, GetLastError());
    if (!configure(handle)) {
      const DWORD error = GetLastError();
      CloseHandle(handle);
      fail(name, error);
    }
    handle_ = handle;
    for (Pending* p : {&read_, &write_}) p->notifier.setEnabled(true);
    startRead();
  }

  bool isOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }

  bool write(const QByteArray& bytes) override {
    if (!isOpen()) return false;
    unsent_ += bytes;
    if (!write_.busy) startWrite();
    return true;
  }

  QByteArray readAll() override {
    QByteArray all;
    all.swap(received_);
    return all;
  }

  void close() override {
    if (!isOpen()) return;
    for (Pending* p : {&read_, &write_}) p->notifier.setEnabled(false);
    // Unsent bytes are dropped, as QSerialPort drops its write buffer.
    PurgeComm(handle_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    CancelIoEx(handle_, nullptr);
    for (Pending* p : {&read_, &write_}) p->wait(handle_);
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    unsent_.clear();
    sending_.clear();
    received_.clear();
  }

 private:
  [[noreturn]] static void fail(const QString& name, DWORD error) {
    const OpenFailure cause = ClassifyWin32OpenError(error);
    throw LinkError(cause, DescribeOpenFailure(cause, name, DescribeWin32Error(error)));
  }

  // 57600 8N1, no flow control, DTR and RTS raised; a read waits as long as
  // it takes for its first byte (no total timeout) and ends at the interval.
  static bool configure(HANDLE handle) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle, &dcb)) return false;
    dcb.BaudRate = 57600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    if (!SetCommState(handle, &dcb)) return false;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = kReadIntervalMs;
    if (!SetCommTimeouts(handle, &timeouts)) return false;
    return PurgeComm(handle, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  }

  void startRead() {
    incoming_.resize(kReadSize);
    read_.start();
    if (!Started(ReadFile(handle_, incoming_.data(), DWORD(incoming_.size()), nullptr, &read_.overlapped))) {
      read_.busy = false;
      return lost();
    }
  }

  void readDone() {
    if (!isOpen()) return;
    if (!read_.busy) return read_.idle();
    DWORD bytes = 0;
    DWORD error = ERROR_SUCCESS;
    const Pending::Result result = read_.finish(handle_, &bytes, &error);
    if (result == Pending::Result::Running) return;
    if (result == Pending::Result::Failed && !QuietRead(error)) return lost();
    received_ += incoming_.left(qsizetype(bytes));
    // The next read starts before the receivers run: one may wait in an event
    // loop of its own, and bytes must keep coming meanwhile.
    startRead();
    if (bytes > 0 && isOpen()) emit readyRead();
  }

  void startWrite() {
    if (unsent_.isEmpty()) return;
    sending_.swap(unsent_);
    unsent_.clear();
    write_.start();
    if (!Started(WriteFile(handle_, sending_.constData(), DWORD(sending_.size()), nullptr, &write_.overlapped))) {
      write_.busy = false;
      return lost();
    }
  }

  void writeDone() {
    if (!isOpen()) return;
    if (!write_.busy) return write_.idle();
    DWORD bytes = 0;
    DWORD error = ERROR_SUCCESS;
    const Pending::Result result = write_.finish(handle_, &bytes, &error);
    if (result == Pending::Result::Running) return;
    if (result == Pending::Result::Failed) return lost();
    // What the driver did not take goes first in the next write.
    unsent_.prepend(sending_.mid(qsizetype(bytes)));
    sending_.clear();
    startWrite();
  }

  // An operation on the handle failed: the adapter was pulled or the driver
  // gave up. Comm takes what arrived and closes.
  void lost() {
    if (isOpen()) emit gone();
  }

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  Pending read_, write_;
  QByteArray incoming_, received_, unsent_, sending_;
};

}  // namespace

SerialDevice* CreateSerialDevice(QObject* parent) { return new WinSerialDevice(parent); }

}  // namespace pw

#endif  // Q_OS_WIN
