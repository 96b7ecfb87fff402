// A page the command line and the record know only from its description: a
// small page defined here, listed by this test program's own list of pages,
// and driven through the real command-line code against the simulated radio.
// What it takes to add a page is what this file holds.
#include <QFile>

#include "pages/apn/apn_description.h"
#include "pages/boot/boot_description.h"
#include "pages/common/dealer_login.h"
#include "pages/common/page_description.h"
#include "pages/dealer/dealer_description.h"
#include "pages/gps/gps_description.h"
#include "pages/main/main_description.h"
#include "pages/common/region_read.h"
#include "pages/common/value_rules.h"
#include "record/cli_record_fixture.h"
#include "sim/radio.h"

namespace pw::cli::test {
namespace {

// Free memory in every real page's layout, inside the simulated radio's.
//                          name         address width  encoding              secret
constexpr MemoryField kNote{"memo note", 0x00D0, 8,     Encoding::PaddedText, false};
// Starts where the note ends (0x00D0 + 8 = 0x00D8). The write below sends both fields as one run
// of 16 bytes from the note's address, so moving or resizing either field without the other breaks
// it.
constexpr MemoryField kCode{"memo code", 0x00D8, 8,     Encoding::PaddedText, true};
constexpr ReadRange kRead = Spanning(kNote, kCode);
static_assert(kRead.address + kRead.count <= sim::Radio::kMemorySize);
constexpr int kWaitMs = 300;
constexpr LoginOptions kLogin{kWaitMs, false, true};

const QString kPage = QStringLiteral("memo");
// Like an account, every radio of an order holds a note of its own.
const FieldDescription kNoteField{
    QStringLiteral("note"), QStringLiteral("备注"), QStringLiteral("memo-note"), kNote, {}, false, true};
// Given in these tests as --memo-code-file with the path of a file, while the note's text stands
// on the command line itself as --memo-note.
const FieldDescription kCodeField{QStringLiteral("code"), QStringLiteral("代码"), QStringLiteral("memo-code"), kCode,
                                  QStringLiteral("POCWRITER_MEMO_CODE")};

// Count byte, text, 0xFF up to the width.
QByteArray Padded(const MemoryField& f, const QString& text) {
  // With a width of 8, "hello" becomes 05 68 65 6C 6C 6F FF FF. The text may take at most width -
  // 1 bytes, 7 here; a longer one gets no filler and makes the result wider than the field, so
  // ValueRefusal has to run first.
  const QByteArray bytes = text.toLatin1();
  return char(bytes.size()) + bytes + QByteArray(f.width - 1 - bytes.size(), char(0xFF));
}

// The region begins at kRead.address, so a field's offset is the difference of the two addresses:
// 0 for the note, 8 for the code.
QString Unpadded(const QByteArray& region, const MemoryField& f) {
  const QByteArray field = region.mid(f.address - kRead.address, f.width);
  // Read as unsigned so that an erased count byte of 0xFF is 255 and fails the width check, giving
  // an empty string. As a signed -1 it would pass, and mid(1, -1) would return the filler as text.
  const int count = static_cast<unsigned char>(field.at(0));
  return count < f.width ? QString::fromLatin1(field.mid(1, count)) : QString();
}

PageValues FromReply(const QByteArray& reply) {
  // The reply comes as hex text. Its first four bytes, ahead of the data, are the frame's header,
  // so they are dropped before the fields are cut out.
  const QByteArray region = QByteArray::fromHex(reply).mid(4);
  return {{kNoteField.key, Unpadded(region, kNote)}, {kCodeField.key, Unpadded(region, kCode)}};
}

// Shared by valueRefusal and writeRefusal, so a value is judged by the same rules in both places.
// A key missing from the map counts as an empty text here; that a write needs the field filled is
// left to writeRefusal.
MaybeRefusal ValueRefusal(const PageValues& given) {
  return FirstRefusal({
      [&] { return NoControlCharacters(kNoteField.caption, given.value(kNoteField.key)); },
      [&] { return NoControlCharacters(kCodeField.caption, given.value(kCodeField.key)); },
      [&] { return DigitsOrLettersUpTo(kNoteField.caption, given.value(kNoteField.key), kNote.maxText()); },
      [&] { return DigitsOrLettersUpTo(kCodeField.caption, given.value(kCodeField.key), kCode.maxText()); },
  });
}

// The lambdas stored in the result capture nothing, so they stay valid after this function
// returns. The inner ones capture by reference and may only run while the call that made them is
// still running.
PageExchanges MemoExchanges() {
  PageExchanges x;
  x.valueRefusal = ValueRefusal;
  x.writeRefusal = [](const QString& port, const QString& dealerPassword, const PageValues& given) {
    return FirstRefusal({
        [&] { return ValueRefusal(given); },
        [&] {
          // Padded would encode an empty text without complaint, as a zero count and seven 0xFF,
          // so this check is what keeps an empty note or code from being written.
          return EmptyFieldsRefusal(msg::kWriteNeedsFields, {{kPortLabel, port},
                                                             {kDealerPasswordLabel, dealerPassword},
                                                             {kNoteField.caption, given.value(kNoteField.key)},
                                                             {kCodeField.caption, given.value(kCodeField.key)}});
        },
    });
  };
  // Logs in, writes both fields in one go, then reads the same region back and compares. Each step
  // returns early on failure, so nothing is written without a login and nothing is read back after
  // a write that was not acknowledged.
  x.write = [](const PageExchangeContext& c, const PageValues& given) {
    ExchangeShape shape;
    return RunExchange({c.link, c.messages, c.port, c.events}, shape, [&](AttemptRun& run) {
      if (!run.login(DealerLogin(c.dealerPassword), kLogin)) return run.loginRefused();
      // The order must follow the addresses, note then code, since the bytes go out as one block
      // from kNote.address.
      const QByteArray data = Padded(kNote, given.value(kNoteField.key)) + Padded(kCode, given.value(kCodeField.key));
      if (!run.acknowledged(run.write(kNote.address, data, kWaitMs))) return run.failed(msg::kWriteFailed);
      const QByteArray reply = run.protocol.ReadFrame(kRead.address, kRead.count, kWaitMs);
      // The length check comes first because Unpadded takes a field's first byte without looking
      // whether there is one. The comparison is of whole maps, so the given values must hold
      // exactly the keys "note" and "code" for a write to count as verified.
      const bool verified = run.whole(reply, kRead.replyLength()) && FromReply(reply) == given;
      return run.verdict(verified, msg::kWriteOk, msg::kWriteFailed);
    });
  };
  x.readRefusal = ReadRefusal;
  // The hooks refer to the context and the callback by reference, so they are good only until
  // ReadRegion returns. Showing a reply uses the same decoder as the write's read-back.
  x.read = [](const PageExchangeContext& c, const std::function<void(const PageFound&)>& found) {
    RegionReadHooks hooks;
    hooks.dealerPassword = [&] { return c.dealerPassword; };
    hooks.show = [&](const QByteArray& reply) { found({FromReply(reply), {}}); };
    return ReadRegion({c.link, c.messages, c.port, c.events}, {kRead.address, kRead.count, kWaitMs, kLogin, {}},
                      hooks);
  };
  return x;
}

// Built from the same field constants that the exchanges use, so the keys, captions and addresses
// declared here match what is checked, sent and decoded.
PageDescription MemoDescription() {
  PageDescription p;
  p.name = kPage;
  p.title = QStringLiteral("备忘");
  p.fields = {kNoteField, kCodeField};
  p.layout = {kNote, kCode};
  p.exchanges = MemoExchanges();
  return p;
}

class TestOnlyPage : public RecordCli {
 protected:

  // The raw bytes in the radio, to be compared with Padded's result. The page's own decoder has no
  // part in it, so a mistake there cannot hide a wrong write.
  QByteArray Held(const QString& port) { return radios[port].memory().mid(kRead.address, kRead.count); }
  // The name carries the code, so different codes get different files. The tests expect the code
  // back without the newline that ends the file.
  QString Code(const QString& code) { return File("code-" + code, code.toUtf8() + "\n"); }
};

TEST_F(TestOnlyPage, WritesVerifiesAndReadsItThroughTheCommandLine) {
  ASSERT_EQ(Exec({"write", kPage, "--port", kPort, "--memo-note", "hello", "--memo-code-file", Code("s3cr3t")}), kExitOk)
      << io.stderrText.toStdString();
  // The backup read the record asks for, then the write.
  EXPECT_EQ(io.stderrText, msg::kReadOk + "\n" + msg::kWriteOk + "\n");
  EXPECT_EQ(Held(kPort), Padded(kNote, "hello") + Padded(kCode, "s3cr3t"));
  // Nothing outside the page's region was touched.
  EXPECT_EQ(radios[kPort].memory().left(kRead.address), sim::Radio().memory().left(kRead.address));

  ASSERT_EQ(Exec({"read", kPage, "--port", kPort, "--json", "--with-passwords"}), kExitOk) << io.stderrText.toStdString();
  const auto read = ProfileFromJson(io.stdoutText.toUtf8());
  ASSERT_TRUE(std::holds_alternative<Profile>(read)) << io.stdoutText.toStdString();
  // Page has no named constant for a page added at run time, so the tests look it up. The result
  // can be dereferenced because SetUp has added the page.
  const Page memo = *PageFromName(kPage);
  EXPECT_EQ(std::get<Profile>(read).pages.value(memo), (FieldMap{{"note", "hello"}, {"code", "s3cr3t"}}));

  // The page's own rules refuse before anything is sent.
  Cli refused;
  // "much-too-long" has 13 characters where 7 fit, and hyphens besides. The separate Cli has
  // radios of its own, so the earlier successful write does not show up in the list checked below.
  EXPECT_EQ(refused.Exec({"write", kPage, "--port", kPort, "--memo-note", "much-too-long", "--memo-code-file",
                          refused.File("c", "x\n")}),
            kExitRefused);
  EXPECT_TRUE(refused.radios.writes(kPort).isEmpty());
}

TEST_F(TestOnlyPage, AProfileWithItsObjectIsWrittenAndReadBack) {
  const QString profile = File("memo.json", R"({"format": "pocwriter-profile", "version": 1,
      "boot": {"message1": "A", "message2": "B"}, "memo": {"note": "abc", "code": "xyz"}})");
  ASSERT_EQ(Exec({"write", "--profile", profile, "--port", kPort}), kExitOk) << io.stderrText.toStdString();
  EXPECT_EQ(Held(kPort), Padded(kNote, "abc") + Padded(kCode, "xyz"));

  const Page memo = *PageFromName(kPage);
  Profile expected;
  expected.pages[memo] = {{"note", "abc"}, {"code", "xyz"}};
  const QByteArray json = ProfileToJson(expected);
  EXPECT_TRUE(json.contains("\"memo\"")) << json.toStdString();
  const auto back = ProfileFromJson(json);
  ASSERT_TRUE(std::holds_alternative<Profile>(back));
  EXPECT_EQ(std::get<Profile>(back), expected);
  // In write order: before the page that changes the login.
  EXPECT_LT(memo, page_name::kDealer);
  EXPECT_LT(page_name::kGps, memo);
}

TEST_F(TestOnlyPage, APlanColumnForItsFieldWritesEachRowInABatch) {
  const QString profile = File("base.json", R"({"format": "pocwriter-profile", "version": 1,
      "memo": {"note": "base", "code": "c0de"}})");
  // The column is headed by the field's option name without its dashes. Row 1 goes to the first
  // port and row 2 to the second; the note replaces the profile's "base", while the code, having
  // no column, stays "c0de" on both.
  const QString plan = File("plan.csv", "memo-note\nrow1\nrow2\n");
  ASSERT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", kPort + "," + kOther, "--no-pause"}), kExitOk)
      << io.stderrText.toStdString();
  EXPECT_EQ(Held(kPort), Padded(kNote, "row1") + Padded(kCode, "c0de"));
  EXPECT_EQ(Held(kOther), Padded(kNote, "row2") + Padded(kCode, "c0de"));
}

TEST_F(TestOnlyPage, APlanGivingTwoRowsTheSameNoteIsRefusedBeforeAnythingIsSent) {
  const QString profile = File("base.json", R"({"format": "pocwriter-profile", "version": 1,
      "memo": {"note": "base", "code": "c0de"}})");
  const QString plan = File("plan.csv", "memo-note\nsame\nsame\n");
  EXPECT_EQ(Exec({"batch", plan, "--profile", profile, "--ports", kPort + "," + kOther, "--no-pause"}), kExitRefused);
  EXPECT_TRUE(io.stderrText.contains(QStringLiteral("备注"))) << io.stderrText.toStdString();
  // The first row would be fine by itself, so an empty list on this port shows that the whole plan
  // is checked before the first radio is written.
  EXPECT_TRUE(radios.writes(kPort).isEmpty());
  EXPECT_TRUE(radios.writes(kOther).isEmpty());
}

TEST_F(TestOnlyPage, ReadAllAndVerifyTakeItSinceItsReadChangesNothing) {
  // Planted straight into memory, without a write command. The replacement must be exactly
  // kRead.count bytes long, or the memory after it would shift.
  radios[kPort].memory().replace(kRead.address, kRead.count, Padded(kNote, "held") + Padded(kCode, "hush"));
  ASSERT_EQ(Exec({"read", "--all", "--port", kPort, "--json", "--with-passwords"}), kExitOk)
      << io.stderrText.toStdString();
  const auto all = ProfileFromJson(io.stdoutText.toUtf8());
  ASSERT_TRUE(std::holds_alternative<Profile>(all)) << io.stdoutText.toStdString();
  // The output of the read becomes the profile to verify against. It was read with passwords, so
  // the code is in it too.
  File("all.json", io.stdoutText.toUtf8());
  EXPECT_EQ(std::get<Profile>(all).pages.value(*PageFromName(kPage)), (FieldMap{{"note", "held"}, {"code", "hush"}}));

  EXPECT_EQ(Exec({"verify", "--profile", Path("all.json"), "--port", kPort}), kExitOk) << io.stderrText.toStdString();
  // Only the note changes, from "held" to "moved", so a difference found by verify must be the
  // note's, and its caption is what the message has to contain.
  radios[kPort].memory().replace(kRead.address, kRead.count, Padded(kNote, "moved") + Padded(kCode, "hush"));
  EXPECT_NE(Exec({"verify", "--profile", Path("all.json"), "--port", kPort}), kExitOk);
  EXPECT_TRUE(io.stdoutText.contains(QStringLiteral("备注")) || io.stderrText.contains(QStringLiteral("备注")))
      << io.stdoutText.toStdString() << io.stderrText.toStdString();
}

TEST_F(TestOnlyPage, TheRecordHoldsItsTextInClearAndItsCodeOnlyAsASecret) {
  radios[kPort].memory().replace(kRead.address, kRead.count, Padded(kNote, "held") + Padded(kCode, "hush"));
  // Run without --with-passwords, yet the record is expected to keep the code; the option that
  // matters for getting it back is the one on the query below.
  ASSERT_EQ(Exec({"read", kPage, "--port", kPort}), kExitOk) << io.stderrText.toStdString();

  record::Query query;
  query.withPasswords = true;
  const QList<record::Entry> entries = Entries(query);
  ASSERT_FALSE(entries.isEmpty());
  const record::Entry& entry = entries.first();
  EXPECT_EQ(entry.page, kPage);
  EXPECT_EQ(entry.kind, record::Kind::Read);
  EXPECT_EQ(entry.values, (record::Values{{"note", "held"}}));
  EXPECT_EQ(entry.secrets, (record::Values{{"code", "hush"}}));
  EXPECT_TRUE(Entries().first().secrets.isEmpty()) << "only when asked";
}

TEST_F(TestOnlyPage, TheTraceMasksItsCodeBothWays) {
  const QString trace = Path("trace.log");
  ASSERT_EQ(Exec({"write", kPage, "--port", kPort, "--memo-note", "open", "--memo-code-file", Code("hidden"),
                  "--trace", trace}),
            kExitOk)
      << io.stderrText.toStdString();
  QFile f(trace);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString text = QString::fromUtf8(f.readAll());
  // Spaced upper-case hex, the form in which the trace shows bytes: "hidden" is 68 69 64 64 65 6E
  // and "open" is 6F 70 65 6E.
  const QString codeHex = QString::fromLatin1(QByteArray("hidden").toHex(' ').toUpper());
  const QString noteHex = QString::fromLatin1(QByteArray("open").toHex(' ').toUpper());
  EXPECT_FALSE(text.contains(codeHex)) << text.toStdString();
  // The write and the read-back's reply both carry the note in clear.
  bool sentInClear = false, receivedInClear = false;
  // Finding the note in both directions also gives the check above its meaning: an empty trace, or
  // one in another format, would lack the code as well. The arrow and the note must be on the same
  // line.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    sentInClear = sentInClear || (line.contains(" >> ") && line.contains(noteHex));
    receivedInClear = receivedInClear || (line.contains(" << ") && line.contains(noteHex));
  }
  EXPECT_TRUE(sentInClear) << text.toStdString();
  EXPECT_TRUE(receivedInClear) << text.toStdString();
}

}  // namespace
}  // namespace pw::cli::test

namespace pw {

// This program's pages: the real ones with the memo page listed as a real page
// would be, before the page that changes the login. The linker takes this list
// instead of the program's own (pages/page_list.cpp).
const QList<PageDescription>& PageDescriptions() {
  static const QList<PageDescription> pages{mainpage::Description(), apn::Description(),
                                            boot::Description(),     gps::Description(),
                                            cli::test::MemoDescription(), dealer::Description()};
  return pages;
}

}  // namespace pw
