#include "programming/fields.h"

namespace pw::programming {
namespace {

const PageDescription& Described(const Page& page) { return *PageDescriptionNamed(page.name()); }

}  // namespace

bool operator<(const Page& a, const Page& b) {
  const auto position = [](const Page& p) {
    const int at = PagePosition(p.name());
    return at < 0 ? PageDescriptions().size() : at;
  };
  const auto pa = position(a), pb = position(b);
  return pa != pb ? pa < pb : a.name() < b.name();
}

QList<Page> AllPages() {
  QList<Page> out;
  for (const PageDescription& p : PageDescriptions()) out.append(p.name);
  return out;
}

QString PageName(const Page& page) { return page.name(); }

QString PageTitle(const Page& page) { return Described(page).title; }

bool ReadLeavesRadio(const Page& page) { return Described(page).readLeavesRadio(); }

std::optional<Page> PageFromName(const QString& name) {
  if (!PageDescriptionNamed(name)) return std::nullopt;
  return Page(name);
}

const QList<Field>& Fields() {
  // The list of pages is fixed for the run, so views into it stay valid.
  static const QList<Field> fields = [] {
    QList<Field> out;
    for (const PageDescription& page : PageDescriptions())
      for (const FieldDescription& f : page.fields) out.append({page.name, &f});
    return out;
  }();
  return fields;
}

QList<Field> FieldsOf(const Page& page) {
  QList<Field> out;
  for (const Field& f : Fields())
    if (f.page == page) out.append(f);
  return out;
}

const Field* FieldByOption(const QString& option) {
  for (const Field& f : Fields())
    if (f->option == option) return &f;
  return nullptr;
}

const Field* FieldByKey(const Page& page, const QString& key) {
  for (const Field& f : Fields())
    if (f.page == page && f->key == key) return &f;
  return nullptr;
}

}  // namespace pw::programming
