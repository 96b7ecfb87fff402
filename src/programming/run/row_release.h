#pragma once
// The dealer's word that the radio a write may have reached is gone: its row
// of an order, or its account, is free again, and the record keeps who gave
// it up and when. Only what nobody verified is released, never while its
// writer runs. The command line's release and the window's 放弃 both come here.

#include <QString>
#include <variant>

#include "programming/run/record_keeper.h"
#include "record/record.h"

namespace pw::programming {

// Who releases: the record's station and the OS user; `self`: the process
// releasing, when its own writes may hold claims (the window's station),
// whose claims it knows to be settled, since none of its ports writes them.
struct Releaser {
  QString station;
  QString osUser;
  qint64 self = 0;
};

// What was released, as said to the dealer (the release entry's message);
// else why not, with the command line's exit code.
using Released = std::variant<QString, RecordRefusal>;

// The row `row` of the order (as the record names it); `planShown` names the
// plan in a refusal.
Released ReleaseOrderRow(record::Store& store, const Releaser& who, const QString& order, int row,
                         const QString& planShown);
// An account outside any order.
Released ReleaseAccount(record::Store& store, const Releaser& who, const QString& account);

}  // namespace pw::programming
