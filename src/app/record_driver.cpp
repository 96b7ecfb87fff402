#include "app/record_driver.h"

#include <QSettings>

#include "record/location_choice.h"

#ifdef POCWRITER_RECORD_SQL
#include <QSqlDatabase>
#endif

namespace pw::app {

void LoadRecordDriver(const QSettings& settings) {
#ifdef POCWRITER_RECORD_SQL
  const record::LocationChoice choice =
      record::ChooseLocation(record::SourcesFrom(settings), record::RecordPurpose::Keep);
  if (choice.turnedOff || !choice.location) return;
  const bool sqlite = choice.location->engine == record::Location::Engine::SQLite;
  const QString connection = QStringLiteral("pocwriter-driver-load");
  // Qt keeps a driver's plugin loaded once it has made one; the connection
  // itself, never opened, goes again at once.
  {
    const QSqlDatabase db =
        QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), connection);
  }
  QSqlDatabase::removeDatabase(connection);
#else
  (void)settings;
#endif
}

}  // namespace pw::app
