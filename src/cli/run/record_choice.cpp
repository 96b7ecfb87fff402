#include "cli/run/record_choice.h"

#include "record/os_user.h"
#include "record/seal.h"

namespace pw::cli {

record::LocationSources RecordSources(const CommandLine& cl, Io& io) {
  record::LocationSources sources;
  sources.commandLine = cl.historyUrl;
  sources.environment = io.environment(QLatin1String(record::kUrlEnvironment));
  sources.setting = io.recordSetting(QLatin1String(record::kUrlSetting));
  sources.enabled = io.recordSetting(QLatin1String(record::kEnabledSetting));
  sources.defaultPath = io.defaultRecordPath();
  return sources;
}

std::variant<std::unique_ptr<RecordKeeper>, RecordRefusal> ChooseRecord(const CommandLine& cl, Io& io,
                                                                       RecordKeeper::Purpose purpose) {
  RecordPlace place;
  place.sources = RecordSources(cl, io);
  place.timeout = io.recordSetting(QLatin1String(record::kTimeoutSetting));
  place.station = io.recordSetting(QLatin1String(record::kStationSetting));
  place.keyFile = record::ChooseKeyFile(io.environment(QLatin1String(record::kKeyFileEnvironment)),
                                        io.recordSetting(QLatin1String(record::kKeyFileSetting)), io.defaultKeyFile());
  place.osUser = io.environment(QStringLiteral("USER"));
  if (place.osUser.isEmpty()) place.osUser = io.environment(QStringLiteral("USERNAME"));
  if (place.osUser.isEmpty()) place.osUser = record::OsUserName();
  return RecordKeeper::Choose(place, purpose);
}

int FinishRecord(const RecordKeeper& keeper, Io& io, int code) {
  QString note;
  code = keeper.finish(code, &note);
  if (!note.isEmpty()) io.err(note);
  return code;
}

}  // namespace pw::cli
