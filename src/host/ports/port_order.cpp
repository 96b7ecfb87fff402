/*
 * Merges port lists into one without duplicates and sorts names by the user's locale.
 */
#include "host/ports/port_order.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace pw::host {

void SortPortNames(QStringList& names) {
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  collator.setNumericMode(false);
  collator.setIgnorePunctuation(false);
  // Names the collator finds equal keep their incoming order, because the sort is stable.
  std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
    return collator.compare(a, b) < 0;
  });
}

QStringList ArrangePorts(const QStringList& first, const QStringList& system,
                         const QStringList& extra) {
  QStringList rest;
  // Duplicates are found by exact, case-sensitive text, so COM3 and com3 would both stay.
  for (const QStringList* list : {&system, &extra})
    for (const QString& name : *list)
      if (!first.contains(name) && !rest.contains(name)) rest.append(name);
  SortPortNames(rest);
  QStringList arranged;
  for (const QString& name : first)
    if (!arranged.contains(name)) arranged.append(name);
  return arranged + rest;
}

}  // namespace pw::host
