/*
 * Turns the command line into StartOptions, and tells beforehand whether text alone answers it.
 * Both parsers are set up by Describe, so the early check and the real parse accept the same
 * options. main asks AnsweredWithoutWindows before any application object exists, and
 * ParseStartOptions once there is one.
 */
#include "app/start_options.h"

#include <QCommandLineParser>

namespace pw::app {
namespace {

const QCommandLineOption kExtraPort(
    QStringLiteral("extra-port"),
    QStringLiteral("把串口设备 <路径> 加入通讯端口列表（可重复），例如虚拟串口。"),
    QStringLiteral("路径"));
const QCommandLineOption kDemo(
    QStringLiteral("demo"),
    QStringLiteral("启动内置的模拟对讲机，并把它的串口列在第一位，无需连接对讲机即可试用。"));

const QCommandLineOption kBatch(
    QStringLiteral("batch"),
    QStringLiteral("启动后打开“批量编程”窗口，载入计划文件 <计划.csv>（每行一台对讲机）。"),
    QStringLiteral("计划.csv"));
const QCommandLineOption kProfile(
    QStringLiteral("profile"),
    QStringLiteral("与 --batch 一起使用：各行共用的配置文件。"),
    QStringLiteral("文件"));

void Describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral("公网对讲写码软件"));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(kExtraPort);
  parser.addOption(kDemo);
  parser.addOption(kBatch);
  parser.addOption(kProfile);
}

}  // namespace

StartOptions ParseStartOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  Describe(parser);
  parser.process(arguments);

  StartOptions options;
  // An empty path (a script's variable left unset) names no port: listed, it
  // would be a nameless port the order window checks its plan against.
  for (const QString& port : parser.values(kExtraPort))
    if (!port.trimmed().isEmpty()) options.extraPorts << port;
  options.demo = parser.isSet(kDemo);
  // value() gives the last path when the option is repeated and an empty string when it is absent,
  // which OpenStartOrder takes as no order.
  options.batchPlan = parser.value(kBatch);
  options.batchProfile = parser.value(kProfile);
  return options;
}

bool AnsweredWithoutWindows(const QStringList& arguments) {
  QCommandLineParser parser;
  Describe(parser);
  // A mistake counts as answered: main then calls ParseStartOptions, whose process() prints the
  // error and exits.
  if (!parser.parse(arguments)) return true;
  return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")) ||
         parser.isSet(QStringLiteral("version"));
}

}  // namespace pw::app
