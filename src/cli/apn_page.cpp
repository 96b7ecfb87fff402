// The APN name and password through the APN window's exchange.
#include "cli/page_ops.h"
#include "pages/apn/apn_description.h"
#include "pages/apn/apn_exchange.h"
#include "pages/apn/apn_input.h"
#include "pages/common/region_read.h"

namespace pw::cli {
namespace {

const QString& kName = apn::fields::Name().key;
const QString& kPassword = apn::fields::Password().key;

// A key missing from the map becomes an empty string, the same as a field left blank.
apn::ApnValues Values(const FieldMap& values, const QString& dealerPassword) {
  return {dealerPassword, values.value(kName), values.value(kPassword)};
}

}  // namespace

PageOps ApnPageOps() {
  PageOps ops;
  ops.page = Page::Apn;
  // No dealer password is at hand here, so an empty one fills its place; writeRefusal passes the
  // real one.
  ops.valueRefusal = [](const FieldMap& values) { return apn::ValueRulesRefusal(Values(values, QString())); };
  // The check is copied into the lambda, because ops itself is gone from this scope once it is
  // returned.
  ops.writeRefusal = [valueRefusal = ops.valueRefusal](const QString& port, const QString& dealerPassword,
                                                       const FieldMap& values) {
    return FirstRefusal({[&] { return valueRefusal(values); },
                         [&] { return apn::WriteRefusal(port, Values(values, dealerPassword)); }});
  };
  ops.keepsMissingFields = true;
  ops.write = [](const ExchangeContext& c, const FieldMap& values) {
    apn::ApnHooks hooks;
    // The hook holds c and values by reference, so it must not be called after this lambda
    // returns.
    hooks.values = [&] { return Values(values, c.dealerPassword); };
    hooks.events = c.events;
    return apn::WriteApn(c.link, c.messages, c.port, hooks);
  };
  ops.readRefusal = [](const QString& port, const QString& dealerPassword) {
    return ReadRefusal(port, dealerPassword);
  };
  ops.read = [](const ExchangeContext& c, Profile& into) {
    apn::ApnHooks hooks;
    hooks.values = [&] { return Values({}, c.dealerPassword); };
    hooks.events = c.events;
    // The settings read arrive through this hook, not the return value. Until it is called, into
    // is untouched; then its whole APN page is replaced.
    hooks.show = [&](const apn::ApnDisplay& shown) {
      into.pages[Page::Apn] = {{kName, shown.name}, {kPassword, shown.password}};
    };
    return apn::ReadApn(c.link, c.messages, c.port, hooks);
  };
  return ops;
}

}  // namespace pw::cli
