// usbvm_window_probe: pocwriter as the program starts it (its main window, port
// source, link, record), for scripts/test-usbvm.sh, which runs it on a real
// USB serial driver. It prints the port list each time the list changes:
//   ports: /dev/ttyS0 /dev/ttyUSB0
// and takes one command a line on standard input:
//   select PORT        choose PORT in "通讯端口"
//   set NAME TEXT      the text of the main window's field NAME (t5, t6, Edit1, ...)
//   press NAME         click the button NAME (Button1 "写入", Button2 "读取")
//   quit
// Each message box is printed ("message: TEXT", its lines joined by " / ")
// and closed; each command ends with "done: COMMAND" or "error: COMMAND: WHY".
// A press begins with "pressing: NAME"; a change of the list while it runs
// is followed by "changed: N ms into the press".
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

#include "app/start.h"

namespace {

void Say(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

QString Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items.join(QLatin1Char(' '));
}

class Probe : public QObject {
 public:
  explicit Probe(QWidget* window) : window_(window), box_(window->findChild<QComboBox*>(QStringLiteral("ComboBox1"))) {
    // The list is looked at, not hooked into: the window under test stays as
    // the program builds it. A look costs microseconds beside the waits.
    auto* look = new QTimer(this);
    connect(look, &QTimer::timeout, this, &Probe::lookAround);
    look->start(20);
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(input, &QSocketNotifier::activated, this, [this, input] {
      char chunk[512];
      const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
      if (n <= 0) {
        input->setEnabled(false);
        QApplication::quit();
        return;
      }
      pending_.append(chunk, int(n));
      for (int end; (end = pending_.indexOf('\n')) >= 0; pending_.remove(0, end + 1)) {
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        // Run from the event loop, not inside this handler: a press runs a
        // whole exchange, which processes events (this notifier's too).
        if (!line.isEmpty()) QTimer::singleShot(0, this, [this, line] { run(line); });
      }
    });
  }

 private:
  void lookAround() {
    if (box_) {
      const QString now = Items(box_);
      if (now != listed_ || !saidOnce_) {
        listed_ = now;
        saidOnce_ = true;
        Say(QStringLiteral("ports: ") + now);
        if (pressing_.isValid()) Say(QStringLiteral("changed: %1 ms into the press").arg(pressing_.elapsed()));
      }
    }
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      Say(QStringLiteral("message: ") + box->text().replace(QLatin1Char('\n'), QStringLiteral(" / ")));
      box->accept();
    }
  }

  void run(const QString& line) {
    const QString command = line.section(QLatin1Char(' '), 0, 0);
    const QString name = line.section(QLatin1Char(' '), 1, 1);
    const QString rest = line.section(QLatin1Char(' '), 2);
    if (command == QLatin1String("quit")) {
      Say(QStringLiteral("done: quit"));
      QApplication::quit();
      return;
    }
    if (command == QLatin1String("select")) {
      const int index = box_ ? box_->findText(name) : -1;
      if (index < 0) return Say(QStringLiteral("error: %1: %2 is not listed").arg(line, name));
      box_->setCurrentIndex(index);
    } else if (command == QLatin1String("set")) {
      auto* field = window_->findChild<QLineEdit*>(name);
      if (!field) return Say(QStringLiteral("error: %1: no field %2").arg(line, name));
      field->setText(rest);
    } else if (command == QLatin1String("press")) {
      auto* button = window_->findChild<QPushButton*>(name);
      if (!button || !button->isEnabled()) return Say(QStringLiteral("error: %1: %2 cannot be pressed").arg(line, name));
      Say(QStringLiteral("pressing: ") + name);
      pressing_.start();
      button->click();
      pressing_.invalidate();
    } else {
      return Say(QStringLiteral("error: %1: unknown command").arg(line));
    }
    Say(QStringLiteral("done: ") + line);
  }

  QWidget* window_;
  QComboBox* box_;
  QByteArray pending_;
  QString listed_;
  bool saidOnce_ = false;
  QElapsedTimer pressing_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  std::unique_ptr<Probe> probe;
  return pw::app::RunPocwriter(app, [&probe](QWidget* window) { probe = std::make_unique<Probe>(window); });
}
