// What a window shows of a running order: each port's tile from its news, the
// radios per hour since the start, and the last results, newest first.
#include "station/station_board.h"

#include <gtest/gtest.h>

namespace pw::station {
namespace {

using W = PortNews::What;
using T = Tile::Tone;

PortNews News(W what, int row = 0, const QString& account = {}, const QString& text = {}) {
  PortNews n;
  n.what = what;
  n.row = row;
  n.account = account;
  n.text = text;
  return n;
}

TEST(StationBoard, EachNewsShowsItsStateWithTheRowAndWhatTheDealerNeeds) {
  const struct {
    PortNews news;
    T tone;
    QString state, detail;
  } cases[] = {
      {News(W::Looking), T::Waiting, "等待对讲机", ""},
      {News(W::Writing, 3), T::Busy, "写入中", "第3行"},
      {News(W::Writing, 3, {}, "主设置 写入"), T::Busy, "写入中", "第3行  主设置 写入"},
      {News(W::Verified, 3, "1003"), T::Good, "成功", "第3行  账号 1003"},
      {News(W::AlreadyDone, 1, "1001"), T::Good, "已写过", "第1行  账号 1001，已校验，没有再写入"},
      {News(W::HoldsRow, 2, "1002"), T::Warning, "没有写入",
       "第2行  这台对讲机已有账号 1002（没有校验或正在另一串口写入）"},
      {News(W::Failed, 4, {}, "请检查串口"), T::Bad, "失败", "第4行  请检查串口"},
      {News(W::Failed, 0, {}, "密码错误"), T::Bad, "失败", "密码错误"},
      {News(W::Unverified, 4, {}, "未校验"), T::Bad, "失败", "第4行  未校验"},
      {News(W::NoRowLeft), T::Waiting, "没有可分配的行", "等待其他串口的结果"},
      {News(W::LoginRefused, 0, {}, "请检查串口与对讲机是否连接或者经销商密码错误!"), T::Bad, "失败",
       "经销商密码不对，对讲机没有登录，没有写入"},
      {News(W::NoPort, 0, {}, "没有这个串口（COM9）"), T::Bad, "没有这个串口", "没有这个串口（COM9）"},
  };
  for (const auto& c : cases) {
    StationBoard board({"A"}, [] { return qint64(0); });
    board.started();
    board.take(c.news);
    const Tile& t = board.tiles().first();
    EXPECT_EQ(t.tone, c.tone) << int(c.news.what);
    EXPECT_EQ(t.state, c.state) << int(c.news.what);
    EXPECT_EQ(t.detail, c.detail) << int(c.news.what);
  }
}

// A result stays on its tile until the radio is taken away, and through a
// stop; a port that was only looking says it stopped.
TEST(StationBoard, AResultStaysUntilTheRadioIsGoneAndThroughAStop) {
  StationBoard board({"A", "B", "C"}, [] { return qint64(0); });
  board.started();
  PortNews done = News(W::Verified, 1, "1001");
  board.take(done);
  PortNews gone = News(W::WaitingGone, 1);
  board.take(gone);
  PortNews writing = News(W::Writing, 2);
  writing.port = 2;
  board.take(writing);
  EXPECT_EQ(board.tiles()[0].state, "成功");
  board.stopped();
  EXPECT_EQ(board.tiles()[0].state, "成功");
  EXPECT_EQ(board.tiles()[1].state, "已停止");
  EXPECT_EQ(board.tiles()[2].state, "已停止");
  // News of a port the board does not have is left alone.
  PortNews stray = News(W::Verified, 9, "x");
  stray.port = 7;
  board.take(stray);
  EXPECT_EQ(board.verifiedSinceStart(), 1);
}

// The rate is said once three radios are done, over the radios of the last
// ten minutes: a first radio done early, or four cables finishing together,
// never make it leap.
TEST(StationBoard, RadiosPerHourAreSaidOnceThreeAreDoneOverTheLastMinutes) {
  const qint64 min = 60 * 1000;
  const struct {
    const char* what;
    QList<qint64> doneAt;  // minutes after the start, each a verified radio
    qint64 now;            // minutes after the start
    QString rate;
  } cases[] = {
      {"none yet", {}, 1, "每小时 — 台"},
      {"one radio after a few seconds", {0}, 1, "每小时 — 台"},
      {"two", {1, 2}, 2, "每小时 — 台"},
      {"three in three minutes", {1, 2, 3}, 3, "每小时 60 台"},
      {"four cables finishing together, twice", {1, 1, 1, 1, 2, 2, 2, 2}, 2, "每小时 240 台"},
      {"only the last ten minutes count", {1, 2, 3, 4, 15, 16, 17, 18, 19, 20}, 20, "每小时 36 台"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qint64 now = 1'000'000;
    const qint64 start = now;
    StationBoard board({"A"}, [&now] { return now; });
    board.started();
    for (qint64 at : c.doneAt) {
      now = start + at * min;
      board.take(News(W::Verified, 1, "1001"));
    }
    board.take(News(W::AlreadyDone, 2, "1002"));  // not written by this start
    board.take(News(W::Failed, 3, {}, "x"));
    now = start + c.now * min;
    EXPECT_EQ(board.rateText(), c.rate);
  }
}

TEST(StationBoard, ANewStartCountsTheRateAnew) {
  qint64 now = 0;
  StationBoard board({"A"}, [&now] { return now; });
  board.started();
  for (int i = 0; i < 3; ++i) board.take(News(W::Verified, i + 1, "x"));
  now += 60 * 1000;
  EXPECT_EQ(board.perHour(), 180);
  board.started();
  now += 60 * 1000;
  EXPECT_EQ(board.rateText(), "每小时 — 台");
}

TEST(StationBoard, TheLastResultsAreNewestFirstWithTimePortAndRow) {
  qint64 now = QDateTime(QDate(2026, 5, 4), QTime(9, 30, 15)).toMSecsSinceEpoch();
  StationBoard board({"COM3", "COM4"}, [&now] { return now; });
  board.started();
  board.take(News(W::Looking));
  board.take(News(W::Writing, 1));
  EXPECT_TRUE(board.lastResults().isEmpty()) << "only ends are results";
  for (int row = 1; row <= StationBoard::kLastResults + 2; ++row) {
    PortNews n = News(W::Verified, row, QString::number(1000 + row));
    n.port = row % 2;
    board.take(n);
    now += 1000;
  }
  ASSERT_EQ(board.lastResults().size(), StationBoard::kLastResults);
  EXPECT_EQ(board.lastResults().first(),
            QStringLiteral("09:30:22  COM3  第8行  成功：账号 1008"));
  EXPECT_EQ(board.lastResults().last(), QStringLiteral("09:30:17  COM4  第3行  成功：账号 1003"));
}

}  // namespace
}  // namespace pw::station
