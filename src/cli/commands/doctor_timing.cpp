// pocwriter-cli doctor --port: one read of the main settings with the whole
// waits, and the radio's answer times, to tell a dealer whether quick timing
// suits this radio (and cable) before a whole order is programmed with it.
#include "cli/commands/commands.h"

#include <QElapsedTimer>

#include "cli/commands/common.h"
#include "cli/commands/options.h"
#include "cli/commands/subcommand.h"
#include "cli/programming_names.h"
#include "link/frames.h"
#include "link/timing.h"
#include "pages/main/main_exchange.h"
#include "programming/link/answer_times.h"

namespace pw::cli {
namespace {

struct Answered {
  QString command;
  AnswerTime time;
};

QString CommandName(const QByteArray& bytes) {
  if (bytes.startsWith("AT")) return QStringLiteral("关闭回显");
  if (bytes.startsWith(frames::kLoginPrefix)) return QStringLiteral("登录");
  if (bytes.startsWith('R')) return QStringLiteral("读取");
  if (bytes.startsWith('W')) return QStringLiteral("写入");
  return QStringLiteral("其他");
}

// Padded to `columns` terminal columns, a Chinese character taking two.
QString Padded(const QString& text, int columns) {
  int used = 0;
  for (QChar c : text) used += c.unicode() < 0x1100 ? 1 : 2;
  return text + QString(std::max(columns - used, 1), QLatin1Char(' '));
}

// Each message with the reason the exchange gave for it, as the other
// commands print them: who holds the port, or that the line went away.
class PrintedMessages : public MessageSink {
 public:
  explicit PrintedMessages(Io& io) : io_(io) {}
  void show(const QString& text) override {
    io_.err((reason.isEmpty() ? text : text + QStringLiteral(" 原因：") + reason) + QLatin1Char('\n'));
  }
  void hear(const ExchangeEvent& event) {
    if (event.kind == ExchangeEvent::Kind::PortNotOpened) reason = event.reason;
    if (event.kind == ExchangeEvent::Kind::HungUp)
      reason = QStringLiteral("串口在通讯过程中断开（对讲机掉线、拔出或关机）");
  }
  QString reason;

 private:
  Io& io_;
};

// Quick timing takes an answer once it is whole and the line has then been
// quiet for the guard: an answer that arrives in pieces further apart than
// that, or a radio that does not answer every command, is better served by
// the whole waits.
QString Verdict(const QList<Answered>& answers, Outcome outcome) {
  if (outcome != Outcome::Ok)
    return QStringLiteral("读取没有成功，无法判断：请先检查串口、写码线和经销商密码。");
  double slowest = 0;
  for (const Answered& a : answers) {
    if (a.time.bytes == 0)
      return QStringLiteral("不建议使用 quick：对讲机没有回答“%1”，quick 在这一步照样等满。").arg(a.command);
    if (a.time.lastMs - a.time.firstMs >= kQuickGuardMs)
      return QStringLiteral("不建议使用 quick：“%1”的回答分段到达，前后相隔 %2 ms，不短于 quick 的静默判定 %3 ms。")
          .arg(a.command)
          .arg(a.time.lastMs - a.time.firstMs, 0, 'f', 1)
          .arg(kQuickGuardMs);
    slowest = std::max(slowest, a.time.lastMs);
  }
  return QStringLiteral("适合使用 quick：每个回答都一次到齐，最慢的在命令发完后 %1 ms 收齐，远短于规定的等待。")
      .arg(slowest, 0, 'f', 1);
}

}  // namespace

int DoctorTiming(const CommandLine& cl, Io& io, const LinkFactory& links) {
  auto prepared = Prepare(cl, io);
  if (auto* error = std::get_if<SourceError>(&prepared)) return Fail(io, error->code, error->message);
  Prepared& p = std::get<Prepared>(prepared);
  if (auto error = OpenTrace(cl, p)) return Fail(io, error->code, error->message);
  mainpage::MainValues values;
  values.dealerPassword = ComposeDealerPassword(p.sources, std::nullopt, Profile(), io.defaultDealerPassword());

  auto link = MakeLink(links, cl.port, p.trace.get());
  link->setTiming(Timing::Fixed);  // what is measured must not depend on it
  QElapsedTimer clock;
  clock.start();
  AnswerTimer timer;
  QList<Answered> answers;
  QString pending;
  const auto answered = [&](const std::optional<AnswerTime>& time) {
    if (time) answers.append({pending, *time});
  };
  QObject::connect(link.get(), &Link::sent, link.get(), [&](const QByteArray& bytes) {
    answered(timer.sent(int(bytes.size()), clock.nsecsElapsed()));
    pending = CommandName(bytes);
  });
  QObject::connect(link.get(), &Link::arrived, link.get(),
                   [&](int count) { timer.arrived(count, clock.nsecsElapsed()); });
  QObject::connect(link.get(), &ObservedLink::closed, link.get(), [&] { answered(timer.take()); });

  PrintedMessages messages(io);
  mainpage::MainPageHooks hooks;
  hooks.values = [&values] { return values; };
  hooks.show = [](const mainpage::MainDisplay&) {};
  hooks.events = [&messages](const ExchangeEvent& event) { messages.hear(event); };
  const Outcome outcome = mainpage::ReadMain(*link, messages, cl.port, hooks);

  // Counted from the moment the command's last byte left, at 57600 baud.
  io.out(Padded(QStringLiteral("命令"), 10) + QStringLiteral("字节数  首字节（ms）  末字节（ms）\n"));
  for (const Answered& a : answers) {
    if (a.time.bytes == 0) {
      io.out(Padded(a.command, 10) + QStringLiteral("没有回答\n"));
      continue;
    }
    io.out(Padded(a.command, 10) + QStringLiteral("%1  %2  %3\n")
                                       .arg(a.time.bytes, 6)
                                       .arg(a.time.firstMs, 12, 'f', 1)
                                       .arg(a.time.lastMs, 12, 'f', 1));
  }
  io.out(Verdict(answers, outcome) + QLatin1Char('\n'));
  return Finish(io, p, ExitCodeFor(outcome, Direction::Read));
}

}  // namespace pw::cli
