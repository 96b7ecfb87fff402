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

template <typename Hooks, typename Values, typename Display = void>
struct HookedPage {
  // What a read shows; a stand-in type for a page without a read.
  using Shown = std::conditional_t<std::is_void_v<Display>, int, Display>;
  using Exchange = std::function<Outcome(Link&, MessageSink&, const QString& port, const Hooks&)>;

  std::function<Values(const PageValues&, const QString& dealerPassword)> values;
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

// The window's values where they are the login's dealer password and then the
// fields by these keys, in order.
template <typename Values, typename... Keys>
std::function<Values(const PageValues&, const QString&)> LoginThen(const Keys&... keys) {
  return [=](const PageValues& given, const QString& dealerPassword) {
    return Values{dealerPassword, given.value(keys)...};
  };
}

// What a read shows, field by field: each key and the member of the window's display it shows.
template <typename Display>
std::function<PageFound(const Display&)> ShownAs(const QList<std::pair<QString, QString Display::*>>& fields) {
  return [fields](const Display& shown) {
    PageFound found;
    for (const auto& [key, member] : fields) found.values.insert(key, shown.*member);
    return found;
  };
}

// The exchanges of a page whose map checks are its window's value rules alone
// and whose read needs only the port and the dealer password.
template <typename Hooks, typename Values, typename Display>
PageExchanges HookedExchanges(std::function<Values(const PageValues&, const QString&)> values,
                              std::function<MaybeRefusal(const Values&)> valueRules,
                              std::function<MaybeRefusal(const QString&, const Values&)> writeRefusal,
                              typename HookedPage<Hooks, Values, Display>::Exchange write,
                              typename HookedPage<Hooks, Values, Display>::Exchange read,
                              std::function<PageFound(const Display&)> found) {
  HookedPage<Hooks, Values, Display> page;
  page.values = std::move(values);
  page.valueRules = std::move(valueRules);
  page.writeRefusal = std::move(writeRefusal);
  page.write = std::move(write);
  page.read = std::move(read);
  page.found = std::move(found);
  return page.exchanges();
}

}  // namespace pw
