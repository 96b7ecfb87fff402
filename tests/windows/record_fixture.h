#pragma once
// A real SQLite record in a temporary folder, and the windows' keeper of it,
// with a fixed device for every port so that no test reads the machine's.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "record/record.h"
#include "support/recording_sink.h"
#include "windows/window_record.h"

namespace pw::test {

inline const record::Device kAdapter{"1a86", "7523", "A50285BI", "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0"};

struct TempRecord {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("data/pocwriter/history.sqlite"));

  record::LocationChoice choice() const {
    record::LocationChoice c;
    c.source = record::LocationChoice::Source::Setting;
    c.location = record::SqliteLocation(path);
    return c;
  }

  std::unique_ptr<WindowRecord> keeper(MessageSink& notices, bool backupBeforeWrite = false) const {
    WindowRecord::Options o;
    o.backupBeforeWrite = backupBeforeWrite;
    o.station = QStringLiteral("工位1");
    o.osUser = QStringLiteral("dealer");
    auto r = std::make_unique<WindowRecord>(o, OpenerFor(choice()), notices);
    r->setDeviceOf([](const QString&) { return kAdapter; });
    return r;
  }

  // Everything recorded, newest first, passwords included.
  QList<record::Entry> entries() const {
    if (!QFile::exists(path)) return {};
    auto opened = record::OpenStore(record::SqliteLocation(path));
    if (auto* e = std::get_if<record::StoreError>(&opened)) {
      ADD_FAILURE() << e->message.toStdString();
      return {};
    }
    record::Query all;
    all.withPasswords = true;
    auto found = std::get<std::unique_ptr<record::Store>>(opened)->find(all);
    if (auto* e = std::get_if<record::StoreError>(&found)) {
      ADD_FAILURE() << e->message.toStdString();
      return {};
    }
    return std::get<QList<record::Entry>>(found);
  }

  // Appends an entry as another station would have.
  void add(record::Entry e) const {
    auto opened = record::OpenStore(record::SqliteLocation(path));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<record::Store>>(opened));
    ASSERT_FALSE(std::get<std::unique_ptr<record::Store>>(opened)->append(e));
  }
};

// A record that cannot be made: its folder would have to be made inside a file.
struct UnwritableRecord {
  QTemporaryDir dir;
  QString path;
  UnwritableRecord() {
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
    path = dir.filePath(QStringLiteral("not-a-folder/history.sqlite"));
  }
  std::unique_ptr<WindowRecord> keeper(MessageSink& notices) const {
    record::LocationChoice c;
    c.location = record::SqliteLocation(path);
    return std::make_unique<WindowRecord>(WindowRecord::Options{}, OpenerFor(c), notices);
  }
};

inline bool AnyValueHolds(const record::Values& values, const QString& text) {
  for (const QString& v : values)
    if (v.contains(text)) return true;
  return false;
}

}  // namespace pw::test
