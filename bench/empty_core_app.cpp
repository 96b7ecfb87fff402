// The least a Qt command-line program can start with: a QCoreApplication that
// ends at once. bench_startup holds pocwriter-cli's start-up against it.
#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return 0;
}
