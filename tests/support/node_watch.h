#pragma once
// Watches a device node through inotify: every open and close of it, every
// write to it and read from it, by anyone, in the order they happened. Tells
// how often the program opened a line and what came between.

#include <QList>
#include <QString>
#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace pw::test {

class NodeWatch {
 public:
  enum Event { Open, Close, Write, Read };

  explicit NodeWatch(const QString& node) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 &&
        ::inotify_add_watch(fd_, QFile::encodeName(node).constData(),
                            IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MODIFY | IN_ACCESS) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~NodeWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  NodeWatch(const NodeWatch&) = delete;
  NodeWatch& operator=(const NodeWatch&) = delete;

  bool ok() const { return fd_ >= 0; }

  // What happened since the last call. The kernel folds a run of the same
  // event into one: several writes in a row may show as one Write.
  QList<Event> take() {
    QList<Event> events;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if (e->mask & IN_OPEN) events << Open;
        if (e->mask & IN_MODIFY) events << Write;
        if (e->mask & IN_ACCESS) events << Read;
        if (e->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) events << Close;
        at += ssize_t(sizeof(inotify_event) + e->len);
      }
    }
    return events;
  }

  static int Count(const QList<Event>& events, Event which) { return int(events.count(which)); }

  // "open write close" for failure messages.
  static std::string Describe(const QList<Event>& events) {
    static const char* const kNames[] = {"open", "close", "write", "read"};
    std::string out;
    for (Event e : events) out += (out.empty() ? "" : " ") + std::string(kNames[e]);
    return out.empty() ? "(nothing)" : out;
  }

 private:
  int fd_ = -1;
};

}  // namespace pw::test
