#include "cli/fields.h"

#include "pages/common/page_description.h"

namespace pw::cli {

QList<Page> AllPages() { return {Page::Main, Page::Apn, Page::Boot, Page::Gps, Page::Dealer}; }

namespace {

const PageDescription& Described(Page page) { return PageDescriptions().at(static_cast<int>(page)); }

}  // namespace

QString PageName(Page page) { return Described(page).name; }

QString PageTitle(Page page) { return Described(page).title; }

std::optional<Page> PageFromName(const QString& name) {
  for (Page page : AllPages())
    if (PageName(page) == name) return page;
  return std::nullopt;
}

const QList<Field>& Fields() {
  static const QList<Field> fields = [] {
    QList<Field> out;
    for (Page page : AllPages())
      for (const FieldDescription& f : Described(page).fields)
        out.append({page, f.key, f.option, f.caption, f.env, f.writtenEmpty});
    return out;
  }();
  return fields;
}

QList<Field> FieldsOf(Page page) {
  QList<Field> out;
  for (const Field& f : Fields())
    if (f.page == page) out.append(f);
  return out;
}

const Field* FieldByOption(const QString& option) {
  for (const Field& f : Fields())
    if (f.option == option) return &f;
  return nullptr;
}

const Field* FieldByKey(Page page, const QString& key) {
  for (const Field& f : Fields())
    if (f.page == page && f.key == key) return &f;
  return nullptr;
}

}  // namespace pw::cli
