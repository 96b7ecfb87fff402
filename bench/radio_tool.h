#pragma once
// What the benchmarks over a real pseudo-terminal share: the simulated radio
// tool started as a process, and the main settings they write to it.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "pages/main/main_exchange.h"

namespace pw::bench {

// Starts the tool and returns the pseudo-terminal it serves; nullopt (said on
// standard error, naming `bench`) when it cannot start or names no device.
inline std::optional<QString> StartRadioTool(QProcess& radio, const char* bench, const QStringList& args = {}) {
  radio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  radio.start(QStringLiteral(POCWRITER_RADIO_SIM), args);
  if (!radio.waitForStarted(10000)) {
    std::fprintf(stderr, "%s: cannot start %s\n", bench, POCWRITER_RADIO_SIM);
    return std::nullopt;
  }
  while (!radio.canReadLine())
    if (!radio.waitForReadyRead(10000)) {
      std::fprintf(stderr, "%s: the radio printed no device path\n", bench);
      return std::nullopt;
    }
  return QString::fromLocal8Bit(radio.readLine()).trimmed();
}

// A main page as a dealer writes it, to the tool's factory dealer password.
inline mainpage::MainValues BenchMainValues() {
  mainpage::MainValues values;
  values.ip = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("1"), QStringLiteral("10")};
  values.account = QStringLiteral("bench01");
  values.password = QStringLiteral("pw1234");
  values.dealerPassword = QStringLiteral("708219");
  return values;
}

// Hooks that give the exchange `values` and show nothing.
inline mainpage::MainPageHooks BenchMainHooks(const mainpage::MainValues& values) {
  mainpage::MainPageHooks hooks;
  hooks.values = [&values] { return values; };
  hooks.show = [](const mainpage::MainDisplay&) {};
  return hooks;
}

}  // namespace pw::bench
