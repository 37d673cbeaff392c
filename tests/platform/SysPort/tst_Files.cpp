// Data roots, registry values in their INI file and the autostart entry.
#include "AutoStart.h"
#include "FolderLock.h"
#include "Paths.h"
#include "OwnFile.h"
#include "Registry.h"
#include "SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QProcess>
#include <QSysInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <atomic>
#include <memory>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace SysPort;

class tst_Files : public QObject
{
    Q_OBJECT
private:
    QScopedPointer<QTemporaryDir> m_dir;

    static QString readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static bool writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    // Another user, as the rule sees the entries given to them (its seam): the refusals are
    // checked whoever runs the tests.
    static constexpr unsigned kOther = 4242;
    static QHash<QString, unsigned>& owners()
    {
        static QHash<QString, unsigned> given;
        return given;
    }
    static void giveToAnotherUser(const QString& path, unsigned owner = kOther)
    {
        const bool me = owner != 0 && owner == unsigned(::geteuid());
        owners().insert(QDir::cleanPath(QDir(path).absolutePath()), me ? owner + 1 : owner);
    }
    // Groups that hold another user besides the one running the tests (the rule's group seam).
    static QSet<unsigned>& sharedGroups()
    {
        static QSet<unsigned> shared;
        return shared;
    }
    static void shareGroupOf(const QString& path)
    {
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        sharedGroups().insert(unsigned(info.st_gid));
    }

    // The user database as the rule reads it (its seam): a group's members and the users listed.
    struct FakeDatabase
    {
        std::vector<QByteArray> names;
        std::vector<char*> members;
        size_t groupNeeds = 0;     // a smaller buffer gets ERANGE
        int groupError = 0;
        bool groupFound = true;
        QList<QPair<unsigned, unsigned>> users;  // uid, primary group
        int listError = ENOENT;    // after the last user
        int listed = 0;
        QByteArray myName = "tester";
        std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(false);
    };
    static OwnFile::UserDatabase databaseOf(const std::shared_ptr<FakeDatabase>& db)
    {
        OwnFile::UserDatabase out;
        out.user = [db](unsigned uid, struct passwd* entry, char*, size_t, struct passwd** found) {
            *entry = {};
            entry->pw_name = db->myName.data();
            entry->pw_uid = uid_t(uid);
            *found = entry;
            return 0;
        };
        out.group = [db](unsigned gid, struct group* entry, char*, size_t size, struct group** found) {
            while (db->held->load())
                std::this_thread::yield();
            *found = nullptr;
            if (size < db->groupNeeds)
                return ERANGE;
            if (db->groupError != 0 || !db->groupFound)
                return db->groupError;
            *entry = {};
            entry->gr_gid = gid_t(gid);
            entry->gr_mem = db->members.data();
            *found = entry;
            return 0;
        };
        out.rewind = [db] { db->listed = 0; };
        out.next = [db](struct passwd* entry, char*, size_t, struct passwd** found) {
            *found = nullptr;
            if (db->listed >= db->users.size())
                return db->listError;
            const QPair<unsigned, unsigned> user = db->users.at(db->listed++);
            *entry = {};
            entry->pw_name = db->myName.data();
            entry->pw_uid = uid_t(user.first);
            entry->pw_gid = gid_t(user.second);
            *found = entry;
            return 0;
        };
        out.close = [] {};
        return out;
    }

private slots:
    void initTestCase()
    {
        OwnFile::SetOwnerSeam([](const QString& path, unsigned owner) { return owners().value(path, owner); });
        OwnFile::SetGroupSeam([](unsigned group) { return sharedGroups().contains(group); });
    }
    void cleanupTestCase()
    {
        OwnFile::SetOwnerSeam({});
        OwnFile::SetGroupSeam({});
    }

    void init()
    {
        owners().clear();
        sharedGroups().clear();
        OwnFile::SetLookedSeam({});
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        qputenv("QXK_DATA_DIR", m_dir->filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir->filePath("xdg").toUtf8());
    }

    void rootsFollowTheEnvironmentAtEveryCall()
    {
        const QString user = Paths::UserDataRoot();
        const QString program = Paths::ProgramDataRoot();
        QCOMPARE(user, m_dir->filePath("data/user"));
        QCOMPARE(program, m_dir->filePath("data/program"));
        for (const QString& p : {user, program}) {
            QFileInfo fi(p);
            QVERIFY(fi.isDir());
            QCOMPARE(int(fi.permissions() & 0x0077), 0); // nothing for group or others
        }
        QVERIFY(!user.endsWith('/'));

        QTemporaryDir other;
        qputenv("QXK_DATA_DIR", other.path().toUtf8());
        QCOMPARE(Paths::UserDataRoot(), other.filePath("user"));
    }

    void privateDirLeavesExistingFoldersAlone()
    {
        const QString shared = m_dir->filePath("shared");
        QVERIFY(QDir().mkpath(shared));
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(shared, open));

        QVERIFY(Paths::MakePrivateDir(shared));
        QCOMPARE(int(QFileInfo(shared).permissions() & 0x0077), int(open & 0x0077));

        // Every folder made on the way is private, the existing parent is not touched.
        QVERIFY(Paths::MakePrivateDir(shared + "/a/b"));
        QCOMPARE(int(QFileInfo(shared).permissions() & 0x0077), int(open & 0x0077));
        for (const QString& made : {shared + "/a", shared + "/a/b"})
            QCOMPARE(int(QFileInfo(made).permissions() & 0x0077), 0);
        QVERIFY(!Paths::MakePrivateDir(QString()));
    }

    // A data root the program makes is private; one that is there keeps the mode its owner gave
    // it (a user data folder opened to share the pictures in it), and so does the folder that
    // holds them.
    void dataRootsKeepTheirOwnersMode()
    {
        const QString holder = m_dir->filePath("data");
        const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup;
        QVERIFY(QDir().mkpath(holder + "/user"));
        QVERIFY(QFile::setPermissions(holder + "/user", open));
        QVERIFY(QFile::setPermissions(holder, open));
        QCOMPARE(Paths::UserDataRoot(), holder + "/user");
        QCOMPARE(QFileInfo(holder + "/user").permissions() & 0x0077, open & 0x0077);
        QCOMPARE(int(QFileInfo(Paths::ProgramDataRoot()).permissions() & 0x0077), 0);
        QCOMPARE(QFileInfo(holder).permissions() & 0x0077, open & 0x0077);
    }

    // An earlier version's own files under a data root are closed once; the user's pictures beside
    // them keep the mode they have, and later starts look at nothing. Links are not followed.
    void ownFilesMadePrivateOnce()
    {
        const QString root = m_dir->filePath("root");
        QVERIFY(QDir().mkpath(root + "/Log/old"));
        QVERIFY(QDir().mkpath(root + "/SIM0000001/20260101"));
        const QString outside = m_dir->filePath("outside.txt");
        const QString picture = root + "/SIM0000001/20260101/0001.jpg";
        const QStringList own{root + "/Log/QX-Kavrin.log", root + "/Log/old/a.log", root + "/LocalConfig.ini"};
        for (const QString& path : own + QStringList{outside, picture}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QFile::Permissions file644 = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        const QFile::Permissions dir755 = file644 | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        for (const QString& path : own + QStringList{outside, picture})
            QVERIFY(QFile::setPermissions(path, file644));
        for (const QString& path : {root + "/Log", root + "/Log/old", root + "/SIM0000001", root + "/SIM0000001/20260101"})
            QVERIFY(QFile::setPermissions(path, dir755));
        QVERIFY(QFile::link(outside, root + "/Log/link.txt"));

        QVERIFY(QFile::setPermissions(root, dir755));
        QVERIFY(Paths::MakeOwnFilesPrivateOnce(root, {"Log", "LocalConfig.ini"}));
        // The root with them, an earlier version's too.
        QCOMPARE(int(QFileInfo(root).permissions() & 0x0077), 0);
        for (const QString& path : own)
            QCOMPARE(int(QFileInfo(path).permissions() & 0x7777), 0x6600);
        for (const QString& path : {root + "/Log", root + "/Log/old"})
            QCOMPARE(int(QFileInfo(path).permissions() & 0x0077), 0);
        for (const QString& path : {outside, picture})
            QCOMPARE(QFileInfo(path).permissions() & 0x7077, file644 & 0x7077);
        QCOMPARE(QFileInfo(root + "/SIM0000001").permissions() & 0x7077, dir755 & 0x7077);
        QCOMPARE(int(QFileInfo(root + "/" + Paths::PrivateOnceMarkName()).permissions() & 0x0077), 0);

        // Done once: what is opened afterwards (by the user) stays open, the root as well.
        QVERIFY(QFile::setPermissions(root + "/Log/QX-Kavrin.log", file644));
        QVERIFY(QFile::setPermissions(root, dir755));
        QVERIFY(!Paths::MakeOwnFilesPrivateOnce(root, {"Log", "LocalConfig.ini"}));
        QCOMPARE(QFileInfo(root + "/Log/QX-Kavrin.log").permissions() & 0x7077, file644 & 0x7077);
        QCOMPARE(QFileInfo(root).permissions() & 0x7077, dir755 & 0x7077);
    }

    // Only what writes of the client's own files left when cut short is removed, and never what a
    // writer running now may hold: a temporary file only when nobody wrote it for a minute, a lock
    // only when its process is gone from this host. A file of the user's stays, whatever its name.
    void saveLeftoversRemovedOnceStale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("age");       // seconds since the last write
        QTest::addColumn<QString>("lock");  // who the lock names: "", "gone", "alive", "elsewhere"
        QTest::addColumn<bool>("removed");
        QTest::newRow("temporary file, old") << ".a.ini.qxk-saving-AbCdEf" << 3600 << "" << true;
        QTest::newRow("temporary file, written now") << ".a.ini.qxk-saving-AbCdEf" << 0 << "" << false;
        QTest::newRow("temporary file, 50 s") << ".a.ini.qxk-saving-AbCdEf" << 50 << "" << false;
        QTest::newRow("another own file's") << ".a.key.qxk-saving-a1B2c3" << 3600 << "" << true;
        QTest::newRow("a private copy's own temporary file") << ".a.ini.qxk-saving-AbCdEf.GhIjKl" << 3600 << "" << true;
        QTest::newRow("five characters") << ".a.ini.qxk-saving-AbCdE" << 3600 << "" << false;
        QTest::newRow("a file not the client's") << ".b.ini.qxk-saving-AbCdEf" << 3600 << "" << false;
        QTest::newRow("the user's copy: .backup") << "a.ini.backup" << 3600 << "" << false;
        QTest::newRow("the user's copy: .Before") << "a.ini.Before" << 3600 << "" << false;
        QTest::newRow("the user's copy named like a temporary file") << "a.ini.AbCdEf" << 3600 << "" << false;
        QTest::newRow("the user's hidden copy") << ".a.ini.AbCdEf" << 3600 << "" << false;
        QTest::newRow("a kept damaged copy") << "a.ini.damaged-20260101-000000-000" << 3600 << "" << false;
        QTest::newRow("a lock of the file itself") << "a.ini.lock" << 0 << "gone" << false;
        QTest::newRow("lock, process gone") << ".a.ini.qxk-saving-AbCdEf.lock" << 0 << "gone" << true;
        QTest::newRow("lock, process running") << ".a.ini.qxk-saving-AbCdEf.lock" << 3600 << "alive" << false;
        QTest::newRow("lock of another host") << ".a.ini.qxk-saving-AbCdEf.lock" << 3600 << "elsewhere" << false;
        QTest::newRow("lock naming nobody, old") << ".a.ini.qxk-saving-AbCdEf.lock" << 3600 << "nobody" << true;
        QTest::newRow("lock naming nobody, new") << ".a.ini.qxk-saving-AbCdEf.lock" << 0 << "nobody" << false;
    }
    void saveLeftoversRemovedOnceStale()
    {
        QFETCH(QString, name);
        QFETCH(int, age);
        QFETCH(QString, lock);
        QFETCH(bool, removed);
        const QString folder = m_dir->filePath("folder");
        QVERIFY(QDir().mkpath(folder));
        QByteArray bytes = "Password=secret\n";
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        if (lock == "gone") {
            QProcess ended;
            ended.start("true", QStringList());
            QVERIFY(ended.waitForStarted(30000));
            const qint64 endedPid = ended.processId();
            QVERIFY(ended.waitForFinished(30000));
            bytes = QByteArray::number(endedPid) + "\nQX-Kavrin\n" + host + "\n";
        } else if (lock == "alive") {
            bytes = QByteArray::number(QCoreApplication::applicationPid()) + "\nQX-Kavrin\n" + host + "\n";
        } else if (lock == "elsewhere") {
            bytes = "1999999\nQX-Kavrin\nanother-host.example\n";
        } else if (lock == "nobody") {
            bytes.clear();
        }
        const QString path = folder + "/" + name;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
        QVERIFY(f.flush());
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
        f.close();
        // A link by a leftover's name is no file of a write: left alone.
        QVERIFY(QFile::link(path, folder + "/.a.ini.qxk-saving-LinkAb"));

        const QStringList gone = Paths::RemoveSaveLeftovers(folder, {"a.ini", "a.key"});
        QCOMPARE(gone, removed ? QStringList{name} : QStringList{});
        QCOMPARE(QFileInfo::exists(path), !removed);
        QVERIFY(QFileInfo(folder + "/.a.ini.qxk-saving-LinkAb").isSymLink());
    }

    // A save killed half-way leaves at most a file with the mark, which the clean-up takes once
    // stale; the file itself is as it was. A save that ends leaves nothing beside the file.
    void killedSaveLeavesOnlyMarkedFiles_data()
    {
        QTest::addColumn<bool>("named");   // the temporary file was given its name on disk
        QTest::newRow("killed while writing") << false;
        QTest::newRow("killed before the rename") << true;
    }
    void killedSaveLeavesOnlyMarkedFiles()
    {
        QFETCH(bool, named);
        const QString folder = m_dir->filePath("killed");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/LocalConfig.ini";
        {
            SaveFile whole(path);
            QVERIFY(whole.open());
            QVERIFY(whole.write("before\n") > 0);
            QVERIFY(whole.Commit());
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"LocalConfig.ini"});
        QCOMPARE(int(QFileInfo(path).permissions() & 0x0077), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            SaveFile cut(path);
            if (cut.open() && cut.write("after, cut short") > 0 && cut.flush()) {
                if (named)
                    cut.fileName();
                ::raise(SIGKILL);
            }
            ::_exit(1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(readAll(path), QString("before\n"));
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.removeAll("LocalConfig.ini");
        // Without a name on disk the killed write left nothing (where the system allows that).
        QVERIFY2(named ? left.size() == 1 : left.size() <= 1, qPrintable(left.join(", ")));
        for (const QString& name : qAsConst(left)) {
            QVERIFY2(SaveFile::IsLeftoverOf(name, "LocalConfig.ini"), qPrintable(name));
            QFile old(folder + "/" + name);
            QVERIFY(old.open(QIODevice::ReadWrite));
            QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        QCOMPARE(Paths::RemoveSaveLeftovers(folder, {"LocalConfig.ini"}), left);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"LocalConfig.ini"});
    }

    // A file kept elsewhere through a symbolic link (a chain, a relative one, one whose target is
    // not there yet) is written at the link's end, through a temporary file beside it, and stays a
    // link. What is no regular file at its end (a folder, a named pipe) or a loop is not replaced:
    // the write fails and leaves everything as it was.
    void writeThroughALink_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("written");
        QTest::newRow("absolute link") << "absolute" << true;
        QTest::newRow("relative link") << "relative" << true;
        QTest::newRow("a chain of two links") << "chain" << true;
        QTest::newRow("dangling link") << "dangling" << true;
        QTest::newRow("link to a folder") << "folder" << false;
        QTest::newRow("link to a named pipe") << "pipe" << false;
        QTest::newRow("a loop") << "loop" << false;
    }
    void writeThroughALink()
    {
        QFETCH(QString, kind);
        QFETCH(bool, written);
        const QString here = m_dir->filePath("config");
        const QString elsewhere = m_dir->filePath("elsewhere");
        QVERIFY(QDir().mkpath(here));
        QVERIFY(QDir().mkpath(elsewhere));
        const QString path = here + "/LocalConfig.ini";
        QString target = elsewhere + "/kept.ini";
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(target));
        } else if (kind == "pipe") {
            QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
        } else if (kind != "dangling") {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("before\n");
        }
        if (kind == "relative") {
            QVERIFY(QFile::link("../elsewhere/kept.ini", path));
        } else if (kind == "chain") {
            QVERIFY(QFile::link(target, elsewhere + "/middle.ini"));
            QVERIFY(QFile::link(elsewhere + "/middle.ini", path));
        } else if (kind == "loop") {
            QVERIFY(QFile::link(path, elsewhere + "/middle.ini"));
            QVERIFY(QFile::link(elsewhere + "/middle.ini", path));
        } else {
            QVERIFY(QFile::link(target, path));
        }
        QCOMPARE(SaveFile::Resolved(path), kind == "loop" ? path : target);

        SaveFile file(path);
        if (file.open()) {
            QVERIFY(file.write("after\n") > 0);
            QCOMPARE(file.Commit(), written);
        } else {
            QVERIFY2(!written, qPrintable(file.errorString()));
            QVERIFY(!file.errorString().isEmpty());
        }
        QVERIFY(QFileInfo(path).isSymLink());
        if (written)
            QCOMPARE(readAll(target), QString("after\n"));
        else if (kind == "folder")
            QVERIFY(QFileInfo(target).isDir());
        else if (kind == "pipe")
            QVERIFY(!QFileInfo(target).isFile() && QFileInfo::exists(target));
        // Nothing left beside the link or its target.
        for (const QString& folder : {here, elsewhere})
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                QVERIFY2(!name.contains(SaveFile::Mark()), qPrintable(folder + "/" + name));
    }

    // In a sticky folder others may write (as /tmp), a link is followed only when it is the
    // writer's own or the folder owner's, as the kernel's rule for shared folders has it, root
    // included: another user's link would point the write at any file of the user's. A refused
    // write changes nothing, neither the file the link names nor the folder, and says why.
    // Whose the link and the folder are comes through the rule's seam, so every row runs as any
    // user.
    void linksInASharedFolder_data()
    {
        QTest::addColumn<bool>("sticky");
        QTest::addColumn<bool>("linkMine");
        QTest::addColumn<bool>("folderMine");
        QTest::addColumn<bool>("targetThere");
        QTest::addColumn<bool>("followed");
        QTest::newRow("the writer's link") << true << true << true << true << true;
        QTest::newRow("another user's link") << true << false << true << true << false;
        QTest::newRow("another user's dangling link") << true << false << true << false << false;
        QTest::newRow("the folder owner's link") << true << false << false << true << true;
        QTest::newRow("another user's link, folder not sticky") << false << false << true << true << true;
    }
    void linksInASharedFolder()
    {
        QFETCH(bool, sticky);
        QFETCH(bool, linkMine);
        QFETCH(bool, folderMine);
        QFETCH(bool, targetThere);
        QFETCH(bool, followed);
        const QString shared = m_dir->filePath("shared");
        const QString mine = m_dir->filePath("mine");
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(QDir().mkpath(mine));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), sticky ? 01777 : 0777), 0);
        const QString target = mine + "/settings.ini";
        if (targetThere) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the user's\n");
        }
        const QString link = shared + "/Registry.ini";
        QVERIFY(QFile::link(target, link));
        if (!linkMine)
            giveToAnotherUser(link);
        if (!folderMine)
            giveToAnotherUser(shared);

        QCOMPARE(SaveFile::Resolved(link), followed ? target : link);
        SaveFile file(link);
        const bool opened = file.open();
        QCOMPARE(opened, followed);
        if (opened) {
            QVERIFY(file.write("written\n") > 0);
            QVERIFY2(file.Commit(), qPrintable(file.errorString()));
            QCOMPARE(readAll(target), QString("written\n"));
        } else {
            QCOMPARE(file.errorString(), OwnFile::Reason(link));
            QVERIFY(file.errorString().contains("not followed"));
            QCOMPARE(readAll(target), targetThere ? QString("the user's\n") : QString());
            QCOMPARE(QFileInfo::exists(target), targetThere);
        }
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"Registry.ini"});
        // A read takes the same rule.
        QByteArray bytes;
        QString reason;
        QCOMPARE(OwnFile::Read(link, &bytes, &reason), followed);
    }

    // The client's folders are trusted from the top it was given down before anything in them is
    // read, written or has its mode changed: every folder, link and file below the top is the
    // user's own (or root's), and no folder there is open to others unless it is sticky. Links
    // are read as the kernel resolves them. A refusal changes nothing and names what was refused.
    void foldersTrustedFromTheTop_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");   // empty: written
        QTest::newRow("the user's own folders") << "own" << "";
        QTest::newRow("a sticky top open to others") << "sticky top" << "";
        QTest::newRow("a top open to others, not sticky") << "open top" << "Others may write the folder %top";
        QTest::newRow("a folder on the way another user's") << "their folder" << "The folder %top/program is another user's";
        QTest::newRow("a folder on the way open to others") << "open folder" << "Others may write the folder %top/program";
        QTest::newRow("a folder on the way its group may write, the group shared")
            << "group folder, shared" << "Others may write the folder %top/program";
        QTest::newRow("a top its group may write, the group shared") << "group top, shared" << "Others may write the folder %top";
        QTest::newRow("a folder its group may write, the group the user's alone") << "group folder, alone" << "";
        QTest::newRow("a sticky folder its group may write, the group shared") << "group folder, sticky" << "";
        QTest::newRow("another user's link for the folder, sticky top")
            << "their folder link" << "A link of another user in a folder others may write, which is not followed";
        QTest::newRow("another user's link for the folder, the user's top")
            << "their folder link, private top" << "The link %top/program is another user's, which is not followed";
        QTest::newRow("the user's own link for the folder") << "own folder link" << "";
        QTest::newRow("another user's file") << "their file" << "The file is another user's";
        QTest::newRow("another user's link, the folder closed since")
            << "their link, closed" << "The link %top/program/Registry.ini is another user's, which is not followed";
        QTest::newRow("root's link") << "root's link" << "";
        // The top's parents too, up to the root: whoever may write one can put another top in its place.
        QTest::newRow("the top's parent open to others") << "open parent" << "Others may write the folder %dir";
        QTest::newRow("the top's parent its group may write, the group shared")
            << "group parent, shared" << "Others may write the folder %dir";
        QTest::newRow("the top's parent another user's") << "their parent" << "The folder %dir is another user's";
        QTest::newRow("the top's parent shared (sticky)") << "sticky parent" << "";
        QTest::newRow("relative links, from where the folder really is") << "relative" << "";
    }
    void foldersTrustedFromTheTop()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        const QString top = m_dir->filePath("top");
        const QString elsewhere = m_dir->filePath("elsewhere");
        QVERIFY(QDir().mkpath(top));
        QVERIFY(QDir().mkpath(elsewhere));
        OwnFile::AddTop(top);
        const QString folder = top + "/program";
        const QString path = folder + "/Registry.ini";
        // Where the write lands when it is made, and a file of the user's or another's that a
        // refused one must leave alone.
        QString lands = path;
        const QString theirs = elsewhere + "/theirs.ini";
        QVERIFY(writeFile(theirs, "theirs\n"));
        if (!kind.contains("folder link") && kind != "relative")
            QVERIFY(QDir().mkpath(folder));
        if (kind == "sticky top") {
            QCOMPARE(::chmod(QFile::encodeName(top).constData(), 01777), 0);
        } else if (kind == "open top") {
            QCOMPARE(::chmod(QFile::encodeName(top).constData(), 0777), 0);
        } else if (kind.endsWith("parent") || kind.startsWith("group parent")) {
            const QByteArray parent = QFile::encodeName(m_dir->path());
            QCOMPARE(::chmod(parent.constData(), kind == "sticky parent" ? 01777 : kind == "their parent" ? 0755 : kind == "open parent" ? 0777 : 0775), 0);
            if (kind == "their parent")
                giveToAnotherUser(m_dir->path());
            if (kind.startsWith("group parent"))
                shareGroupOf(m_dir->path());
        } else if (kind == "their folder") {
            giveToAnotherUser(folder);
        } else if (kind == "open folder") {
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        } else if (kind.startsWith("group")) {
            const QString at = kind.startsWith("group top") ? top : folder;
            QCOMPARE(::chmod(QFile::encodeName(at).constData(), kind.endsWith("sticky") ? 01775 : 0775), 0);
            if (!kind.endsWith("alone"))
                shareGroupOf(at);
        } else if (kind.startsWith("their folder link") || kind == "own folder link") {
            QVERIFY(QFile::link(elsewhere, folder));
            if (kind != "own folder link")
                giveToAnotherUser(folder);
            if (kind == "their folder link")
                QCOMPARE(::chmod(QFile::encodeName(top).constData(), 01777), 0);
            lands = elsewhere + "/Registry.ini";
            if (kind != "own folder link")
                QVERIFY(QFile::link(theirs, lands));
        } else if (kind == "their file") {
            QVERIFY(writeFile(path, "theirs\n"));
            giveToAnotherUser(path);
        } else if (kind == "their link, closed" || kind == "root's link") {
            // A folder that was shared (sticky, open to all) at the first start, closed since.
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
            QVERIFY(QFile::link(theirs, path));
            giveToAnotherUser(path, kind == "root's link" ? 0u : kOther);
            QCOMPARE(int(QFileInfo(folder).permissions() & 0x0077), 0x0077);
            Paths::MakePrivate({folder}, false);
            QCOMPARE(int(QFileInfo(folder).permissions() & 0x0077), 0);
            lands = theirs;
        } else if (kind == "relative") {
            // The folder a link to elsewhere/cfg; the file a link up from where that really is.
            QVERIFY(QDir().mkpath(elsewhere + "/cfg"));
            QVERIFY(QDir().mkpath(elsewhere + "/shared"));
            QVERIFY(QFile::link("../elsewhere/cfg", folder));
            QVERIFY(QFile::link("../shared/Registry.ini", elsewhere + "/cfg/Registry.ini"));
            QVERIFY(writeFile(elsewhere + "/shared/Registry.ini", "before\n"));
            // Read from the link's text, ".." would lead to top/shared.
            QVERIFY(QDir().mkpath(top + "/shared"));
            QVERIFY(writeFile(top + "/shared/Registry.ini", "the wrong one\n"));
            lands = elsewhere + "/shared/Registry.ini";
        }
        const auto modes = [&] {
            QStringList all;
            for (const QString& p : {top, folder, path, theirs, lands})
                all << QString::number(int(QFileInfo(p).permissions()), 8);
            return all;
        };
        const QStringList modesBefore = modes();
        const QString before = readAll(lands);

        SaveFile file(path);
        const bool written = file.open() && file.write("written\n") > 0 && file.Commit();
        QByteArray bytes;
        QString reason;
        const bool read = OwnFile::Read(path, &bytes, &reason);
        if (refusal.isEmpty()) {
            QVERIFY2(written, qPrintable(file.errorString()));
            QCOMPARE(readAll(lands), QString("written\n"));
            QVERIFY2(read, qPrintable(reason));
            QCOMPARE(bytes, QByteArray("written\n"));
            QCOMPARE(SaveFile::Resolved(path), lands);
        } else {
            const QString expected = QString(refusal).replace("%top", top).replace("%dir", m_dir->path());
            QVERIFY(!written);
            QCOMPARE(file.errorString(), expected);
            QVERIFY(!read);
            QCOMPARE(reason, expected);
            QCOMPARE(readAll(lands), before);
            QCOMPARE(readAll(theirs), QString("theirs\n"));
            // Nor is any mode changed at or below what was refused, nor anything made there.
            const bool folderRefused = kind != "their file" && kind != "their link, closed";
            Paths::MakePrivate({folderRefused ? folder : path}, true);
            QCOMPARE(modes(), modesBefore);
            if (folderRefused) {
                QVERIFY(!Paths::MakePrivateDir(folder + "/Log"));
                QVERIFY(!QFileInfo::exists(folder + "/Log"));
            }
        }
        if (kind == "relative")
            QCOMPARE(readAll(top + "/shared/Registry.ini"), QString("the wrong one\n"));
    }

    // What is acted on is what was looked at: something put in a file's place after the look (a
    // link for a file whose mode is changed, a pipe where a new file is made) is left as it is
    // and said, never changed or opened in its stead.
    void actsOnWhatWasLookedAt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a mode changed, the file swapped for a link") << "mode";
        QTest::newRow("a new file, a named pipe put in its place") << "new file";
    }
    void actsOnWhatWasLookedAt()
    {
        QFETCH(QString, kind);
        const QString top = m_dir->filePath("top");
        const QString folder = top + "/program";
        const QString path = folder + "/Registry.ini";
        const QString victim = m_dir->filePath("victim.ini");
        QVERIFY(QDir().mkpath(folder));
        OwnFile::AddTop(top);
        QVERIFY(writeFile(victim, "the user's\n"));
        QCOMPARE(::chmod(QFile::encodeName(victim).constData(), 0644), 0);
        if (kind == "mode") {
            QVERIFY(writeFile(path, "open\n"));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        std::atomic<bool> armed{true};
        OwnFile::SetLookedSeam([&](const QString& looked) {
            if (looked != path || !armed.exchange(false))
                return;
            QFile::remove(looked);
            if (kind == "mode")
                QVERIFY(QFile::link(victim, looked));
            else
                QCOMPARE(::mkfifo(QFile::encodeName(looked).constData(), 0600), 0);
        });
        const auto unseam = qScopeGuard([] { OwnFile::SetLookedSeam({}); });
        if (kind == "mode") {
            Paths::MakePrivate({folder}, true);
            QVERIFY(!armed);
            QCOMPARE(int(QFileInfo(victim).permissions() & 0x0077), 0x0044);
            QVERIFY(QFileInfo(path).isSymLink());
            // The folder itself was changed, through its own descriptor.
            QCOMPARE(int(QFileInfo(folder).permissions() & 0x0077), 0);
        } else {
            QString reason;
            OwnFile::State state;
            const int fd = OwnFile::Open(path, O_WRONLY | O_CREAT | O_TRUNC, &reason, &state);
            if (fd >= 0)
                ::close(fd);
            QVERIFY(!armed);
            QCOMPARE(fd, -1);
            QCOMPARE(state.kind, OwnFile::NamedPipe);
            QCOMPARE(reason, QString("Not a regular file but a named pipe"));
            QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
        }
        QCOMPARE(readAll(victim), QString("the user's\n"));
    }

    // What is written into a folder that was checked lands in that folder, whatever is swapped on
    // the way between the look and the write: another user who exchanges his own folder with the
    // user's camera folder in a chosen folder others may write (one atomic rename, as a loop of
    // them does) gets nothing; the file is in the user's folder, wherever that now is.
    void writesLandInTheFolderChecked_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("a file replaced through a temporary file") << "replace";
        QTest::newRow("a file made only where none stands") << "new";
        QTest::newRow("a file appended to") << "append";
    }
    void writesLandInTheFolderChecked()
    {
        QFETCH(QString, writer);
        const QString chosen = m_dir->filePath("shared");
        const QString mine = chosen + "/SIM0000001";
        const QString theirs = chosen + "/theirs";
        const QString day = QStringLiteral("/20250101");
        QVERIFY(QDir().mkpath(mine + day));
        QVERIFY(QDir().mkpath(theirs + day));
        for (const QString& open : {chosen, theirs, theirs + day})
            QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0777), 0);
        giveToAnotherUser(theirs);
        giveToAnotherUser(theirs + day);
        OwnFile::AddChosen(chosen);
        // The two day folders by what they are, not by their names.
        const int myDay = ::open(QFile::encodeName(mine + day).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int theirDay = ::open(QFile::encodeName(theirs + day).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(myDay >= 0 && theirDay >= 0);
        const auto closeThem = qScopeGuard([myDay, theirDay] {
            ::close(myDay);
            ::close(theirDay);
        });
        const auto inside = [](int folder) {
            return QDir(QStringLiteral("/proc/self/fd/%1").arg(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        const QString path = mine + day + "/picture.jpg";
        std::atomic<bool> armed{true};
        OwnFile::SetLookedSeam([&](const QString& looked) {
            if (looked != path || !armed.exchange(false))
                return;
            QCOMPARE(::renameat2(AT_FDCWD, QFile::encodeName(mine).constData(), AT_FDCWD, QFile::encodeName(theirs).constData(),
                                 RENAME_EXCHANGE),
                     0);
        });
        const auto unseam = qScopeGuard([] { OwnFile::SetLookedSeam({}); });
        bool written = false;
        if (writer == "append") {
            QString reason;
            const int fd = OwnFile::Open(path, O_WRONLY | O_CREAT | O_APPEND, &reason);
            written = fd >= 0 && ::write(fd, "picture", 7) == 7;
            if (fd >= 0)
                ::close(fd);
        } else {
            SaveFile file(path);
            bool existed = false;
            written = file.open() && file.write("picture") == 7 && (writer == "replace" ? file.Commit() : file.CommitNew(&existed));
            QVERIFY2(written, qPrintable(file.errorString()));
        }
        QVERIFY2(!armed, "the folders were not swapped after the look");
        QVERIFY(written);
        QCOMPARE(inside(theirDay), QStringList());
        QCOMPARE(inside(myDay), QStringList{"picture.jpg"});
    }

    // The lock of a data folder is opened through the trusted folder: another user's link in its
    // place is not followed (the file it names is neither made nor cut), and the refusal is said.
    void lockNotTakenThroughAnotherUsersLink()
    {
        const QString top = m_dir->filePath("top");
        const QString theirs = m_dir->filePath("theirs.txt");
        QVERIFY(QDir().mkpath(top));
        OwnFile::AddTop(top);
        QVERIFY(writeFile(theirs, "theirs\n"));
        const QString lock = top + "/" + FolderLock::FileName();
        QVERIFY(QFile::link(theirs, lock));
        giveToAnotherUser(lock);
        OwnFile::TakeNotes();
        FolderLock folderLock(top);
        QVERIFY(!folderLock.Acquire());
        QVERIFY(!folderLock.HeldElsewhere());
        QCOMPARE(readAll(theirs), QString("theirs\n"));
        const QList<OwnFile::Note> notes = OwnFile::TakeNotes();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().path, lock);
        QVERIFY(notes.first().write);
        QVERIFY(notes.first().reason.contains("not followed"));
    }

    // The registry values' file that is no regular file (a named pipe, a device behind a link, a
    // folder, a loop of links) is neither read, nor waited on, nor replaced: the values read as
    // unset, a change fails, and both are noted with the reason for the user to be told.
    void registryRefusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a named pipe") << "pipe" << "Not a regular file but a named pipe";
        QTest::newRow("a link to /dev/zero") << "zero" << "Not a regular file but a link to /dev/zero";
        QTest::newRow("a folder") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
        QTest::newRow("a loop of links") << "loop" << QString::fromLocal8Bit(std::strerror(ELOOP));
    }
    void registryRefusesWhatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = Registry::FilePath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (kind == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else
            QVERIFY(QFile::link(path, path));
        OwnFile::TakeNotes();

        // On a thread of its own, so that a read that waits (on the pipe, or on a device without
        // end) fails the test instead of holding it.
        struct Outcome
        {
            std::atomic<bool> done{false};
            QVariant value;
            bool set = true;
        };
        const auto outcome = std::make_shared<Outcome>();
        std::thread([outcome] {
            outcome->value = Registry::Value(kUninstallKey, "Language", "unset");
            outcome->set = Registry::SetValue(kUninstallKey, "Language", "Chinese");
            outcome->done = true;
        }).detach();
        QVERIFY2(QTest::qWaitFor([&] { return outcome->done.load(); }, 10000),
                 "the registry values to be read and written without waiting on what is no regular file");
        const QVariant value = outcome->value;
        const bool set = outcome->set;
        QCOMPARE(value.toString(), QString("unset"));
        QVERIFY(!set);
        const QList<OwnFile::Note> notes = OwnFile::TakeNotes();
        QCOMPARE(notes.size(), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(notes.at(i).path, path);
            QCOMPARE(notes.at(i).reason, reason);
            QCOMPARE(notes.at(i).write, i == 1);
        }
        QCOMPARE(QFileInfo(path).isSymLink(), kind == "zero" || kind == "loop");
        QCOMPARE(QFileInfo(path).isDir(), kind == "folder");
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 kind == "folder" ? QStringList() : QStringList{"Registry.ini"});
    }

    // A write through a link killed before its rename left its temporary file beside the target:
    // the clean-up of the link's folder finds it there.
    void leftoversBesideALinksTargetRemoved()
    {
        const QString here = m_dir->filePath("config");
        const QString elsewhere = m_dir->filePath("elsewhere");
        QVERIFY(QDir().mkpath(here));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere + "/kept.ini", here + "/LocalConfig.ini"));
        const QStringList names{".kept.ini.qxk-saving-AbCdEf", "kept.ini.backup", ".other.ini.qxk-saving-AbCdEf"};
        for (const QString& name : names) {
            QFile f(elsewhere + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Password=secret\n");
            QVERIFY(f.flush());
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        QCOMPARE(Paths::RemoveSaveLeftovers(here, {"LocalConfig.ini"}), QStringList{elsewhere + "/" + names.at(0)});
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), (QStringList{".other.ini.qxk-saving-AbCdEf", "kept.ini.backup"}));
    }

    // Without the seam the system answers whether a group holds another user: a group that is
    // another user's primary group does, root's own group (root aside) does not.
    void groupSharedAsTheSystemSays()
    {
        OwnFile::SetGroupSeam({});
        const auto restore = qScopeGuard([] { OwnFile::SetGroupSeam([](unsigned group) { return sharedGroups().contains(group); }); });
        QVERIFY(!OwnFile::GroupShared(0) || ::geteuid() != 0);
        long theirs = -1;
        ::setpwent();
        while (struct passwd* pw = ::getpwent()) {
            if (pw->pw_uid != ::geteuid() && pw->pw_uid != 0 && pw->pw_gid != 0) {
                theirs = long(pw->pw_gid);
                break;
            }
        }
        ::endpwent();
        if (theirs < 0)
            QSKIP("no other user on this system");
        QVERIFY(OwnFile::GroupShared(unsigned(theirs)));
    }

    void groupSharedUnlessKnownAlone_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<int>("groupNeeds");
        QTest::addColumn<int>("groupError");
        QTest::addColumn<bool>("groupFound");
        QTest::addColumn<bool>("othersPrimary");
        QTest::addColumn<bool>("meListed");
        QTest::addColumn<int>("listError");
        QTest::addColumn<bool>("shared");
        QTest::newRow("the user alone") << QStringList{"tester", "root"} << 0 << 0 << true << false << true << ENOENT << false;
        QTest::newRow("another member") << QStringList{"tester", "other"} << 0 << 0 << true << false << true << ENOENT << true;
        QTest::newRow("another user's primary group") << QStringList{} << 0 << 0 << true << true << true << ENOENT << true;
        // An entry larger than a first buffer is read whole.
        QTest::newRow("a large group with another member")
            << QStringList{"tester", "other"} << (4 << 20) << 0 << true << false << true << ENOENT << true;
        QTest::newRow("a large group of the user alone")
            << QStringList{"tester"} << (4 << 20) << 0 << true << false << true << ENOENT << false;
        // What cannot be learnt counts as shared.
        QTest::newRow("a group too large for any buffer")
            << QStringList{"tester"} << (1 << 30) << 0 << true << false << true << ENOENT << true;
        QTest::newRow("the group lookup fails") << QStringList{} << 0 << EIO << true << false << true << ENOENT << true;
        QTest::newRow("no such group") << QStringList{} << 0 << 0 << false << false << true << ENOENT << true;
        QTest::newRow("a database that lists nobody") << QStringList{} << 0 << 0 << true << false << false << ENOENT << true;
        QTest::newRow("the listing fails") << QStringList{} << 0 << 0 << true << false << true << EIO << true;
    }
    void groupSharedUnlessKnownAlone()
    {
        QFETCH(QStringList, members);
        QFETCH(int, groupNeeds);
        QFETCH(int, groupError);
        QFETCH(bool, groupFound);
        QFETCH(bool, othersPrimary);
        QFETCH(bool, meListed);
        QFETCH(int, listError);
        QFETCH(bool, shared);
        auto db = std::make_shared<FakeDatabase>();
        for (const QString& name : members)
            db->names.push_back(name.toUtf8());
        for (QByteArray& name : db->names)
            db->members.push_back(name.data());
        db->members.push_back(nullptr);
        db->groupNeeds = size_t(groupNeeds);
        db->groupError = groupError;
        db->groupFound = groupFound;
        db->listError = listError;
        const unsigned me = unsigned(::geteuid());
        // The group of a folder of the test's own, whoever runs it.
        const QString top = m_dir->filePath("top");
        QVERIFY(QDir().mkpath(top + "/program"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(top + "/program").constData(), &info), 0);
        const unsigned group = unsigned(info.st_gid);
        db->users = {{me + 1, 100}};
        if (meListed)
            db->users.append({me, 100});
        if (othersPrimary)
            db->users.append({me + 2, group});
        OwnFile::SetGroupSeam({});
        OwnFile::SetUserDatabase(databaseOf(db));
        const auto restore = qScopeGuard([] {
            OwnFile::SetUserDatabase({});
            OwnFile::SetGroupSeam([](unsigned g) { return sharedGroups().contains(g); });
        });
        // A look that ran out of time counts the group as shared; the answer comes after.
        if (shared)
            QVERIFY(OwnFile::GroupShared(group));
        else
            QTRY_VERIFY_WITH_TIMEOUT(!OwnFile::GroupShared(group), 20000);

        // Below a top, a folder that group may write is refused unless the group holds the user alone.
        OwnFile::AddTop(top);
        QCOMPARE(::chmod(QFile::encodeName(top + "/program").constData(), 0775), 0);
        QCOMPARE(OwnFile::Check(top + "/program/Registry.ini").kind, shared ? OwnFile::Untrusted : OwnFile::Missing);
    }

    // The first look at a group waits a bounded time for the database (it may be a network's):
    // meanwhile the group counts as shared, and later looks do not wait again until it answers.
    void groupLookupBounded()
    {
        auto db = std::make_shared<FakeDatabase>();
        db->names.push_back("tester");
        db->members = {db->names.front().data(), nullptr};
        db->users = {{unsigned(::geteuid()), 100}};
        db->held->store(true);
        OwnFile::SetGroupSeam({});
        OwnFile::SetUserDatabase(databaseOf(db));
        const auto restore = qScopeGuard([db] {
            db->held->store(false);
            OwnFile::SetUserDatabase({});
            OwnFile::SetGroupSeam([](unsigned g) { return sharedGroups().contains(g); });
        });
        QVERIFY(OwnFile::GroupShared(4242));
        QElapsedTimer again;
        again.start();
        QVERIFY(OwnFile::GroupShared(4242));
        QVERIFY2(again.elapsed() < 2500, "a group that kept a look waiting keeps the next one waiting too");
        db->held->store(false);
        QTRY_VERIFY_WITH_TIMEOUT(!OwnFile::GroupShared(4242), 20000);
    }

    void registryRoundTripAndFile()
    {
        QVERIFY(Registry::Value(kUninstallKey, "Language").isNull());
        QCOMPARE(Registry::Value(kUninstallKey, "Language", "x").toString(), QString("x"));
        QVERIFY(Registry::SetValue(kUninstallKey, "Language", "Chinese"));
        QCOMPARE(Registry::Value(kUninstallKey, "Language").toString(), QString("Chinese"));
        QVERIFY(Registry::SetValue(kUninstallKey, "Language", "English"));
        QCOMPARE(Registry::Value(kUninstallKey, "Language").toString(), QString("English"));

        // The key path is a group of the INI file in the program-data root.
        QCOMPARE(Registry::FilePath(), m_dir->filePath("data/program/Registry.ini"));
        QSettings ini(Registry::FilePath(), QSettings::IniFormat);
        QCOMPARE(ini.value("HKEY_LOCAL_MACHINE/SOFTWARE/WOW6432Node/Microsoft/Windows/"
                           "CurrentVersion/Uninstall/Reg_OTZRN/Language").toString(),
                 QString("English"));
        QCOMPARE(int(QFileInfo(Registry::FilePath()).permissions() & 0x0077), 0);

        QVERIFY(Registry::Remove(kUninstallKey, "Language"));
        QVERIFY(Registry::Value(kUninstallKey, "Language").isNull());
    }

    // A registry file with no INI text in it (a regular file) is kept aside, as the settings
    // file is, and the values start afresh: the language chosen is kept from then on. A
    // read-only one is left as it is, its mode too, and the failed write said.
    void registryDamagedOrReadOnly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("no INI text") << QByteArray("\x01\x02\xff\xfe garbage [no end\nstill none\n", 31) << false;
        QTest::newRow("read-only") << QByteArray("[Values]\nLanguage=CH\n") << true;
    }
    void registryDamagedOrReadOnly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readOnly);
        const QString path = Registry::FilePath();
        QVERIFY(writeFile(path, bytes));
        if (readOnly)
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        OwnFile::TakeNotes();
        const bool written = Registry::SetValue(kUninstallKey, "Language", "EN");
        const QStringList names = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        if (readOnly) {
            QVERIFY(!written);
            QCOMPARE(readAll(path).toUtf8(), bytes);
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 07777), 0444);
            const QList<OwnFile::Note> notes = OwnFile::TakeNotes();
            QCOMPARE(notes.size(), 1);
            QCOMPARE(notes.first().path, path);
            QCOMPARE(notes.first().reason, QString("A read-only file, left as it is"));
            QCOMPARE(names, QStringList{"Registry.ini"});
            return;
        }
        QVERIFY(written);
        QCOMPARE(Registry::Value(kUninstallKey, "Language").toString(), QString("EN"));
        // Said once, with the name it is kept under.
        const QList<OwnFile::Note> notes = OwnFile::TakeNotes();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().subject, OwnFile::KeptAside);
        QCOMPARE(notes.first().path, path);
        // The damaged bytes kept beside it, the owner's only.
        QCOMPARE(names.size(), 2);
        QVERIFY(names.contains("Registry.ini"));
        const QString kept = QFileInfo(path).absolutePath() + "/" + names.value(names.indexOf("Registry.ini") == 0 ? 1 : 0);
        QVERIFY2(kept.contains("Registry.ini.damaged-"), qPrintable(kept));
        QCOMPARE(notes.first().reason, kept);
        QFile keptFile(kept);
        QVERIFY(keptFile.open(QIODevice::ReadOnly));
        QCOMPARE(keptFile.readAll(), bytes);
        QCOMPARE(int(QFileInfo(kept).permissions() & 0x0077), 0);
        // The next change writes without another copy.
        QVERIFY(Registry::SetValue(kUninstallKey, "Language", "CH"));
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A registry file cut short or damaged in part is kept aside when it is first read, said once,
    // and what can be read of it counts: a value cut short in its last line ("Language=Chin")
    // is the one it begins; a key cut short reads as unset. Never replaced without the copy.
    void registryCutShortKeepsWhatCanBeRead_data()
    {
        QTest::addColumn<int>("cutAfter");     // bytes of the value "Chinese" left; -1: in the key
        QTest::addColumn<QString>("language"); // what reads back; empty: unset
        QTest::addColumn<bool>("damaged");
        QTest::newRow("a value cut short") << 4 << "Chinese" << true;
        QTest::newRow("a value cut to its first letter") << 1 << "Chinese" << true;
        // A whole last line without its end (written by hand) is no damage.
        QTest::newRow("a whole value without its line's end") << 7 << "Chinese" << false;
        QTest::newRow("a key cut short") << -1 << "" << true;
    }
    void registryCutShortKeepsWhatCanBeRead()
    {
        QFETCH(int, cutAfter);
        QFETCH(QString, language);
        QFETCH(bool, damaged);
        const QString path = Registry::FilePath();
        QVERIFY(Registry::SetValue(kUninstallKey, "Language", "Chinese"));
        const QByteArray whole = readAll(path).toUtf8();
        const int value = whole.indexOf("Language=Chinese") + int(strlen("Language="));
        QVERIFY(value > 0);
        const QByteArray bytes = cutAfter < 0 ? whole.left(value - 5) : whole.left(value + cutAfter);
        QVERIFY(writeFile(path, bytes));
        OwnFile::TakeNotes();

        for (int i = 0; i < 2; ++i)
            QCOMPARE(Registry::Value(kUninstallKey, "Language").toString(), language);
        const QList<OwnFile::Note> notes = OwnFile::TakeNotes();
        if (!damaged) {
            QCOMPARE(notes.size(), 0);
            QVERIFY(Registry::SetValue(kUninstallKey, "Other", "1"));
            QCOMPARE(Registry::Value(kUninstallKey, "Language").toString(), language);
            QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({"Registry.ini*"}, QDir::Files | QDir::Hidden).size(), 1);
            return;
        }
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().subject, OwnFile::KeptAside);
        QCOMPARE(readAll(notes.first().reason).toUtf8(), bytes);
        // The next write starts from what could be read, without another copy.
        QVERIFY(Registry::SetValue(kUninstallKey, "Other", "1"));
        QCOMPARE(Registry::Value(kUninstallKey, "Language").toString(), language);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({"Registry.ini*"}, QDir::Files | QDir::Hidden).size(), 2);
        QVERIFY(OwnFile::TakeNotes().isEmpty());
    }

    // A damaged file that cannot be replaced (read-only) is found again at every start: it is kept
    // aside and said at the first only, however many starts find the same bytes. Each start is a
    // process of its own.
    void registryDamagedKeptOnceForTheSameBytes()
    {
        const QString path = Registry::FilePath();
        const QByteArray bytes = "[Values]\nLanguage=Chin";
        QVERIFY(writeFile(path, bytes));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        const auto start = [] {
            const pid_t child = ::fork();
            if (child == 0) {
                OwnFile::TakeNotes();
                // As the client's start does: reads the language and sets it again.
                const QString language = Registry::Value("Values", "Language").toString();
                Registry::SetValue("Values", "Language", language);
                int said = 0;
                for (const OwnFile::Note& note : OwnFile::TakeNotes())
                    said += note.subject == OwnFile::KeptAside && language == "Chinese" ? 1 : 100;
                ::_exit(said);
            }
            int status = 0;
            return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        };
        QCOMPARE(start(), 1);
        QCOMPARE(start(), 0);
        QCOMPARE(start(), 0);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({"Registry.ini.damaged-*"}, QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(readAll(path).toUtf8(), bytes);
    }

    // A file saved as UTF-16 says what it says: read as such, and a change writes it fresh, with
    // none of the bytes read wrongly (no "%00", no "@String").
    void registryUtf16ReadAsItSays_data()
    {
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<bool>("mark");
        QTest::newRow("UTF-16LE with its mark") << QByteArray("UTF-16LE") << true;
        QTest::newRow("UTF-16BE with its mark") << QByteArray("UTF-16BE") << true;
        QTest::newRow("UTF-16LE without a mark") << QByteArray("UTF-16LE") << false;
    }
    void registryUtf16ReadAsItSays()
    {
        QFETCH(QByteArray, codec);
        QFETCH(bool, mark);
        const QString path = Registry::FilePath();
        QVERIFY(Registry::SetValue(kUninstallKey, "Language", "Chinese"));
        QString text = readAll(path);
        text.replace("\n", "\r\n");
        if (mark)
            text.prepend(QChar(0xFEFF));
        QTextCodec* utf16 = QTextCodec::codecForName(codec);
        QVERIFY(utf16 != nullptr);
        QVERIFY(writeFile(path, utf16->fromUnicode(text).replace(codec == "UTF-16LE" ? "\xFF\xFE\xFF\xFE" : "\xFE\xFF\xFE\xFF", codec == "UTF-16LE" ? "\xFF\xFE" : "\xFE\xFF")));
        OwnFile::TakeNotes();
        QCOMPARE(Registry::Value(kUninstallKey, "Language").toString(), QString("Chinese"));
        QVERIFY(Registry::SetValue(kUninstallKey, "Other", "1"));
        const QByteArray written = readAll(path).toUtf8();
        QVERIFY2(!written.contains('\0') && !written.contains("%00") && !written.contains("@String"), written.constData());
        QCOMPARE(Registry::Value(kUninstallKey, "Language").toString(), QString("Chinese"));
        QCOMPARE(Registry::Value(kUninstallKey, "Other").toString(), QString("1"));
        QCOMPARE(OwnFile::TakeNotes().size(), 0);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({"Registry.ini*"}, QDir::Files | QDir::Hidden).size(), 1);
    }

    // A damaged file whose copy cannot be written is said so (with why) when it is read, and never
    // replaced: a change is refused with the same reason.
    void registryDamagedNotKeptIsSaid()
    {
        const QString path = Registry::FilePath();
        const QByteArray bytes = "[Values]\nLanguage=Chin";
        QVERIFY(writeFile(path, bytes));
        // Something in the copy's place as it is made (root may write any folder).
        OwnFile::SetLookedSeam([](const QString& at) {
            if (at.contains(".damaged-") && !at.contains(SaveFile::Mark()))
                QDir().mkpath(at);
        });
        const auto restore = qScopeGuard([] { OwnFile::SetLookedSeam({}); });
        OwnFile::TakeNotes();
        QCOMPARE(Registry::Value("Values", "Language").toString(), QString("Chinese"));
        QList<OwnFile::Note> notes = OwnFile::TakeNotes();
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().subject, OwnFile::NotKeptAside);
        QCOMPARE(notes.first().path, path);
        QCOMPARE(notes.first().reason, QString("Is a directory"));
        QVERIFY(!Registry::SetValue("Values", "Language", "English"));
        notes = OwnFile::TakeNotes();
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes.first().write);
        QCOMPARE(notes.first().reason, QString("Is a directory"));
        QCOMPARE(readAll(path).toUtf8(), bytes);
    }

    void registryReportsAWriteFailure()
    {
        // The data root is a plain file, so no folder (and no INI file) can be made under it.
        const QString blocker = m_dir->filePath("blocker");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        qputenv("QXK_DATA_DIR", blocker.toUtf8());
        QVERIFY(!Registry::SetValue(kUninstallKey, "Language", "English"));
        QVERIFY(!Registry::SetValue(kUninstallKey, "", "English"));
    }

    void autostartEntry_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("execLine");
        QTest::newRow("plain") << "/opt/qxk/bin/QX-Kavrin" << "Exec=\"/opt/qxk/bin/QX-Kavrin\"";
        QTest::newRow("spaces") << "/home/a b/my app/QX-Kavrin" << "Exec=\"/home/a b/my app/QX-Kavrin\"";
        QTest::newRow("shell characters") << "/tmp/$HOME/`x`/\"q\"/run"
                                          << "Exec=\"/tmp/\\\\$HOME/\\\\`x\\\\`/\\\\\"q\\\\\"/run\"";
        QTest::newRow("backslash and percent") << "/tmp/a\\b/100%"
                                               << "Exec=\"/tmp/a\\\\\\\\b/100%%\"";
        QTest::newRow("non-ASCII") << QString::fromUtf8("/home/zoë/相机/QX-Kavrin")
                                   << QString::fromUtf8("Exec=\"/home/zoë/相机/QX-Kavrin\"");
    }

    void autostartEntry()
    {
        QFETCH(QString, program);
        QFETCH(QString, execLine);
        const QString name = "QX-Kavrin";
        QCOMPARE(AutoStart::EntryPath(name), m_dir->filePath("xdg/autostart/QX-Kavrin.desktop"));
        QVERIFY(AutoStart::Entry(name).isEmpty());

        QVERIFY(AutoStart::SetEntry(name, program));
        QCOMPARE(AutoStart::Entry(name), program);
        const QString text = readAll(AutoStart::EntryPath(name));
        const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QString("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        QVERIFY(lines.contains("Name=QX-Kavrin"));
        QVERIFY(lines.contains("X-GNOME-Autostart-enabled=true"));
        QVERIFY2(lines.contains(execLine), qPrintable(text));
    }

    void autostartReplaceAndRemove()
    {
        QVERIFY(AutoStart::SetEntry("QX-Kavrin", "/old/QX-Kavrin"));
        QVERIFY(AutoStart::SetEntry("QX-Kavrin", "/new/QX-Kavrin"));
        QCOMPARE(AutoStart::Entry("QX-Kavrin"), QString("/new/QX-Kavrin"));
        // Removal takes whatever program is stored under the name; removing nothing is fine.
        QVERIFY(AutoStart::RemoveEntry("QX-Kavrin"));
        QVERIFY(!QFile::exists(AutoStart::EntryPath("QX-Kavrin")));
        QVERIFY(AutoStart::Entry("QX-Kavrin").isEmpty());
        QVERIFY(AutoStart::RemoveEntry("QX-Kavrin"));
        // A name never leaves the autostart folder.
        QVERIFY(AutoStart::EntryPath("../evil").startsWith(m_dir->filePath("xdg/autostart/")));
        QVERIFY(!AutoStart::SetEntry("QX-Kavrin", ""));
    }

    void autostartReadsAnEntryWrittenByHand_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("program");
        const QByteArray head = "[Desktop Entry]\nType=Application\nExec=/usr/bin/other --flag\n";
        QTest::newRow("on") << head + "[Desktop Action x]\nExec=/nope\nHidden=true\n" << "/usr/bin/other";
        QTest::newRow("switched on") << head + "X-GNOME-Autostart-enabled=true\n" << "/usr/bin/other";
        // Switched off by the desktop: the session starts nothing, so the client shows it off.
        QTest::newRow("hidden") << head + "Hidden=true\n" << "";
        QTest::newRow("disabled") << head + "X-GNOME-Autostart-enabled = false\n" << "";
    }

    void autostartReadsAnEntryWrittenByHand()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, program);
        QVERIFY(QDir().mkpath(m_dir->filePath("xdg/autostart")));
        QFile f(AutoStart::EntryPath("Other"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        QCOMPARE(AutoStart::Entry("Other"), program);
    }
};

QTEST_GUILESS_MAIN(tst_Files)
#include "tst_Files.moc"
