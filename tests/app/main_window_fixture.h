#pragma once
// A main window alone: on a virtual link to the simulated radio, with messages
// recorded, ports from a fake source and settings in a temporary file.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "app/app_windows.h"
#include "app/tform1.h"
#include "qt_print.h"
#include "fake_port_source.h"
#include "sim/radio.h"
#include "support/virtual_link.h"
#include "support/recording_sink.h"

namespace pw::test {

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : link(radio) { ports.names = {"COM3", "COM4"}; }

  void SetUp() override { Build(); }

  // (Re)builds the window, e.g. after changing the ports or the settings.
  void Build() {
    form.reset();
    form = std::make_unique<TForm1>(&link, &sink, &ports, settings);
  }

  // Keyboard focus needs a shown, active window.
  void Activate() {
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  template <typename T = QLineEdit>
  T* w(const char* name) const {
    T* found = form->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QLineEdit* field(const char* name) const { return w<QLineEdit>(name); }
  QWidget* focused() const { return QApplication::focusWidget(); }

  // Presses and releases a key as a keyboard does: both go to whichever widget
  // has the focus at that moment, so a release may land in the next field.
  static void Key(Qt::Key key, const QString& text = {}) {
    QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), key, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), key, text, Qt::NoModifier);
  }
  static void Type(const QString& keys) {
    for (QChar c : keys) {
      if (c == u'\r') Key(Qt::Key_Return, QStringLiteral("\r"));
      else if (c == u'\b') Key(Qt::Key_Backspace, QStringLiteral("\b"));
      else if (c.unicode() < 128 && c.isLetterOrNumber())
        Key(Qt::Key(c.toUpper().unicode()), QString(c));
      else if (c == u'.') Key(Qt::Key_Period, QStringLiteral("."));
      else if (c == u'-') Key(Qt::Key_Minus, QStringLiteral("-"));
      else Key(Qt::Key_unknown, QString(c));
    }
  }
  // What the program's windows are built from: this fixture's link, messages,
  // ports, settings and directory; no record.
  AppServices Services() {
    AppServices services;
    services.link = &link;
    services.messages = &sink;
    services.ports = &ports;
    services.settings = &settings;
    services.programDir = dir.path();
    return services;
  }

  // Focus as Tab gives it: the whole text selected.
  void FocusByTab(QLineEdit* edit) { edit->setFocus(Qt::TabFocusReason); }

  QTemporaryDir dir;
  QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
  sim::Radio radio;
  sim::VirtualLink link;
  RecordingSink sink;
  FakePortSource ports;
  std::unique_ptr<TForm1> form;
};

}  // namespace pw::test
