/*
 * Settles which source a value, or the login password, comes from, and loads the profile that lies
 * at the bottom. ComposeValues first fixes the set of pages, then overlays the sources from
 * weakest to strongest. ComposeDealerPassword walks the same order from the strong end and stops
 * at the first one set.
 */
#include "programming/files/value_sources.h"

#include "programming/files/files.h"

namespace pw::programming {
namespace {

Profile Only(const Profile& profile, std::optional<Page> only) {
  if (!only) return profile;
  Profile out;
  // An absent page is inserted empty, so the chosen page is present in the result either way.
  out.pages.insert(*only, profile.pages.value(*only));
  return out;
}

}  // namespace

Profile ComposeValues(const Profile& profile, const Sources& sources, const Profile& row,
                      std::optional<Page> only) {
  Profile base = Only(profile, only);
  // Indexing creates a missing page. A page that only the row or the options bring thus exists
  // before the environment is filtered, and can receive its secret.
  for (Page page : Overlay(sources.explicitly.values, row).pages.keys())
    if (!only || page == *only) base.pages[page];
  // A secret in the environment fills in for the pages being written; it never
  // adds a page of its own.
  Profile env;
  for (auto it = sources.environment.values.pages.cbegin(); it != sources.environment.values.pages.cend(); ++it)
    if (base.has(it.key())) env.pages.insert(it.key(), it.value());
  return Only(Overlay(Overlay(Overlay(base, env), sources.explicitly.values), row), only);
}

// What counts is whether a source is set, not whether it has text: an empty password in the row
// still beats the others.
QString ComposeDealerPassword(const Sources& sources, const std::optional<QString>& row,
                              const Profile& profile, const QString& setting) {
  if (row) return *row;
  if (sources.explicitly.dealerPassword) return *sources.explicitly.dealerPassword;
  if (sources.environment.dealerPassword) return *sources.environment.dealerPassword;
  if (profile.dealerLogin) return *profile.dealerLogin;
  return setting;
}

std::variant<Profile, SourceError> LoadProfile(const QString& path) {
  QByteArray json;
  QString error;
  if (!LoadFile(path, QStringLiteral("配置文件"), &json, &error)) return SourceError{kExitFileError, error};
  auto parsed = ProfileFromJson(json);
  if (auto* message = std::get_if<QString>(&parsed))
    return SourceError{kExitRefused, QStringLiteral("配置文件 %1：%2").arg(path, *message)};
  return std::get<Profile>(parsed);
}

}  // namespace pw::programming
