// Linked into every test program (qxk_test): before main runs, the program gets an environment of
// its own, whatever the caller exported, so a test behaves the same under ctest, from a shell
// that ran ./run.sh, or beside another run of itself:
// - HOME, the XDG folders and the client's data root (QXK_DATA_DIR) point into a fresh folder
//   that is removed when the program ends;
// - the simulated cameras start from their built-in set and keep nothing (no YDSIM_DATA,
//   YDSIM_CONFIG or YDSIM_FPS of the caller's);
// - QXK_TEST is set, so nothing leaves the loopback network.
// A test that wants saved camera data sets YDSIM_DATA itself. Child processes that a test starts
// inherit the environment as the test left it (QXK_TEST_ROOT marks it as already owned).

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kRootVariable = "QXK_TEST_ROOT";

QByteArray ProgramName()
{
    const QByteArray link = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().toLocal8Bit();
    const int slash = link.lastIndexOf('/');
    const QByteArray name = slash >= 0 ? link.mid(slash + 1) : link;
    return name.isEmpty() ? QByteArray("test") : name;
}

bool MakePrivateDir(const QByteArray& path)
{
    return ::mkdir(path.constData(), 0700) == 0;
}

class TestEnvironment
{
public:
    TestEnvironment()
    {
        const QByteArray inherited = qgetenv(kRootVariable);
        if (!inherited.isEmpty() && QFileInfo(QString::fromLocal8Bit(inherited)).isDir())
            return;   // started by a test program that owns the environment already
        QByteArray tmp = qgetenv("TMPDIR");
        if (tmp.isEmpty() || !QFileInfo(QString::fromLocal8Bit(tmp)).isDir())
            tmp = "/tmp";
        QByteArray pattern = tmp + "/qxk-" + ProgramName().left(60) + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            qFatal("Test environment: no temporary folder under %s", tmp.constData());
        }
        m_root = pattern;
        const QByteArray home = m_root + "/home";
        const QByteArray runtime = m_root + "/runtime";
        for (const QByteArray& dir : {home, home + "/.config", home + "/.local", home + "/.local/share",
                                      home + "/.local/state", home + "/.cache", runtime, m_root + "/data"}) {
            if (!MakePrivateDir(dir))
                qFatal("Test environment: cannot make %s", dir.constData());
        }
        qputenv(kRootVariable, m_root);
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_STATE_HOME", home + "/.local/state");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("QXK_DATA_DIR", m_root + "/data");
        qputenv("QXK_TEST", "1");
        for (const char* name : {"YDSIM_DATA", "YDSIM_CONFIG", "YDSIM_FPS", "YDSIM_PERSIST_STEP"})
            qunsetenv(name);
    }

    ~TestEnvironment()
    {
        if (!m_root.isEmpty())
            QDir(QString::fromLocal8Bit(m_root)).removeRecursively();
    }

    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

private:
    QByteArray m_root;   // empty when inherited
};

const TestEnvironment g_testEnvironment;

} // namespace
