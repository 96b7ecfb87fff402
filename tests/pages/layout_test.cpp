// What the layout tables derive must be what the radio's replies hold.
#include <gtest/gtest.h>

#include "link/fields.h"
#include "pages/apn/apn_region.h"
#include "pages/boot/boot_region.h"
#include "pages/dealer/dealer_region.h"
#include "pages/gps/gps_region.h"
#include "pages/main/main_region.h"
#include "pages/common/page_description.h"
#include "radio_fixture.h"
#include "support/layout_tables.h"

using namespace pw;
using pw::test::LayoutTables;
using pw::test::ReplyText;

namespace {

// A reply to `read` from a memory whose every byte holds its own address' low byte.
QByteArray AddressedReply(const ReadRange& read) {
  // Since each byte names its own address, reading the byte at a position tells which memory
  // address that position really stands for.
  QByteArray data;
  for (int a = read.address; a < read.address + read.count; ++a) data.append(char(a & 0xFF));
  return ReplyText(read.address, data);
}

TEST(Layout, PositionsAndReplyLengthsAreTheOnesOnTheWire) {
  struct Case {
    const char* what;
    ReadRange read;
    MemoryField field;
    int pos;  // 1-based, in the reply's hex text
  };
  const Case cases[] = {
      {"main IP text", mainpage::layout::kRead, mainpage::layout::kIp, 9},
      {"main account", mainpage::layout::kRead, mainpage::layout::kAccount, 41},
      {"main account password", mainpage::layout::kRead, mainpage::layout::kPassword, 73},
      {"main switch", mainpage::layout::kRead, mainpage::layout::kSwitch, 105},
      {"main dealer password", mainpage::layout::kRead, mainpage::layout::kDealerPassword, 121},
      {"APN name", apn::layout::kRead, apn::layout::kName, 9},
      {"APN password", apn::layout::kRead, apn::layout::kPassword, 73},
      {"boot message 1", boot::layout::kRead, boot::layout::kMessage1, 9},
      {"boot message 2", boot::layout::kRead, boot::layout::kMessage2, 47},
      {"GPS address and port", gps::layout::kRead, gps::layout::kAddressPort, 9},
      {"GPS device ID", gps::layout::kRead, gps::layout::kDeviceId, 73},
      {"GPS terminal ID", gps::layout::kRead, gps::layout::kTerminalId, 105},
      {"dealer password", dealer::layout::kRead, dealer::layout::kPassword, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.read.pos(c.field), c.pos);
    EXPECT_EQ(ByteAt(AddressedReply(c.read), c.pos), c.field.address & 0xFF);
  }

  struct Length {
    const char* what;
    ReadRange read;
    int exchangeLength;  // the constant the exchange checks
    int onTheWire;
  };
  const Length lengths[] = {
      {"main", mainpage::layout::kRead, mainpage::kReplyLength, 136},
      {"APN", apn::layout::kRead, apn::layout::kRead.replyLength(), 136},
      {"boot", boot::layout::kRead, boot::layout::kRead.replyLength(), 84},
      {"GPS", gps::layout::kRead, gps::kReplyLength, 136},
      {"dealer", dealer::layout::kRead, dealer::kReplyLength, 24},
  };
  for (const Length& l : lengths) {
    SCOPED_TRACE(l.what);
    EXPECT_EQ(l.read.replyLength(), l.onTheWire);
    EXPECT_EQ(l.exchangeLength, l.onTheWire);
    EXPECT_EQ(AddressedReply(l.read).size(), l.onTheWire);
  }
}

TEST(Layout, FieldsOfATableStayApartAndInsideTheMemory) {
  for (const auto& table : LayoutTables()) {
    SCOPED_TRACE(table.page.toStdString());
    for (const MemoryField& f : table.fields) {
      EXPECT_GE(f.width, 1) << f.name;
      EXPECT_LE(f.end(), 0x100) << f.name;
      for (const MemoryField& g : table.fields) {
        if (&f == &g) continue;
        EXPECT_TRUE(f.end() <= g.address || g.end() <= f.address) << f.name << " / " << g.name;
      }
    }
  }
}

// The tables above are every listed page's, and only theirs: a page added to
// PageDescriptions() is tested here once its table is in LayoutTables().
TEST(Layout, EveryListedPageHasItsTable) {
  auto same = [](const QList<MemoryField>& a, const QList<MemoryField>& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
      if (a[i].address != b[i].address || a[i].width != b[i].width || a[i].encoding != b[i].encoding ||
          a[i].secret != b[i].secret)
        return false;
    return true;
  };
  QStringList tables;
  for (const auto& table : LayoutTables()) tables << table.page;
  QStringList listed;
  for (const PageDescription& page : PageDescriptions()) {
    SCOPED_TRACE(page.name.toStdString());
    listed << page.name;
    bool found = false;
    for (const auto& table : LayoutTables()) {
      if (table.page != page.name) continue;
      found = true;
      EXPECT_TRUE(same(table.fields, page.layout)) << "the description's layout is not its table";
      // The read takes every row but the commands stored on their own.
      for (const MemoryField& f : table.fields)
        if (f.encoding != Encoding::Command) {
          EXPECT_GE(f.address, table.read.address) << f.name;
          EXPECT_LE(f.end(), table.read.address + table.read.count) << f.name;
        }
    }
    EXPECT_TRUE(found) << "no layout table for this page in support/layout_tables.h";
  }
  EXPECT_EQ(tables, listed);
}

}  // namespace
