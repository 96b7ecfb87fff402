#pragma once
// The subcommands, one file each. Each returns the exit code (exit_codes.h).

#include "cli/command_line.h"
#include "cli/io.h"
#include "cli/programming_names.h"
#include "host/ports/port_identity.h"
#include "programming/link/link_factory.h"

namespace pw::cli {

// How each declares itself to the command line (subcommand.h).
struct Subcommand;
extern const Subcommand kPortsCommand;
extern const Subcommand kReadCommand;
extern const Subcommand kWriteCommand;
extern const Subcommand kBatchCommand;
extern const Subcommand kDoctorCommand;
extern const Subcommand kHistoryCommand;
extern const Subcommand kRestoreCommand;
extern const Subcommand kVerifyCommand;
extern const Subcommand kReleaseCommand;
extern const Subcommand kRecordCommand;

// The serial ports, one per line with what the system knows of each, or JSON.
int Ports(const CommandLine& cl, Io& io);
// The system's ports and the extra ones, as listed, with their identities.
QList<host::PortIdentity> KnownPorts(const QStringList& extraPorts, Io& io);
// What stops cables from working here, and how to fix it.
int Doctor(const CommandLine& cl, Io& io, const LinkFactory& links);
// One page, or every page a dealer sees, into the terminal, JSON or a profile.
int Read(const CommandLine& cl, Io& io, const LinkFactory& links);
// One page from options, or a profile's pages.
int Write(const CommandLine& cl, Io& io, const LinkFactory& links);
// A plan's rows over parallel ports, with a report.
int Batch(const CommandLine& cl, Io& io, const LinkFactory& links);
// The programming record, newest first, or its old entries purged.
int History(const CommandLine& cl, Io& io);
// A record's backup or read written back to a radio.
int Restore(const CommandLine& cl, Io& io, const LinkFactory& links);
// A row or an account left pending, given up by the dealer once its radio is gone.
int Release(const CommandLine& cl, Io& io);
// The shop's record made or upgraded by its administrator, with its roles and key.
int RecordSetup(const CommandLine& cl, Io& io);
// The radio compared with a profile; nothing is written.
int Verify(const CommandLine& cl, Io& io, const LinkFactory& links);
// With --port: one read with the whole waits, the radio's answer times, and
// whether quick timing suits it.
int DoctorTiming(const CommandLine& cl, Io& io, const LinkFactory& links);

}  // namespace pw::cli
