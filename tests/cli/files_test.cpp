// The files a command writes: checked before any radio is touched, never the
// file it reads, a device or FIFO written into and left as it is, a regular
// file replaced whole and for its owner only, and every write error exit 8.
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <thread>

#include "cli_fixture.h"

namespace pw::cli::test {
namespace {

// Runs whole commands through Exec, then looks at the exit code, the captured output, the files on
// disk and what the radio was sent. A Cli keeps its radios and files between commands, so a test
// can write a page and read it back on the same one, while table cases each start with a fresh
// one. An empty radios.writes(kPort) shows that a command stopped before it sent anything. FIFOs
// and /dev/zero take the place of files that are not regular, so these tests need a POSIX system.
const QString kPort = QStringLiteral("P");

QStringList WriteBoot() { return {"write", "boot", "--port", kPort, "--boot1", "A", "--boot2", "B"}; }

TEST(Files, AnOutputThatCannotBeKeptStopsTheCommandBeforeTheRadio) {
  struct Case {
    const char* what;
    // A function and not a list, because the paths exist only once the case has made its own Cli.
    std::function<QStringList(Cli&)> args;
    QString mentions;
    QString untouched;  // a file that must keep its content
  };
  // In the first three cases one path is both input and output. Opening it for output would empty
  // the file the command is meant to read.
  const Case cases[] = {
      {"a report that is the plan",
       [](Cli& t) {
         const QString plan = t.File("plan.csv", "account,password\n1,p\n");
         return QStringList{"batch", plan, "--ports", kPort, "--report", plan};
       },
       "plan.csv", "plan.csv"},
      {"a trace that is the profile",
       [](Cli& t) {
         const QString profile = t.File("p.json", R"({"format": "pocwriter-profile", "version": 2, "boot": {"message1": "a"}})");
         return QStringList{"write", "--port", kPort, "--profile", profile, "--trace", profile};
       },
       "p.json", "p.json"},
      {"a trace that is a password file",
       [](Cli& t) {
         const QString pw = t.File("pw", "pw1\n");
         return QStringList{"write", "main", "--port", kPort, "--password-file", pw, "--trace", pw};
       },
       "pw", "pw"},
      {"an output in a folder that does not exist",
       [](Cli& t) { return QStringList{"read", "--all", "--port", kPort, "-o", t.Path("missing/x.json")}; }, "missing",
       ""},
      {"an output that is a folder", [](Cli& t) { return QStringList{"read", "main", "--port", kPort, "-o", t.Path("")}; },
       "目录", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cli t;
    const QStringList args = c.args(t);
    // Taken after args has run, since that call is what creates the file.
    QByteArray before;
    if (!c.untouched.isEmpty()) {
      QFile f(t.Path(c.untouched));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      before = f.readAll();
    }
    EXPECT_EQ(t.Exec(args), kExitFileError);
    EXPECT_TRUE(t.io.stderrText.contains(c.mentions)) << t.io.stderrText.toStdString();
    EXPECT_TRUE(t.radios.writes(kPort).isEmpty());
    if (!c.untouched.isEmpty()) {
      QFile f(t.Path(c.untouched));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), before);
    }
  }
}

TEST(Files, ARefusedCommandCreatesAndEmptiesNoFile) {
  Cli t;
  const QString kept = t.File("kept.log", "earlier trace\n");
  // Nineteen letters are too many for a boot message. Had the trace been opened before that check,
  // its earlier content would be lost.
  EXPECT_EQ(t.Exec({"write", "boot", "--port", kPort, "--boot1", QString(19, 'a'), "--trace", kept}), kExitRefused);
  EXPECT_EQ(t.Exec({"write", "boot", "--port", kPort, "--boot1", QString(19, 'a'), "--trace", t.Path("new.log")}),
            kExitRefused);
  // The literal is split because \x1b1 would be read as one escape. The password is 7, ESC, 1, and
  // it must be refused before either output is created.
  EXPECT_EQ(t.Exec({"read", "main", "--port", kPort, "--dealer-password-file", t.File("d", "7\x1b" "1\n"), "-o",
                    t.Path("out.json"), "--trace", t.Path("new.log")}),
            kExitRefused);
  QFile f(kept);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "earlier trace\n");
  EXPECT_FALSE(QFile::exists(t.Path("new.log")));
  EXPECT_FALSE(QFile::exists(t.Path("out.json")));
}

// A FIFO stands for any file that is not a regular one (a device node too):
// written into where it is, never replaced, its mode as it was.
TEST(Files, AFifoIsWrittenIntoAndKeepsItsMode) {
  Cli t;
  // Gives the radio boot messages, so the reads below have something to return.
  ASSERT_EQ(t.Exec(WriteBoot()), kExitOk);
  for (const char* option : {"-o", "--trace"}) {
    SCOPED_TRACE(option);
    const QString fifo = t.Path(QStringLiteral("fifo%1").arg(option));
    // The umask is applied to this mode, so the exact comparison further down relies on one that
    // leaves 0644 alone, such as 022.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QByteArray got;
    // Opening a FIFO for writing normally waits for a reader, so the reader needs a thread of its
    // own. Its readAll ends when the command closes its end.
    std::thread reader([&] {
      QFile f(fifo);
      if (f.open(QIODevice::ReadOnly)) got = f.readAll();
    });
    EXPECT_EQ(t.Exec({"read", "boot", "--port", kPort, "--json", option, fifo}), kExitOk) << t.io.stderrText.toStdString();
    // got belongs to the reader thread until this join; reading it earlier would be a data race.
    reader.join();
    EXPECT_FALSE(got.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    // An output replaced by renaming a new file over it would be a regular file here.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0644u);
  }
}

TEST(Files, ReportsAndTextWithPasswordsAreForTheirOwnerOnly) {
  Cli t;
  const QString report = t.File("r.csv", "old");
  // The old report is made readable by others first, so the check below shows that the new one
  // does not inherit its permissions.
  QFile(report).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  ASSERT_EQ(t.Exec({"batch", t.File("plan.csv", "boot1,boot2\nA,B\n"), "--ports", kPort, "--report", report}), kExitOk)
      << t.io.stderrText.toStdString();
  EXPECT_EQ(QFile(report).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

  ASSERT_EQ(t.Exec({"read", "main", "--port", kPort}), kExitOk);
  // Only output that contains passwords is restricted: the plain read leaves the counter at 0, the
  // one with passwords raises it to 1.
  EXPECT_EQ(t.io.restrictCalls, 0);
  ASSERT_EQ(t.Exec({"read", "main", "--port", kPort, "--with-passwords"}), kExitOk);
  EXPECT_EQ(t.io.restrictCalls, 1);
}

TEST(Files, OutputThatNeverReachedItsFileExits8) {
  Cli t;
  // The fake reports its standard output as lost, so the exit code must tell of a file error and
  // not of a successful read.
  t.io.lostOutput = "无法写入标准输出：No space left on device";
  EXPECT_EQ(t.Exec({"read", "boot", "--port", kPort, "--json"}), kExitFileError);
  EXPECT_TRUE(t.io.stderrText.contains("无法写入标准输出")) << t.io.stderrText.toStdString();
}

TEST(Files, APasswordFileIsAFirstLineOfARegularFile) {
  struct Case {
    const char* what;
    std::function<QString(Cli&)> file;
    int code;
  };
  // Reading the first two to the end, or waiting for them to open, could hang the command, so they
  // are file errors. The third is a regular file whose content is wrong, hence a refusal.
  const Case cases[] = {
      {"a device that never ends", [](Cli&) { return QStringLiteral("/dev/zero"); }, kExitFileError},
      {"a FIFO without a writer",
       [](Cli& t) {
         const QString fifo = t.Path("pwfifo");
         ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
         return fifo;
       },
       kExitFileError},
      {"a first line longer than any password", [](Cli& t) { return t.File("long", QByteArray(5000, 'a')); },
       kExitRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cli t;
    EXPECT_EQ(t.Exec({"write", "apn", "--port", kPort, "--apn-name", "cmnet", "--apn-password-file", c.file(t)}), c.code);
    EXPECT_TRUE(t.radios.writes(kPort).isEmpty());
  }
  Cli t;
  ASSERT_EQ(t.Exec({"write", "apn", "--port", kPort, "--apn-name", "cmnet", "--apn-password-file",
                    t.File("two", "first\nsecond\n")}),
            kExitOk);
  // Reading the password back from the radio shows that "second" and the line end were not sent
  // with it.
  ASSERT_EQ(t.Exec({"read", "apn", "--port", kPort, "--with-passwords"}), kExitOk);
  EXPECT_TRUE(t.io.stdoutText.contains("APN密码: first\n")) << t.io.stdoutText.toStdString();
}

}  // namespace
}  // namespace pw::cli::test
