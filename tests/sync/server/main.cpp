// The sync test server as a program, for the sync self-check and for trying the client by hand:
//
//   bw_sync_test_server [--port N] [--port-file PATH] [--invite ID] [--conflict POLICY]
//                       [--fault KIND[:PATH]] [--redirect STATUS[:PATH]] ...
//
// It listens on 127.0.0.1, port 8787 unless told otherwise (0 takes a free one), prints its base
// address on one line and, with --port-file, writes the port there once it listens; then one line
// for every request that arrived, its method and path (never a body or a header). It runs until
// it is stopped. The initial password of an invited account comes from the environment variable
// BW_SYNC_INVITE_PASSWORD, never from the command line.

#include "platform/api/system_clock.h"
#include "sync_test_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Puts the message on stderr, so stdout carries only the address and the request lines, and
// returns the exit code 2 for main to pass on.
int fail(const QString &message)
{
    std::fprintf(stderr, "bw_sync_test_server: %s\n", qPrintable(message));
    return 2;
}

// Unknown names give nothing, which main turns into an error instead of running without the fault.
std::optional<SyncTestServer::Fault> faultNamed(const QString &name)
{
    if (name == u"drop")
        return SyncTestServer::Fault::dropConnection;
    if (name == u"drop-after")
        return SyncTestServer::Fault::dropAfterActing;
    if (name == u"error")
        return SyncTestServer::Fault::serverError;
    if (name == u"slow")
        return SyncTestServer::Fault::slowReply;
    if (name == u"endless")
        return SyncTestServer::Fault::endlessHasMore;
    return std::nullopt;
}

std::optional<SyncTestServer::ConflictPolicy> policyNamed(const QString &name)
{
    if (name == u"newest")
        return SyncTestServer::ConflictPolicy::newestKept;
    if (name == u"arrival")
        return SyncTestServer::ConflictPolicy::lastArrival;
    return std::nullopt;
}

// "KIND[:PATH]" as the kind and the path, "/api/" when none is given.
std::pair<QString, QString> kindAndPath(const QString &option)
{
    // Only the first colon splits: "slow:/api/sync" gives "slow" and "/api/sync", while "slow"
    // alone gives "/api/". With "slow:" the path is empty, a prefix that every request path
    // matches.
    const qsizetype colon = option.indexOf(u':');
    return {colon < 0 ? option : option.left(colon), colon < 0 ? u"/api/"_s : option.mid(colon + 1)};
}

// Reads a whole number of zero or more; text such as "12x" or "-1" gives nothing. An option left
// out falls back to the default text declared below, so it parses as well.
std::optional<int> count(const QCommandLineParser &parser, const QString &option)
{
    bool ok = false;
    const int n = parser.value(option).toInt(&ok);
    return ok && n >= 0 ? std::optional(n) : std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Sync server for tests, in memory, on 127.0.0.1."_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"port"_s, u"Port to listen on; 0 takes a free one."_s, u"port"_s, u"8787"_s},
        {u"port-file"_s, u"Write the port to this file once listening."_s, u"path"_s},
        {u"invite"_s, u"Add an invited account (password from BW_SYNC_INVITE_PASSWORD)."_s, u"id"_s},
        {u"conflict"_s,
            u"Which of two versions of a record is kept: newest (the later edit) or arrival (the last pushed)."_s,
            u"policy"_s, u"newest"_s},
        {u"fault"_s,
            u"Misbehave on requests under PATH (default /api/): drop (unanswered), drop-after (carried out, "
            u"then unanswered), error, slow, endless."_s,
            u"kind[:path]"_s},
        {u"slow-ms"_s, u"Delay of the slow fault."_s, u"ms"_s, u"3000"_s},
        {u"page-size"_s, u"Records per sync reply at most (fewer past about 6 MiB)."_s, u"n"_s, u"200"_s},
        {u"ai-limit"_s, u"Meal estimates per account and day."_s, u"n"_s, u"3"_s},
        {u"blob-redirect"_s, u"Answer blob downloads with a redirection to a one-time address."_s},
        {u"redirect"_s,
            u"Answer requests under PATH (default /api/) with STATUS and a Location on this server, where "
            u"they are carried out."_s,
            u"status[:path]"_s},
    });
    // Ends the program itself on --help or an unknown option, so what follows sees only declared
    // options.
    parser.process(app);

    SystemClock clock;
    SyncTestServer server(clock);
    const std::optional<int> port = count(parser, u"port"_s);
    const std::optional<int> slow = count(parser, u"slow-ms"_s);
    const std::optional<int> page = count(parser, u"page-size"_s);
    const std::optional<int> limit = count(parser, u"ai-limit"_s);
    // Checked together before any setting is applied. Ports stop at 65535 because listen is given
    // a quint16, where 70000 would wrap to 4464. A page needs at least one record, while 0 is
    // accepted for the delay and for the daily limit, which then refuses every estimate.
    if (!port || *port > 65535 || !slow || !page || *page < 1 || !limit)
        return fail(u"a number option is not a number in range"_s);
    server.setSlowReplyMs(*slow);
    server.setPageSize(*page);
    server.setDailyLimit(*limit);
    const std::optional<SyncTestServer::ConflictPolicy> policy = policyNamed(parser.value(u"conflict"_s));
    if (!policy)
        return fail(u"unknown conflict policy: "_s + parser.value(u"conflict"_s));
    server.setConflictPolicy(*policy);
    if (parser.isSet(u"blob-redirect"_s))
        server.setBlobRedirect(SyncTestServer::BlobRedirect::sameServer);
    if (parser.isSet(u"fault"_s)) {
        const auto [kind, path] = kindAndPath(parser.value(u"fault"_s));
        const std::optional<SyncTestServer::Fault> fault = faultNamed(kind);
        if (!fault)
            return fail(u"unknown fault: "_s + kind);
        server.setFault(*fault, path);
    }
    if (parser.isSet(u"redirect"_s)) {
        const auto [code, path] = kindAndPath(parser.value(u"redirect"_s));
        bool ok = false;
        const int status = code.toInt(&ok);
        // Being a number is not enough: 200 or 404 with a Location would not send a client
        // anywhere, so only 3xx passes.
        if (!ok || status < 300 || status > 399)
            return fail(u"a redirection status is 300 to 399: "_s + code);
        server.setRedirect(status, path);
    }
    if (parser.isSet(u"invite"_s)) {
        // The account is added before listening starts, so the first client can already sign in
        // with it. An unset variable reads as empty and is refused in the same way.
        const QString password = qEnvironmentVariable("BW_SYNC_INVITE_PASSWORD");
        if (password.isEmpty())
            return fail(u"--invite needs BW_SYNC_INVITE_PASSWORD"_s);
        server.invite(parser.value(u"invite"_s), password);
    }
    if (!server.listen(quint16(*port)))
        return fail(u"cannot listen: "_s + server.errorString());
    // Written only after listen succeeded, because with port 0 the real number is known only then.
    // QSaveFile writes to a temporary file that commit puts in place, so a script waiting for the
    // path does not read half a number.
    if (parser.isSet(u"port-file"_s)) {
        QSaveFile file(parser.value(u"port-file"_s));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(server.port()) + '\n') < 0
            || !file.commit())
            return fail(u"cannot write the port file"_s);
    }
    std::printf("%s\n", qPrintable(server.base().toString()));
    // Output to a pipe or file is held back in a buffer; without the flush a script waiting for
    // the address would not see it yet.
    std::fflush(stdout);
    // Connecting this late loses nothing, as requests are read only once app.exec runs the event
    // loop. The path printed is the one that arrived, before handle removes any redirect prefix.
    QObject::connect(
        &server.http(), &HttpServer::received, &server, [](const QByteArray &method, const QByteArray &path) {
            std::printf("%s %s\n", method.constData(), path.constData());
            std::fflush(stdout);
        });
    return app.exec();
}
