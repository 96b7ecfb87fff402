// One suite over every page the program lists: a page is in it by being listed
// in PageDescriptions(). Its fields are rows of its own layout table; each
// text, ID and byte round-trips through its row; what its exchanges write, a read
// shows again from the simulated radio; its window's recording holds exactly
// its description's keys.
#include <gtest/gtest.h>

#include <QMap>

#include "link/text_field.h"
#include "pages/apn/apn_description.h"
#include "pages/boot/boot_description.h"
#include "pages/common/field_codec.h"
#include "pages/common/page_description.h"
#include "pages/dealer/dealer_description.h"
#include "pages/gps/gps_description.h"
#include "pages/main/main_description.h"
#include "listed_pages.h"
#include "radio_fixture.h"

namespace pw {
namespace {

// A value for every field that its page's checks take.
const QMap<QString, PageValues>& Samples() { return test::SampleValues(); }

QStringList Keys(const PageDescription& page) {
  QStringList keys;
  for (const FieldDescription& f : page.fields) keys << f.key;
  return keys;
}

class ListedPage : public test::RadioFixture, public ::testing::WithParamInterface<QString> {
 protected:
  const PageDescription& page() const { return *PageDescriptionNamed(GetParam()); }
  PageExchangeContext context() { return {link, sink, QStringLiteral("/dev/ttyUSB0"), "708219", {}, false}; }
};

TEST_P(ListedPage, FieldsAreRowsOfItsOwnTable) {
  for (const FieldDescription& f : page().fields) {
    SCOPED_TRACE(f.key.toStdString());
    bool inTable = false;
    for (const MemoryField& row : page().layout)
      inTable = inTable || (row.address == f.memory.address && row.width == f.memory.width);
    EXPECT_TRUE(inTable);
  }
}

TEST_P(ListedPage, CountedTextsRoundTripThroughTheirRow) {
  for (const MemoryField& row : page().layout) {
    if (row.encoding != Encoding::CountedText) continue;
    SCOPED_TRACE(row.name);
    const QString longest(row.maxText(), QLatin1Char('A'));
    const QByteArray data = EncodeField(row, longest, "字段");
    ASSERT_EQ(data.size(), row.width);
    EXPECT_EQ(int(quint8(data[0])), row.maxText());
    const ReadRange alone{row.address, row.width};
    const QByteArray reply = test::ReplyText(row.address, data);
    EXPECT_EQ(ShownField(alone, row, reply), longest);
    EXPECT_TRUE(FieldHolds(alone, row, reply, longest));
    EXPECT_FALSE(FieldHolds(alone, row, reply, longest.left(row.maxText() - 1)));
    EXPECT_THROW(EncodeField(row, longest + QLatin1Char('A'), "字段"), InputRefused);
    // An empty count holds an empty text only where the field may be stored empty.
    const QByteArray empty = test::ReplyText(row.address, QByteArray(1, '\0') + QByteArray(row.maxText(), '\xFF'));
    EXPECT_TRUE(FieldHolds(alone, row, empty, QString(), true));
    EXPECT_FALSE(FieldHolds(alone, row, empty, QString(), false));
  }
}

// The rows whose bytes are more than count and text: a filled text takes its
// whole width, an ID is stored whole with "0" in front, a byte is itself.
TEST_P(ListedPage, FilledTextsIdsAndBytesRoundTripThroughTheirRow) {
  for (const MemoryField& row : page().layout) {
    SCOPED_TRACE(row.name);
    const ReadRange alone{row.address, row.width};
    switch (row.encoding) {
      case Encoding::PaddedText: {
        const QByteArray data = EncodeField(row, "ab", "字段");
        EXPECT_EQ(data, QByteArray("\x02" "ab") + QByteArray(row.width - 3, '\xFF'));
        const QByteArray reply = test::ReplyText(row.address, data);
        EXPECT_EQ(ShownField(alone, row, reply), "ab");
        EXPECT_TRUE(FieldHolds(alone, row, reply, "ab"));
        EXPECT_FALSE(FieldHolds(alone, row, reply, "a"));
        EXPECT_THROW(EncodeField(row, QString(row.width, QLatin1Char('A')), "字段"), InputRefused);
        break;
      }
      case Encoding::ZeroPaddedId: {
        const QByteArray data = EncodeField(row, "12", "字段");
        EXPECT_EQ(data, char(row.maxText()) + QByteArray(row.maxText() - 2, '0') + "12");
        const QByteArray reply = test::ReplyText(row.address, data);
        EXPECT_EQ(ShownField(alone, row, reply), "12");
        EXPECT_TRUE(FieldHolds(alone, row, reply, "12"));
        EXPECT_FALSE(FieldHolds(alone, row, reply, "2"));
        EXPECT_FALSE(FieldHolds(alone, row, reply, QString(row.width, QLatin1Char('1'))));
        EXPECT_THROW(EncodeField(row, QString(row.width, QLatin1Char('1')), "字段"), InputRefused);
        break;
      }
      case Encoding::Byte:
        for (const int value : {0x00, 0x01, 0xFF}) {
          const QByteArray data = EncodeByte(row, value);
          EXPECT_EQ(data, QByteArray(1, char(value)));
          EXPECT_EQ(DecodeByte(alone, row, test::ReplyText(row.address, data)), value);
        }
        break;
      default:
        break;
    }
  }
}

TEST_P(ListedPage, WhatItWritesItsReadShowsAgain) {
  ASSERT_TRUE(Samples().contains(page().name)) << "no sample values for this page";
  const PageValues values = Samples().value(page().name);
  ASSERT_EQ(QStringList(values.keys()), [&] {
    QStringList keys = Keys(page());
    keys.sort();
    return keys;
  }());
  ASSERT_FALSE(page().exchanges.writeRefusal(QStringLiteral("/dev/ttyUSB0"), "708219", values).has_value());
  ASSERT_EQ(page().exchanges.write(context(), values), Outcome::Ok) << sink.texts.join('\n').toStdString();
  if (!page().reads) return;
  PageFound found;
  const PageExchangeContext after{link, sink, QStringLiteral("/dev/ttyUSB0"),
                                  page().changesLogin ? values.value("newPassword") : QStringLiteral("708219"),
                                  {}, false};
  ASSERT_EQ(page().exchanges.read(after, [&](const PageFound& f) { found = f; }), Outcome::Ok);
  EXPECT_EQ(found.values, values);
}

INSTANTIATE_TEST_SUITE_P(Listed, ListedPage, ::testing::ValuesIn([] {
                           std::vector<QString> names;
                           for (const PageDescription& p : PageDescriptions()) names.push_back(p.name);
                           return names;
                         }()),
                         [](const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

// What a window's exchange notes for the record, page by page: the values it
// asked for and the values a read showed, both by the description's keys.
template <typename Hooked>
void ExpectKeysOf(const char* name, const Hooked& hooked, const typename Hooked::Shown& shown,
                  const QStringList& notShown = {}) {
  SCOPED_TRACE(name);
  const PageDescription& page = *PageDescriptionNamed(hooked.name);
  QStringList keys = Keys(page);
  keys.sort();
  const PageValues given = hooked.given(hooked.values(Samples().value(page.name), "708219"));
  EXPECT_EQ(QStringList(given.keys()), keys);
  EXPECT_EQ(given, Samples().value(page.name)) << "the window's values back as the map they came from";
  if (!hooked.found) return;
  QStringList shownKeys = hooked.found(shown).values.keys();
  for (const QString& k : notShown) keys.removeAll(k);
  EXPECT_EQ(shownKeys, keys);
}

TEST(ListedPageWindow, RecordsItsDescriptionsKeys) {
  mainpage::MainDisplay main;
  main.switchOn = true;
  ExpectKeysOf("main", mainpage::Exchanges(), main);
  ExpectKeysOf("main, a switch byte other than 0 or 1", mainpage::Exchanges(), mainpage::MainDisplay{}, {"switch"});
  ExpectKeysOf("apn", apn::Exchanges(), {});
  ExpectKeysOf("boot", boot::Exchanges(), {});
  ExpectKeysOf("gps", gps::Exchanges(), {});
  ExpectKeysOf("dealer", dealer::Exchanges(), {});
}

}  // namespace
}  // namespace pw
