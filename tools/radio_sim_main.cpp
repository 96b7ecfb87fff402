// pocwriter-radio-sim: a simulated radio on a pseudo-terminal. Prints the
// device path as its first line; point the writer (or any serial tool) at it.

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

#include "host/help_text.h"
#include "link/system_error.h"
#include "link/cp936.h"
#include "pocwriter_version.h"
#include "quit_on_signal.h"
#include "sim/pty_radio.h"

namespace {

using pw::sim::PtyRadio;
using pw::sim::Radio;

// Returns 2, so main can report an error and end with that exit status in one return statement.
// The save and standard input handlers drop the result: there the message is printed and the
// program goes on.
int Fail(const QString& text) {
  std::fprintf(stderr, "pocwriter-radio-sim: %s\n", text.toLocal8Bit().constData());
  return 2;
}

// Reads a decimal option value and writes it to out only when it is a number that fits an int and
// is at least lowest; otherwise out keeps what it held. Empty text counts as a failure, so an
// option without a default has to be tested with isSet first.
bool IntValue(const QCommandLineParser& parser, const QString& name, int lowest, int* out) {
  bool ok = false;
  const int value = parser.value(name).toInt(&ok);
  if (!ok || value < lowest) return false;
  *out = value;
  return true;
}

// QSaveFile writes to a temporary file and renames it in commit, so a reader sees the old content
// or the new, never half of it. The result of write needs no check of its own, because commit
// returns false after a failed write.
bool SaveFile(const QString& path, const QByteArray& memory) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(memory);
  return file.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("pocwriter-radio-sim"));
  QCoreApplication::setApplicationVersion(QStringLiteral(POCWRITER_VERSION));

  pw::host::HelpingParser parser;
  parser.setApplicationDescription(
      QStringLiteral("在伪终端上模拟对讲机。第一行输出设备路径，写码软件打开该路径即可。"));
  parser.addOptions({
      {{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示这份帮助。")},
      {{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("显示版本。")},
      {QStringLiteral("load"), QStringLiteral("从文件载入 256 字节的存储器映像。"), QStringLiteral("文件")},
      {QStringLiteral("save"), QStringLiteral("每次写入后及退出时把存储器映像存入文件。"), QStringLiteral("文件")},
      {QStringLiteral("password"), QStringLiteral("经销商密码（1 到 7 字节，默认 708219）。"), QStringLiteral("密码")},
      {QStringLiteral("silent"), QStringLiteral("什么都不回答。")},
      {QStringLiteral("switch-stdin"),
       QStringLiteral("从标准输入换对讲机：一行 off 拿走电缆上的对讲机（此后什么都不回答），一行 new "
                      "接上一台新的（存储器回到启动时的样子）。")},
      {QStringLiteral("wrong-login-reply"), QStringLiteral("正确的登录回答 0x15 而不是 0x06。")},
      {QStringLiteral("double-ack"), QStringLiteral("以 0x06 0x06 代替 0x06。")},
      {QStringLiteral("echo"), QStringLiteral("回答前先回显命令。")},
      {QStringLiteral("delay"), QStringLiteral("每个回答推迟这么多毫秒。"), QStringLiteral("毫秒")},
      {QStringLiteral("answer-delay-ms"),
       QStringLiteral("命令结束到回答开始的时间（默认 30）。"), QStringLiteral("毫秒"), QStringLiteral("30")},
      {QStringLiteral("write-delay-ms"),
       QStringLiteral("写入命令多用的时间（存入闪存，默认 60）。"), QStringLiteral("毫秒"), QStringLiteral("60")},
      {QStringLiteral("jitter-ms"),
       QStringLiteral("每个回答的时间随机多或少至多这么多（默认 5）。"), QStringLiteral("毫秒"), QStringLiteral("5")},
      {QStringLiteral("late-every"),
       QStringLiteral("每这么多个命令中有一个回答来得晚（见 --late-ms）。"), QStringLiteral("命令数")},
      {QStringLiteral("late-ms"),
       QStringLiteral("来得晚的回答再推迟这么多毫秒（默认 150，仍在规定的等待之内）。"), QStringLiteral("毫秒"),
       QStringLiteral("150")},
      {QStringLiteral("read-delta"), QStringLiteral("读回答多（负数为少）这么多字节。"), QStringLiteral("字节数")},
      {QStringLiteral("withhold-write-ack"), QStringLiteral("保存写入但不应答。")},
      {QStringLiteral("hangup-after"), QStringLiteral("处理这么多个命令后挂断并退出。"), QStringLiteral("命令数")},
      {QStringLiteral("log"), QStringLiteral("在标准错误上以十六进制输出每个命令及回答。")},
      {QStringLiteral("path-file"),
       QStringLiteral("把设备路径也写入文件（后台运行时用它取得路径）。"), QStringLiteral("文件")},
  });
  // parse, unlike process, neither prints nor exits by itself, which leaves errors, version and
  // help to the code below. An unknown option is shown with the dashes it takes: x as -x, foo as
  // --foo.
  if (!parser.parse(QCoreApplication::arguments())) {
    const QStringList unknown = parser.unknownOptionNames();
    return Fail(unknown.isEmpty()
                    ? QStringLiteral("命令行有误（%1）").arg(parser.errorText())
                    : QStringLiteral("未知的选项 %1%2")
                          .arg(unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                               unknown.first()));
  }
  if (parser.isSet(QStringLiteral("version"))) {
    std::fputs(QStringLiteral("pocwriter-radio-sim %1\n").arg(QStringLiteral(POCWRITER_VERSION)).toLocal8Bit().constData(),
               stdout);
    return 0;
  }
  if (parser.isSet(QStringLiteral("help"))) {
    std::fputs(parser.chineseHelp(QStringLiteral("用法: pocwriter-radio-sim [选项]")).toLocal8Bit().constData(),
               stdout);
    return 0;
  }

  PtyRadio pty;
  Radio& radio = pty.radio();

  const QString savePath = parser.value(QStringLiteral("save"));
  if (parser.isSet(QStringLiteral("load"))) {
    QFile file(parser.value(QStringLiteral("load")));
    if (!file.open(QIODevice::ReadOnly))
      return Fail(QStringLiteral("无法读取 %1：%2").arg(file.fileName(), pw::DescribeSystemError(file.error(), file.errorString())));
    const QByteArray image = file.readAll();
    // Only an image of exactly the memory's size is accepted, and it is checked before it replaces
    // the radio's memory.
    if (image.size() != Radio::kMemorySize)
      return Fail(QStringLiteral("%1 有 %2 字节，存储器映像应为 %3 字节")
                      .arg(file.fileName())
                      .arg(image.size())
                      .arg(Radio::kMemorySize));
    radio.memory() = image;
  }
  if (parser.isSet(QStringLiteral("password"))) {
    // The limit counts encoded bytes, not characters: three Chinese characters make 6 bytes and
    // pass, four make 8 and are refused. Text that cannot be encoded is refused as well.
    const auto password = pw::cp936::encode(parser.value(QStringLiteral("password")));
    if (!password || password->isEmpty() || password->size() > 7)
      return Fail(QStringLiteral("经销商密码须为 1 到 7 字节的 GBK 文本"));
    radio.setDealerPassword(*password);
  }

  // A reference to the radio's own settings, not a copy: the assignments below take effect
  // directly, and the standard input handler later changes silent through it.
  pw::sim::Faults& faults = radio.faults();
  faults.silent = parser.isSet(QStringLiteral("silent"));
  faults.wrongLoginReply = parser.isSet(QStringLiteral("wrong-login-reply"));
  faults.doubleAck = parser.isSet(QStringLiteral("double-ack"));
  faults.echo = parser.isSet(QStringLiteral("echo"));
  faults.withholdWriteAck = parser.isSet(QStringLiteral("withhold-write-ack"));
  // This option has no default, so its value is read only when it was given. Those declared with a
  // default, such as --answer-delay-ms, are read without that test.
  if (parser.isSet(QStringLiteral("delay")) &&
      !IntValue(parser, QStringLiteral("delay"), 0, &faults.delayMs))
    return Fail(QStringLiteral("--delay 须为非负整数"));
  pw::sim::AnswerTimes times;
  // A new seed for each run, so runs do not repeat one another's random sequence.
  times.seed = QRandomGenerator::system()->generate();
  if (!IntValue(parser, QStringLiteral("answer-delay-ms"), 0, &times.answerMs))
    return Fail(QStringLiteral("--answer-delay-ms 须为非负整数"));
  if (!IntValue(parser, QStringLiteral("write-delay-ms"), 0, &times.afterWriteMs))
    return Fail(QStringLiteral("--write-delay-ms 须为非负整数"));
  if (!IntValue(parser, QStringLiteral("jitter-ms"), 0, &times.jitterMs))
    return Fail(QStringLiteral("--jitter-ms 须为非负整数"));
  radio.setAnswerTimes(times);
  // The lowest value here is 1, as the option names one command in every so many; 0 is refused.
  if (parser.isSet(QStringLiteral("late-every")) &&
      !IntValue(parser, QStringLiteral("late-every"), 1, &faults.lateEvery))
    return Fail(QStringLiteral("--late-every 须为正整数"));
  if (!IntValue(parser, QStringLiteral("late-ms"), 0, &faults.lateMs))
    return Fail(QStringLiteral("--late-ms 须为非负整数"));
  if (parser.isSet(QStringLiteral("read-delta")) &&
      !IntValue(parser, QStringLiteral("read-delta"), -255, &faults.readLengthDelta))
    return Fail(QStringLiteral("--read-delta 须为整数"));
  if (parser.isSet(QStringLiteral("hangup-after")) &&
      !IntValue(parser, QStringLiteral("hangup-after"), 0, &faults.hangUpAfter))
    return Fail(QStringLiteral("--hangup-after 须为非负整数"));

  QString error;
  // The terminal is opened only after the image and the options above have been accepted, so a
  // mistake in them ends the program before any device exists.
  if (!pty.start(&error)) return Fail(QStringLiteral("无法打开伪终端：%1").arg(error));

  // The image last written to the file. It moves forward only when a write succeeds, so after a
  // failure the next call of save tries again, and commands that change nothing cost no write.
  QByteArray saved = radio.memory();
  const auto save = [&] {
    if (savePath.isEmpty() || radio.memory() == saved) return;
    if (SaveFile(savePath, radio.memory()))
      saved = radio.memory();
    else
      Fail(QStringLiteral("无法写入 %1").arg(savePath));
  };
  // Written once at the start, so the file exists before the first command and a path that cannot
  // be written ends the program now, not after a session.
  if (!savePath.isEmpty() && !SaveFile(savePath, saved))
    return Fail(QStringLiteral("无法写入 %1").arg(savePath));

  // The cable stays where it is while radios come and go on its end: a look
  // already under way reaches the radio switched on meanwhile, as on a real cable.
  const QByteArray fresh = radio.memory();
  // Kept between calls because a read may end in mid-line: "of" waits here until "f" and the
  // newline arrive.
  QByteArray switchLine;
  if (parser.isSet(QStringLiteral("switch-stdin"))) {
    auto* stdinReady = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(stdinReady, &QSocketNotifier::activated, &app, [&, stdinReady] {
      char chunk[256];
      // One read for each activation, since a second could block the event loop. Input left over
      // activates the notifier again.
      const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
      if (n <= 0) {
        // At end of input the descriptor stays readable, so an enabled notifier would fire without
        // end.
        stdinReady->setEnabled(false);  // the other end closed: the radio stays as it is
        return;
      }
      switchLine.append(chunk, int(n));
      // Takes out one complete line per turn. With "off\nnew\n" end is 3, the word is "off", and
      // removing 4 bytes leaves "new\n" for the next turn. An unfinished line stays in the buffer,
      // and blank lines are ignored.
      for (int end; (end = switchLine.indexOf('\n')) >= 0; switchLine.remove(0, end + 1)) {
        const QByteArray word = switchLine.left(end).trimmed();
        if (word == "off") {
          faults.silent = true;
          radio.linkClosed();
        } else if (word == "new") {
          // Back to the image held at startup, including one given with --load. The save file
          // follows at the next handled command or at exit.
          radio.memory() = fresh;
          radio.linkClosed();
          // This also ends a silence that was asked for with --silent.
          faults.silent = false;
        } else if (!word.isEmpty()) {
          Fail(QStringLiteral("标准输入的 %1 不是 off 或 new").arg(QString::fromLocal8Bit(word)));
        }
      }
    });
  }

  const bool log = parser.isSet(QStringLiteral("log"));
  QObject::connect(&pty, &PtyRadio::commandHandled, &pty,
                   [&](const QByteArray& command, const QByteArray& answer) {
                     if (log) {
                       std::fprintf(stderr, "> %s\n< %s\n", command.toHex(' ').toUpper().constData(),
                                    answer.toHex(' ').toUpper().constData());
                       std::fflush(stderr);
                     }
                     // Runs after every command; the comparison in save decides whether the file
                     // is written.
                     save();
                   });
  QObject::connect(&pty, &PtyRadio::hungUp, &app, [&] {
    if (log) std::fputs("挂断\n", stderr);
    QCoreApplication::quit();
  });
  // Set up before the path is given out, so a script that stops the program as soon as it knows
  // the path still gets the final save.
  pw::tools::QuitOnTerminationSignals();

  // The program runs until it is stopped, so `$(pocwriter-radio-sim | head -1)`
  // would wait for ever on the open pipe; a script started in the background
  // reads the path from this file, which appears whole or not at all.
  if (parser.isSet(QStringLiteral("path-file")) &&
      !SaveFile(parser.value(QStringLiteral("path-file")), pty.devicePath().toLocal8Bit() + '\n'))
    return Fail(QStringLiteral("无法写入 %1").arg(parser.value(QStringLiteral("path-file"))));
  std::printf("%s\n", pty.devicePath().toLocal8Bit().constData());
  // Standard output is fully buffered when it is a pipe, so without the flush a reader would not
  // get the path while the program runs.
  std::fflush(stdout);

  const int code = app.exec();
  // Catches a change that no handled command has saved yet, such as a "new" just before the end.
  save();
  return code;
}
