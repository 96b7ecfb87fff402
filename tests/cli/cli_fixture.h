#pragma once
// Runs pocwriter-cli in-process against simulated radios on virtual time.

#include <gtest/gtest.h>

#include <QMap>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>

#include "cli/cli.h"
#include "cli/programming_names.h"
#include "link/stop_request.h"
#include "programming/exit_codes.h"
#include "programming/files/profile.h"
#include "sim/radio.h"
#include "support/virtual_link.h"

namespace pw::cli::test {

class FakeIo : public Io {
 public:
  void out(const QString& text) override { stdoutText += text; }
  void err(const QString& text) override { stderrText += text; }
  bool errIsTerminal() override { return terminal; }
  int terminalColumns() override { return 0; }
  std::optional<QString> askSecret(const QString& prompt) override {
    prompts.append(prompt);
    if (secrets.empty()) return std::nullopt;
    QString s = secrets.front();
    secrets.pop_front();
    return s;
  }
  std::optional<QString> readLine(const QString& prompt) override {
    prompts.append(prompt);
    if (whileAsked) whileAsked();
    if (lines.empty()) return std::nullopt;
    QString s = lines.front();
    lines.pop_front();
    return s;
  }
  QString environment(const QString& name) override { return env.value(name); }
  QString defaultDealerPassword() override { return setting; }
  QStringList systemPorts() override { return ports; }
  host::SystemPaths systemPaths() override { return paths; }
  QString settingsFile() override { return settings; }
  QList<host::PnpDevice> pnpDevices() override { return devices; }
  bool restrictOutputToOwner(QString*) override {
    ++restrictCalls;
    return true;
  }
  QString outputError() override { return lostOutput; }
  QString recordSetting(const QString& key) override { return recordSettings.value(key); }
  QString defaultRecordPath() override { return recordPath; }

  QString stdoutText, stderrText;
  bool terminal = false;
  std::deque<QString> secrets, lines;
  std::function<void()> whileAsked;  // runs while a line is asked for (a signal arriving then)
  QStringList prompts;
  QMap<QString, QString> env;
  QString setting;
  QStringList ports;
  // An empty system unless a test lays out a fake tree.
  host::SystemPaths paths = host::SystemPaths::Under(QStringLiteral("/nonexistent-pocwriter-system"));
  QString settings;  // the settings file's path
  QList<host::PnpDevice> devices;  // Device Manager's list (Windows)
  int restrictCalls = 0;
  QString lostOutput;  // standard output as a full disk leaves it
  QMap<QString, QString> recordSettings;  // history/...
  QString recordPath;  // the record's file; empty: none is kept
};

// One simulated radio per port name; each port's link is made on the thread
// that asks for it, as the real program does.
class Radios {
 public:
  sim::Radio& operator[](const QString& port) {
    QMutexLocker lock(&mutex_);
    auto& r = radios_[port];
    if (!r) r = std::make_unique<sim::Radio>();
    return *r;
  }
  // The radio on `from` taken to the cable `to` (between runs); `from` gets a fresh one.
  void move(const QString& from, const QString& to) {
    QMutexLocker lock(&mutex_);
    radios_[to] = std::move(radios_[from]);
    radios_[from] = std::make_unique<sim::Radio>();
  }
  // Ports whose open fails with this reason (as in use), and the holder their lock file names.
  QMap<QString, QString> openErrors;
  QMap<QString, LockHolder> openHolders;
  // Called on the port's thread after each frame, with how many the port has had.
  std::function<void(const QString& port, int count)> afterSent;

  LinkFactory factory() {
    return [this](const QString& port) -> std::unique_ptr<Link> {
      auto link = std::make_unique<sim::VirtualLink>((*this)[port]);
      if (openErrors.contains(port)) {
        std::optional<LockHolder> holder;
        if (openHolders.contains(port)) holder = openHolders.value(port);
        link->setOpenError(openErrors.value(port), OpenFailure::InUse, holder);
      }
      QObject::connect(link.get(), &Link::sent, link.get(), [this, port](const QByteArray& bytes) {
        int count = 0;
        {
          QMutexLocker lock(&mutex_);
          sent_[port].append(bytes);
          count = int(sent_[port].size());
        }
        if (afterSent) afterSent(port, count);
      });
      return link;
    };
  }
  // Every frame sent to the port so far.
  QList<QByteArray> writes(const QString& port) {
    QMutexLocker lock(&mutex_);
    return sent_.value(port);
  }

 private:
  QMutex mutex_;
  std::map<QString, std::unique_ptr<sim::Radio>> radios_;
  QMap<QString, QList<QByteArray>> sent_;
};

// A fresh program: its Io, its radios and a scratch folder. The setting
// holds the simulated radio's factory dealer password, as a new install does.
class Cli {
 public:
  // A stop requested by one program's test is never seen by the next one.
  Cli() {
    io.setting = sim::Radio().dealerPassword();
    stop::Clear();
  }
  ~Cli() { stop::Clear(); }

  int Exec(const QStringList& args) {
    io.stdoutText.clear();
    io.stderrText.clear();
    return RunCli(args, io, radios.factory());
  }
  // A file in a scratch folder, with the content given.
  QString File(const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  FakeIo io;
  Radios radios;
  QTemporaryDir dir;
};

class CliTest : public ::testing::Test, public Cli {};

}  // namespace pw::cli::test
