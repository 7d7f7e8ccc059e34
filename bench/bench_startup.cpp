// Start-up of the real program to its login window, as the user waits for
// it: from starting the executable until the X server maps the window titled
// "VELMORA Giriş". Judged against a bare Qt Widgets program that maps one
// empty window of the login's size, timed in the same rounds: a loaded
// machine slows both alike, so the ratio holds where an absolute figure
// would not. Also the program's resident memory at that moment.
//   bench_startup [price rows=0] [rounds=9]
// The program runs from a copy of build/AppFolder in a memory file system,
// its price list grown by the given rows, each run in its own network
// namespace (its single-instance lock meets no other copy). Needs $DISPLAY
// (an Xvfb without a window manager: windows then map on the root).
#include "BenchSupport.h"

#include "db/Client.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr double targetRatio = 3.0;
const char target[] = "start-up to the login window within 3x a bare Qt window of its size";
const char bareTitle[] = "bench bare window";
// The login window's fixed size (TfrmGiris::FormCreate).
constexpr int loginWidth = 600;
constexpr int loginHeight = 460;

QByteArray windowTitle(xcb_connection_t *c, xcb_window_t w)
{
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    static const xcb_atom_t netName = atom("_NET_WM_NAME");
    for (const xcb_atom_t property : {netName, xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        if (!r)
            continue;
        const QByteArray title(static_cast<const char *>(xcb_get_property_value(r)),
                               xcb_get_property_value_length(r));
        free(r);
        if (!title.isEmpty())
            return title;
    }
    return {};
}

struct Run
{
    double ms = -1;
    double residentMb = 0;
};

double residentOf(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Starts argv and waits until a window whose title holds `title` is mapped.
Run timeToWindow(xcb_connection_t *c, const QList<QByteArray> &args, const QByteArray &title)
{
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    // Events of earlier runs are not this one's.
    while (xcb_generic_event_t *e = xcb_poll_for_event(c))
        free(e);

    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    Run run;
    const int fd = xcb_get_file_descriptor(c);
    while (run.ms < 0 && timer.elapsed() < 10000) {
        xcb_generic_event_t *e = xcb_poll_for_event(c);
        if (!e) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(e);
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                std::printf("  mapped %x \"%s\" after %.1f ms\n", map->window,
                            windowTitle(c, map->window).constData(), timer.nsecsElapsed() / 1e6);
            if (windowTitle(c, map->window).contains(title)) {
                run.ms = double(timer.nsecsElapsed()) / 1e6;
                run.residentMb = residentOf(pid);
            }
        }
        free(e);
    }
    kill(pid, SIGKILL); // the login window waits for the user: no clean way out
    int status = 0;
    waitpid(pid, &status, 0);
    return run;
}

bool copyFolder(const QString &from, const QString &to)
{
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from + u'/', to}) == 0;
}

// Grows the copy's price list (ZLV_KPROFIL) by `rows` rows.
bool fill(const QString &folder, int rows)
{
    if (rows <= 0)
        return true;
    try {
        db::Connection connection;
        connection.setUserName(QStringLiteral("SYSDBA"));
        connection.setDatabase(folder + QStringLiteral("/datalar/VELMORA.FDB"));
        connection.setOption(QStringLiteral("ClientLibrary"),
                             folder + QStringLiteral("/FbDb503/libfbclient.so.2"));
        connection.setOption(QStringLiteral("Charset"), QStringLiteral("UTF8"));
        connection.setOption(QStringLiteral("Protocol"), QStringLiteral("Local"));
        connection.connect();
        db::Transaction writer;
        writer.setConnection(&connection);
        db::Query q;
        q.setConnection(&connection);
        q.setTransaction(&writer);
        q.setParamCheck(false);
        q.setSql(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO "
                           "BEGIN INSERT INTO ZLV_KPROFIL (EBAT1, HR_100) VALUES (:I || 'x40', "
                           ":I / 10.0); I = I + 1; END END")
                .arg(rows));
        q.execute();
        connection.disconnect();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        return false;
    }
    // The engine lets go of the file only when it shuts down.
    db::Client::shutdown();
    return true;
}

int bare(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QString::fromLatin1(bareTitle));
    w.resize(loginWidth, loginHeight);
    w.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return bare(argc, argv);
    const QString where = bench::useMemoryTempFolder();
    const int rows = bench::sizeArg(argc, argv, 1, 0);
    const int rounds = std::max(7, bench::sizeArg(argc, argv, 2, 9));
    bench::Verdicts verdicts;
    const QByteArray display = qgetenv("DISPLAY");
    xcb_connection_t *c = display.isEmpty() ? nullptr : xcb_connect(display.constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        std::printf("no X display (set DISPLAY to an Xvfb without a window manager)\n");
        verdicts.check(false, target, "not measured");
        verdicts.print();
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath();
    const QString built = QFileInfo(self).absolutePath() + QStringLiteral("/../AppFolder");
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("AppFolder"));
    if (!dir.isValid() || !copyFolder(built, folder) || !fill(folder, rows)) {
        std::fprintf(stderr, "bench_startup: cannot lay out the program folder from %s\n",
                     qPrintable(built));
        return 1;
    }
    // Each start in a network namespace of its own (we run as root there).
    const QList<QByteArray> program = {"unshare", "-n",
                                       (folder + QStringLiteral("/Velmora")).toLocal8Bit()};
    const QList<QByteArray> reference = {"unshare", "-n", self.toLocal8Bit(), "--bare"};
    const QByteArray loginTitle = QStringLiteral("VELMORA Giriş").toUtf8();

    timeToWindow(c, program, loginTitle); // the files into the page cache
    bench::Paired startup("start-up to the login window, " + std::to_string(rows) +
                          " extra price rows");
    std::vector<double> resident, raw;
    for (int r = 0; r < rounds; ++r) {
        startup.round(
            r,
            [&] {
                const Run run = timeToWindow(c, program, loginTitle);
                resident.push_back(run.residentMb);
                raw.push_back(run.ms);
                return run.ms / 1000.0;
            },
            [&] { return timeToWindow(c, reference, bareTitle).ms / 1000.0; });
    }
    xcb_disconnect(c);
    if (std::any_of(raw.begin(), raw.end(), [](double ms) { return ms < 0; })) {
        std::printf("the login window did not appear in 10 s\n");
        verdicts.check(false, target, "no window");
        verdicts.print();
        return 1;
    }
    std::printf("program folder and %s; display %s\n", qPrintable(where), display.constData());
    std::printf("start-up to the login window: median %.1f ms (spread %.1f-%.1f over %d runs), "
                "resident memory %.0f MB\n",
                bench::median(raw), *std::min_element(raw.begin(), raw.end()),
                *std::max_element(raw.begin(), raw.end()), rounds, bench::median(resident));
    startup.print("a bare Qt window");
    bench::growth("start-up to the login window", bench::median(raw), "ms");
    bench::growth("resident memory at the login window", bench::median(resident), "MB");
    verdicts.ratio(startup, targetRatio, target);
    verdicts.print();
    return 0;
}
