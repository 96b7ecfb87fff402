#pragma once
// What Qt would have printed on standard error while one of these lives:
// a record that fails must say so through its errors, not through warnings
// of Qt's own (a connection "still in use", a statement Qt could not free).

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace pw::record::test {

class QtMessages {
 public:
  QtMessages() { previous_ = qInstallMessageHandler(&Take); }
  ~QtMessages() {
    qInstallMessageHandler(previous_);
    QMutexLocker lock(&Mutex());
    Taken().clear();
  }
  QStringList taken() const {
    QMutexLocker lock(&Mutex());
    return Taken();
  }
  std::string text() const { return taken().join(QLatin1Char('\n')).toStdString(); }

 private:
  static void Take(QtMsgType, const QMessageLogContext& context, const QString& message) {
    QMutexLocker lock(&Mutex());
    Taken() << QStringLiteral("%1: %2").arg(QLatin1String(context.category ? context.category : ""), message);
  }
  static QMutex& Mutex() {
    static QMutex mutex;
    return mutex;
  }
  static QStringList& Taken() {
    static QStringList taken;
    return taken;
  }
  QtMessageHandler previous_ = nullptr;
};

}  // namespace pw::record::test
