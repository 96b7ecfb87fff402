#pragma once
// A page's exchanges on a map of values, built from the window's own: the map
// becomes the window's values (asked afresh each time, as the window's are),
// and what a read shows becomes a map again.

#include <QList>
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

#include "pages/common/page_exchanges.h"
#include "pages/common/region_read.h"

namespace pw {

// Whether a page's hooks can carry ExchangeTarget::giveUpOnSilence.
template <typename Hooks, typename = void>
struct GivesUpOnSilence : std::false_type {};
template <typename Hooks>
struct GivesUpOnSilence<Hooks, std::void_t<decltype(std::declval<Hooks&>().giveUpOnSilence)>> : std::true_type {};

// What a page without a read shows.
struct NothingShown {};

// One of a page's fields in the window's values and in what its read shows.
template <typename Values, typename Shown>
struct FieldMember {
  QString key;
  QString Values::*value;
  QString Shown::*shown = nullptr;  // none on a page without a read
};

// A page's exchanges as its window runs them, and the same seen as maps by
// field key: what the command line drives and what the record keeps.
template <typename Hooks, typename Values, typename Display = void>
struct HookedPage {
  using Shown = std::conditional_t<std::is_void_v<Display>, NothingShown, Display>;
  using Exchange = std::function<Outcome(Link&, MessageSink&, const QString& port, const Hooks&)>;
  using Member = FieldMember<Values, Shown>;

  QString name;  // the page's, as its description names it
  // The window's values from a map, and back: what a write's entry holds.
  std::function<Values(const PageValues&, const QString& dealerPassword)> values;
  std::function<PageValues(const Values&)> given;
  // The value rules on the window's values; `extraValueRefusal` (may be empty)
  // goes first, for the checks the map needs before it becomes them.
  std::function<MaybeRefusal(const Values&)> valueRules;
  std::function<MaybeRefusal(const PageValues&)> extraValueRefusal;
  std::function<MaybeRefusal(const QString& port, const Values&)> writeRefusal;
  Exchange write;
  // Empty for a page without a read.
  Exchange read;
  std::function<MaybeRefusal(const QString& port, const QString& dealerPassword)> readRefusal = ReadRefusal;
  std::function<PageFound(const Shown&)> found;

  // values, given and found where the window's values are the login's dealer
  // password and one text per field, and a read shows one text per field.
  void fieldsAre(QString Values::*login, const QList<Member>& members) {
    values = [login, members](const PageValues& map, const QString& dealerPassword) {
      Values v{};
      v.*login = dealerPassword;
      for (const Member& m : members) v.*(m.value) = map.value(m.key);
      return v;
    };
    given = [members](const Values& v) {
      PageValues map;
      for (const Member& m : members) map.insert(m.key, v.*(m.value));
      return map;
    };
    if constexpr (!std::is_void_v<Display>) {
      found = [members](const Shown& shown) {
        PageFound f;
        for (const Member& m : members) f.values.insert(m.key, shown.*(m.shown));
        return f;
      };
    }
  }

  // A page whose values are one text per field after the login's.
  static HookedPage Of(const QString& name, QString Values::*login, const QList<Member>& members,
                       std::function<MaybeRefusal(const Values&)> valueRules,
                       std::function<MaybeRefusal(const QString& port, const Values&)> writeRefusal, Exchange write,
                       Exchange read = {}) {
    HookedPage page;
    page.name = name;
    page.fieldsAre(login, members);
    page.valueRules = std::move(valueRules);
    page.writeRefusal = std::move(writeRefusal);
    page.write = std::move(write);
    page.read = std::move(read);
    return page;
  }

  PageExchanges exchanges() const {
    const HookedPage page = *this;
    PageExchanges x;
    x.valueRefusal = [page](const PageValues& given) {
      return FirstRefusal({[&] { return page.extraValueRefusal ? page.extraValueRefusal(given) : std::nullopt; },
                           [&] { return page.valueRules(page.values(given, QString())); }});
    };
    x.writeRefusal = [page, valueRefusal = x.valueRefusal](const QString& port, const QString& dealerPassword,
                                                          const PageValues& given) {
      return FirstRefusal({[&] { return valueRefusal(given); },
                           [&] { return page.writeRefusal(port, page.values(given, dealerPassword)); }});
    };
    x.write = [page](const PageExchangeContext& c, const PageValues& given) {
      Hooks hooks;
      hooks.values = [&] { return page.values(given, c.dealerPassword); };
      hooks.events = c.events;
      return page.write(c.link, c.messages, c.port, hooks);
    };
    if constexpr (!std::is_void_v<Display>) {
      if (!page.read) return x;
      x.readRefusal = page.readRefusal;
      x.read = [page](const PageExchangeContext& c, const std::function<void(const PageFound&)>& found) {
        Hooks hooks;
        hooks.values = [&] { return page.values({}, c.dealerPassword); };
        hooks.events = c.events;
        hooks.show = [&](const Display& shown) { found(page.found(shown)); };
        if constexpr (GivesUpOnSilence<Hooks>::value) hooks.giveUpOnSilence = c.giveUpOnSilence;
        return page.read(c.link, c.messages, c.port, hooks);
      };
    }
    return x;
  }
};

}  // namespace pw
