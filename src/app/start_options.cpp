#include "app/start_options.h"

#include <QCommandLineParser>

namespace pw::app {

StartOptions ParseStartOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("公网对讲写码软件"));
  parser.addHelpOption();
  const QCommandLineOption extraPort(
      QStringLiteral("extra-port"),
      QStringLiteral("把串口设备 <路径> 加入通讯端口列表（可重复），例如虚拟串口。"),
      QStringLiteral("路径"));
  const QCommandLineOption demo(
      QStringLiteral("demo"),
      QStringLiteral("启动内置的模拟对讲机，并把它的串口列在第一位，无需连接对讲机即可试用。"));
  parser.addOption(extraPort);
  parser.addOption(demo);
  parser.process(arguments);

  StartOptions options;
  options.extraPorts = parser.values(extraPort);
  options.demo = parser.isSet(demo);
  return options;
}

}  // namespace pw::app
