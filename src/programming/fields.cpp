#include "programming/fields.h"

#include <QMutex>
#include <deque>

#include "pages/common/page_description.h"

namespace pw::programming {
namespace {

// Names outlive the Page values that point at them: a page added to the list
// keeps its name's bytes here for the rest of the run.
QMutex namesLock;

const char* KeptName(const QString& name) {
  static std::deque<QByteArray> names;
  const QByteArray bytes = name.toUtf8();
  for (const QByteArray& kept : names)
    if (kept == bytes) return kept.constData();
  names.push_back(bytes);
  return names.back().constData();
}

const PageDescription& Described(Page page) { return *PageDescriptionNamed(QString::fromUtf8(page.name())); }

}  // namespace

bool operator<(Page a, Page b) {
  const auto position = [](Page p) {
    const int at = PagePosition(QString::fromUtf8(p.name()));
    return at < 0 ? PageDescriptions().size() : at;
  };
  const auto pa = position(a), pb = position(b);
  return pa != pb ? pa < pb : qstrcmp(a.name(), b.name()) < 0;
}

QList<Page> AllPages() {
  QMutexLocker lock(&namesLock);
  QList<Page> out;
  for (const PageDescription& p : PageDescriptions()) out.append(Page(KeptName(p.name)));
  return out;
}

QString PageName(Page page) { return Described(page).name; }

QString PageTitle(Page page) { return Described(page).title; }

bool ReadLeavesRadio(Page page) { return Described(page).readLeavesRadio(); }

std::optional<Page> PageFromName(const QString& name) {
  for (Page page : AllPages())
    if (PageName(page) == name) return page;
  return std::nullopt;
}

const QList<Field>& Fields() {
  // Built again when the list of pages has changed (a test added a page).
  static QMutex lock;
  static QList<Field> fields;
  static QList<Page> builtFor;
  QMutexLocker locked(&lock);
  const QList<Page> pages = AllPages();
  if (pages != builtFor) {
    fields.clear();
    for (Page page : pages)
      for (const FieldDescription& f : Described(page).fields)
        fields.append({page, f.key, f.option, f.caption, f.env, f.writtenEmpty, f.ownPerRadio});
    builtFor = pages;
  }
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

}  // namespace pw::programming
