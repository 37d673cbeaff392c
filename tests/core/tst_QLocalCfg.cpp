/*
 * Exercises the QLocalCfg settings singleton against its INI file in the program-data folder. Each
 * slot starts with no instance and no file (see init), builds a file through the class or by hand,
 * reopens it with GetInstance, and then checks three things: the getters, the Repair report handed
 * out by TakeRepair, and the bytes left on disk. Static helpers read and write raw bytes, produce
 * a whole save's keys without framing lines, and remove copies that damaged-file tests leave
 * behind. LocalFileWriter::FailNextWriteAt injects a failure at one step of the next write. A
 * separate QSettings reader checks the saved groups, keys and values independently of the class.
 */
#include "LocalFileWriter.h"
#include "LocalLoginInfo.h"
#include "OwnFile.h"
#include "QLocalCfg.h"
#include "YdUtilInteface.h"
#include "ZRNInterface.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

// The client settings file: defaults, every key's round trip, the compound formats, and that the
// file on disk is never damaged by a save.
class tst_QLocalCfg : public QObject
{
    Q_OBJECT

private:
    // Every test reads and writes the path the class itself uses, so a link, folder or pipe placed
    // here is exactly what GetInstance meets at start.
    static QString CfgPath() { return QLocalCfg::CfgFilePath(); }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened yields an empty array, so a missing file compares equal to
        // an empty one. Tests that need the difference check QFile::exists on their own.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // QVERIFY and QCOMPARE in a void helper record the failure and return from the helper only;
    // the calling slot goes on with whatever the file then holds.
    static void WriteFile(const QString& path, const QByteArray& bytes)
    {
        // The folder is made first because defaultsWithoutFile removes the whole program-data
        // folder, and a hand-written file may be the first thing placed there.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Comparing the count written against the size makes a short write fail the test instead
        // of leaving a truncated fixture behind.
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }

    // Everything in the program-data folder except the settings file itself.
    static QStringList StrayFiles()
    {
        // QDir::Hidden is needed so dot-prefixed files, such as a save's temporary files and lock
        // files, are counted as strays.
        QStringList names = QDir(ZRNInterface::programDataPath()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("LocalConfig.ini"));
        names.removeAll(QStringLiteral(".in-use"));   // the client's hold on the folder
        return names;
    }

    // The keys a save writes, without the framing lines: a whole file as an earlier version (or a
    // hand) wrote it.
    static QByteArray WholeKeys()
    {
        // The instance is destroyed and the file removed first, so the save below writes defaults
        // only and nothing that an earlier step set in memory.
        QLocalCfg::DestroyInstance();
        QFile::remove(CfgPath());
        // The lambda is needed because QVERIFY expands to a bare return on failure, which cannot
        // compile inside a function that returns a QByteArray.
        [] { QVERIFY(QLocalCfg::GetInstance()->SaveCfg()); }();
        QByteArray bytes = ReadFile(CfgPath());
        // Destroying the instance and removing the file again leaves the caller with neither, so
        // it can write these keys as the file a fresh start will read.
        QLocalCfg::DestroyInstance();
        QFile::remove(CfgPath());
        return Unframed(bytes);
    }

    static QByteArray Unframed(QByteArray bytes)
    {
        // Every occurrence of each framing line together with its '\n' is removed. Bytes without
        // the framing lines pass through unchanged, and a CRLF file would not match.
        bytes.replace(QLocalCfg::FirstLine() + '\n', "");
        bytes.replace(QLocalCfg::LastLine() + '\n', "");
        return bytes;
    }

    // Removes the copies of damaged files that a test made, also when it fails half-way.
    static auto TidyCopies()
    {
        // The names present now are remembered, so only files that appear during the test are
        // removed and anything already in the folder survives.
        const QStringList before = StrayFiles();
        // The guard runs when its holder leaves scope, which includes the early return of a failed
        // QVERIFY. The caller must bind the result to a named variable; a discarded temporary
        // would run the clean-up at once.
        return qScopeGuard([before] {
            for (const QString& name : StrayFiles()) {
                if (!before.contains(name))
                    QFile::remove(QDir(ZRNInterface::programDataPath()).filePath(name));
            }
        });
    }

    // Fills every member with a value other than its default.
    static void SetEveryKey(QLocalCfg* cfg)
    {
        // Each value here differs from its default, so a round trip that silently fell back to a
        // default would show up as a mismatch.
        cfg->SetAddCameraIP("127.0.0.5");
        cfg->SetStayTopCamera("SN-A", true);
        cfg->SetStayTopCamera("SN-B", true);
        cfg->SetSaveImgPath("/tmp/images");
        cfg->SetConnectDelayTime(9);
        cfg->SetRunMonitor(true);
        cfg->SetReconnect(true);
        cfg->SetMaxWindow(true);
        QLocalCfg::CellBindMap cells;
        // The cells are inserted out of order: (1,0) before (0,2). The saved text
        // "0,2,SN-A;1,0,SN-B;" checked in everyKeyRoundTrips shows the format follows the map's
        // sorted key order, not insertion order.
        cells.insert(qMakePair(1, 0), "SN-B");
        cells.insert(qMakePair(0, 2), "SN-A");
        cfg->SetCameraBindRender(cells);
        // The window division is kept by YdUtilInteface, not by the cfg object, yet the save
        // writes it as MultiCamera/FrameCount; everyKeyRoundTrips expects 4 there.
        YdUtilInteface::SetWindowDivision(4);
        cfg->SetAutoStart(true);
        cfg->SetCameraStartMode(2);
        cfg->SetResultOKColor("#112233");
        cfg->SetResultNGColor("#445566");
        cfg->SetResultFontSize(20);
        cfg->SetResultTransparency(70);
        // The two folders hold a space and a comma, so the DataExport format has to keep
        // separators inside a value.
        cfg->SetDataExportInfo("SN-A", DATA_EXPORT_INFO{2, "/tmp/export a"});
        cfg->SetDataExportInfo("SN-B", DATA_EXPORT_INFO{0, "/tmp/export,b"});
        cfg->SetFtpPort(2121);
        cfg->SetFtpUserName("ftpuser");
        // The password holds '=' and ';', which are INI syntax, so reading it back whole shows the
        // value is quoted or escaped on save.
        cfg->SetFtpPassword("s3cr=t;x");
        cfg->SetFtpOutputFolder("/tmp/ftp");
        cfg->SetFtpEnable(true);
    }

private slots:
    void init()
    {
        // Each slot starts from no instance and no settings file. Any test that needs a file
        // writes one before its first GetInstance.
        QLocalCfg::DestroyInstance();
        QFile::remove(CfgPath());
        // The division lives outside QLocalCfg and outlasts DestroyInstance. Without this reset,
        // SetEveryKey's 4 would leak into defaultsWithoutFile, which expects 0.
        YdUtilInteface::SetWindowDivision(0);
    }

    void cleanup()
    {
        // An injected failure that a test never consumed would otherwise hit the next slot's first
        // write.
        LocalFileWriter::FailNextWriteAt(LocalFileWriter::FailNone);
        // Destroying here writes the file as a shutdown does; the next init then removes it.
        QLocalCfg::DestroyInstance();
    }

    // Settings kept elsewhere through a symbolic link (one whose file is not there yet, then one
    // that is) are saved at the link's target: the link stays, and the next start reads them.
    void keptElsewhereThroughALink()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString target = elsewhere.filePath("settings.ini");
        // The link points at a file that does not exist yet, so the first pass of the loop covers
        // a dangling link and the second pass covers a link whose target exists.
        QVERIFY(QFile::link(target, CfgPath()));
        // Declared after the temporary folder, this guard runs first and removes only the link at
        // the settings path. The QTemporaryDir then removes the target with its folder.
        const auto unlink = qScopeGuard([] { QFile::remove(CfgPath()); });
        for (const int port : {2721, 2722}) {
            // Each pass starts a fresh instance, so the save must go through the link both when it
            // creates the target and when it replaces it.
            QLocalCfg::DestroyInstance();
            QLocalCfg* cfg = QLocalCfg::GetInstance();
            QVERIFY(cfg->IsFileWritable());
            cfg->SetFtpPort(port);
            QVERIFY(cfg->SaveCfg());
            // The settings path must still be a symbolic link after the save, so writing must not
            // replace the link itself with a regular file.
            QVERIFY(QFileInfo(CfgPath()).isSymLink());
            QVERIFY2(ReadFile(target).contains("Port=" + QByteArray::number(port)), ReadFile(target).constData());
        }
        QLocalCfg::DestroyInstance();
        // A new start reads the port saved by the last pass through the link.
        QCOMPARE(QLocalCfg::GetInstance()->GetFtpPort(), 2722);
        // The target's folder holds only settings.ini, so no temporary file or copy is left beside
        // the target.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
    }

    void defaultsWithoutFile()
    {
        // With the folder gone, this start shows that GetInstance creates the folder but writes no
        // file until something is saved or the instance is destroyed.
        QDir(ZRNInterface::programDataPath()).removeRecursively();
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg);
        QVERIFY(QDir(ZRNInterface::programDataPath()).exists());
        QVERIFY(!QFile::exists(CfgPath()));

        // Both the image folder and the FTP output folder default to paths under the user-data
        // folder, so the expected values are built from it.
        const QString user = ZRNInterface::userDataPath();
        QCOMPARE(cfg->GetAddCameraIP(), QString("0.0.0.0"));
        QCOMPARE(cfg->GetFirstStartClient(), true);
        QCOMPARE(cfg->GetStayTopCameras(), QStringList());
        QCOMPARE(cfg->GetSaveImgPath(), user);
        QCOMPARE(cfg->GetConnectDelayTime(), 6);
        QCOMPARE(cfg->GetRunMonitor(), false);
        QCOMPARE(cfg->GetReconnect(), false);
        QCOMPARE(cfg->GetMaxWindow(), false);
        QVERIFY(cfg->GetCameraBindRender()->isEmpty());
        QCOMPARE(YdUtilInteface::GetWindowDivision(), 0);
        QCOMPARE(cfg->GetAutoStart(), false);
        QCOMPARE(cfg->GetCameraStartMode(), 0);
        QCOMPARE(cfg->GetResultOKColor(), QString("#0DE10D"));
        QCOMPARE(cfg->GetResultNGColor(), QString("#FF0000"));
        QCOMPARE(cfg->GetResultFontSize(), 14);
        QCOMPARE(cfg->GetResultTransparency(), 50);
        QVERIFY(cfg->GetDataExportInfo()->isEmpty());
        QCOMPARE(cfg->GetFtpPort(), 21);
        QCOMPARE(cfg->GetFtpUserName(), QString("User"));
        QCOMPARE(cfg->GetFtpPassword(), QString("907381"));
        QCOMPARE(cfg->GetFtpOutputFolder(), user + "/FtpServer");
        QCOMPARE(cfg->GetFtpEnable(), false);
        // GetInstance called through the instance pointer returns that same pointer, so the
        // singleton is not rebuilt while it exists.
        QVERIFY(cfg->GetInstance() == cfg);

        // Shut-down writes the file, readable by its owner only.
        QLocalCfg::DestroyInstance();
        // This file exists only because DestroyInstance wrote it; the start above left none.
        QVERIFY(QFile::exists(CfgPath()));
        // The expected set has no group or other bits, so any wider mode written by the save fails
        // this comparison.
        QCOMPARE(QFile::permissions(CfgPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                    | QFileDevice::WriteUser);
        // Framed by the lines that tell a whole file from one cut short.
        const QByteArray saved = ReadFile(CfgPath());
        QVERIFY(saved.startsWith(QLocalCfg::FirstLine() + '\n'));
        QVERIFY(saved.endsWith('\n' + QLocalCfg::LastLine() + '\n'));
        // A file that a save has just written must be judged whole even when the client is known
        // to have run before.
        QCOMPARE(QLocalCfg::Inspect(saved, true), QLocalCfg::NotDamaged);
        QSettings file(CfgPath(), QSettings::IniFormat);
        QCOMPARE(file.value("FtpServer/Password").toString(), QString("907381"));
        QCOMPARE(file.value("SystemSettings/ResultOKColor").toString(), QString("#0DE10D"));
        // FirstStartClient is read with a default of true but not written when no file held it;
        // firstStartKeySurvivesASave covers the case where it is present.
        QVERIFY(!file.contains("Common/FirstStartClient"));
    }

    void everyKeyRoundTrips()
    {
        SetEveryKey(QLocalCfg::GetInstance());
        QLocalCfg::DestroyInstance();
        // The division is reset in memory, so the 4 checked after the restart can only come from
        // FrameCount in the file.
        YdUtilInteface::SetWindowDivision(0);

        QSettings file(CfgPath(), QSettings::IniFormat);
        // The stay-top list ends each key with ';', so two keys give "SN-A;SN-B;".
        QCOMPARE(file.value("StayTop/Cameras").toString(), QString("SN-A;SN-B;"));
        QCOMPARE(file.value("MultiCamera/CameraBindRender").toString(), QString("0,2,SN-A;1,0,SN-B;"));
        // Each export entry is "key*state*folder|". The comma in "/tmp/export,b" survives
        // toString() because the saved value is written inside quotes (the damage tests search for
        // Info=" in the file), so QSettings does not split it into a list.
        QCOMPARE(file.value("DataExport/Info").toString(), QString("SN-A*2*/tmp/export a|SN-B*0*/tmp/export,b|"));
        QCOMPARE(file.value("MultiCamera/FrameCount").toInt(), 4);

        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg);
        QCOMPARE(cfg->GetAddCameraIP(), QString("127.0.0.5"));
        QCOMPARE(cfg->GetStayTopCameras(), (QStringList{"SN-A", "SN-B"}));
        QCOMPARE(cfg->GetSaveImgPath(), QString("/tmp/images"));
        QCOMPARE(cfg->GetConnectDelayTime(), 9);
        QCOMPARE(cfg->GetRunMonitor(), true);
        QCOMPARE(cfg->GetReconnect(), true);
        QCOMPARE(cfg->GetMaxWindow(), true);
        QLocalCfg::CellBindMap cells;
        cells.insert(qMakePair(1, 0), "SN-B");
        cells.insert(qMakePair(0, 2), "SN-A");
        QCOMPARE(*cfg->GetCameraBindRender(), cells);
        QCOMPARE(YdUtilInteface::GetWindowDivision(), 4);
        QCOMPARE(cfg->GetAutoStart(), true);
        QCOMPARE(cfg->GetCameraStartMode(), 2);
        QCOMPARE(cfg->GetResultOKColor(), QString("#112233"));
        QCOMPARE(cfg->GetResultNGColor(), QString("#445566"));
        QCOMPARE(cfg->GetResultFontSize(), 20);
        QCOMPARE(cfg->GetResultTransparency(), 70);
        QCOMPARE(cfg->GetDataExportInfo()->size(), 2);
        QCOMPARE(cfg->GetDataExportInfo()->value("SN-A").nState, 2);
        QCOMPARE(cfg->GetDataExportInfo()->value("SN-A").strFolder, QString("/tmp/export a"));
        QCOMPARE(cfg->GetDataExportInfo()->value("SN-B").strFolder, QString("/tmp/export,b"));
        QCOMPARE(cfg->GetFtpPort(), 2121);
        QCOMPARE(cfg->GetFtpUserName(), QString("ftpuser"));
        QCOMPARE(cfg->GetFtpPassword(), QString("s3cr=t;x"));
        QCOMPARE(cfg->GetFtpOutputFolder(), QString("/tmp/ftp"));
        QCOMPARE(cfg->GetFtpEnable(), true);
    }

    void stayTopParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("saved");
        // Empty fields between separators are dropped on parse, and the format puts ';' after
        // every key. Here ";;SN-A;;SN-B;" parses to two keys and formats back as "SN-A;SN-B;".
        QTest::newRow("doubled and leading separators") << ";;SN-A;;SN-B;" << QStringList{"SN-A", "SN-B"} << "SN-A;SN-B;";
        QTest::newRow("no trailing separator") << "SN-A" << QStringList{"SN-A"} << "SN-A;";
        // A list of separators only parses to no keys, and an empty list formats as an empty
        // string, not as ";".
        QTest::newRow("only separators") << ";;;" << QStringList{} << "";
        QTest::newRow("empty") << "" << QStringList{} << "";
    }

    void stayTopParsing()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, keys);
        QFETCH(QString, saved);
        // Parse and format are static, so the compound format is tested without an instance or a
        // file.
        QCOMPARE(QLocalCfg::ParseStayTopCameras(text), keys);
        QCOMPARE(QLocalCfg::FormatStayTopCameras(keys), saved);
    }

    void stayTopSetter()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetStayTopCamera("SN-A", true);
        // Keys are compared case-sensitively, so "sn-a" is a second camera, while adding "SN-A" a
        // second time changes nothing.
        cfg->SetStayTopCamera("sn-a", true);
        cfg->SetStayTopCamera("SN-A", true);
        QCOMPARE(cfg->GetStayTopCameras(), (QStringList{"SN-A", "sn-a"}));
        cfg->SetStayTopCamera("SN-A", false);
        // Removing a key that is not in the list changes nothing and does not touch the other
        // keys.
        cfg->SetStayTopCamera("missing", false);
        QCOMPARE(cfg->GetStayTopCameras(), QStringList{"sn-a"});
    }

    // A broken entry costs only itself; the check of the value and its reading follow one rule.
    void cellBindingParsing_data()
    {
        QTest::addColumn<QString>("text");
        // QMap orders the QPair keys by row and then column, so the expected strings are listed in
        // that order and not in the order of the text.
        QTest::addColumn<QStringList>("entries");   // "row,column=key" in map order
        QTest::addColumn<QStringList>("broken");
        QTest::newRow("two cells") << "1,0,SN-B;0,2,SN-A;" << QStringList{"0,2=SN-A", "1,0=SN-B"} << QStringList{};
        // An entry needs exactly three fields: row, column and key. "0,0" with two fields and
        // "1,1,SN-A,extra" with four are both listed as broken, and the well-formed "2,2,SN-C" is
        // still read.
        QTest::newRow("two or four fields") << "0,0;1,1,SN-A,extra;2,2,SN-C;" << QStringList{"2,2=SN-C"}
                                            << QStringList{"0,0", "1,1,SN-A,extra"};
        QTest::newRow("same cell, later wins") << "0,0,SN-A;0,0,SN-B" << QStringList{"0,0=SN-B"} << QStringList{};
        // Empty fields are dropped before counting, so "0,,1,,SN-A" becomes 0, 1, SN-A and binds
        // cell (0,1).
        QTest::newRow("empty fields skipped") << ";;0,,1,,SN-A;;" << QStringList{"0,1=SN-A"} << QStringList{};
        QTest::newRow("empty field before the key") << "0,0,,SN-A;" << QStringList{"0,0=SN-A"} << QStringList{};
        // A row that is not a number breaks only its own entry; the next entry is still read.
        QTest::newRow("row no number") << "x,1,SN-A;0,0,SN-B;" << QStringList{"0,0=SN-B"} << QStringList{"x,1,SN-A"};
        // Cell (5,7) is rejected as a cell outside what a layout offers. The cells around it in
        // the same text are kept.
        QTest::newRow("a cell no layout has") << "0,0,SIM0000001;5,7,SIM0000003;0,1,SIM0000002;"
                                              << QStringList{"0,0=SIM0000001", "0,1=SIM0000002"}
                                              << QStringList{"5,7,SIM0000003"};
    }

    void cellBindingParsing()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, broken);
        QStringList left;
        // The second argument collects the entries that could not be read, in the order they
        // appear in the text.
        const QLocalCfg::CellBindMap map = QLocalCfg::ParseCameraBindRender(text, &left);
        QStringList got;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            got << QString("%1,%2=%3").arg(it.key().first).arg(it.key().second).arg(it.value());
        QCOMPARE(got, entries);
        QCOMPARE(left, broken);
        // The validity check agrees with the parser: a value is valid exactly when parsing leaves
        // no broken entry, so the damage check and the reading apply one rule.
        QCOMPARE(QLocalCfg::IsValidValue("MultiCamera/CameraBindRender", text), broken.isEmpty());
        // Formatting the parsed map and parsing it again must give the same map, so a save never
        // writes a binding that the next start reads differently.
        QCOMPARE(QLocalCfg::ParseCameraBindRender(QLocalCfg::FormatCameraBindRender(map)), map);
    }

    void dataExportParsing_data()
    {
        QTest::addColumn<QString>("text");
        // The map is ordered by camera key, so "SN-A" comes before "SN-B" whatever the text's
        // order.
        QTest::addColumn<QStringList>("entries");   // "key=state:folder" in key order
        QTest::addColumn<QStringList>("broken");
        // The third argument collects entries whose state could not be used. They are still in the
        // map, with state 0.
        QTest::addColumn<QStringList>("readOff");   // kept, with the export off
        const QStringList none;
        QTest::newRow("two cameras") << "SN-B*2*/b|SN-A*0*/a|" << QStringList{"SN-A=0:/a", "SN-B=2:/b"} << none << none;
        // An empty folder is dropped as an empty field and leaves only two parts, so "SN-A*2*" is
        // broken while the entry after it is read.
        QTest::newRow("empty folder leaves two parts") << "SN-A*2*|SN-B*2*/b" << QStringList{"SN-B=2:/b"}
                                                       << QStringList{"SN-A*2*"} << none;
        QTest::newRow("empty field skipped") << "SN-A**2*/a|" << QStringList{"SN-A=2:/a"} << none << none;
        // A state that is not a number does not break the entry: the folder is kept, the state
        // becomes 0, and the entry is listed as read off.
        QTest::newRow("state no number") << "SN-A*on*/a|SN-B*2*/b" << QStringList{"SN-A=0:/a", "SN-B=2:/b"} << none
                                         << QStringList{"SN-A*on*/a"};
        // States 7 and -2 are treated like a non-number: kept with state 0 and listed as read off,
        // not dropped.
        QTest::newRow("state out of range") << "SN-A*7*/a" << QStringList{"SN-A=0:/a"} << none << QStringList{"SN-A*7*/a"};
        QTest::newRow("state negative") << "SN-A*-2*/a" << QStringList{"SN-A=0:/a"} << none << QStringList{"SN-A*-2*/a"};
        QTest::newRow("same key, later wins") << "SN-A*2*/a|SN-A*0*/c" << QStringList{"SN-A=0:/c"} << none << none;
        // A fourth part makes the whole entry broken, unlike the state cases, which keep the
        // folder.
        QTest::newRow("four parts") << "SN-A*2*/a*x|" << QStringList{} << QStringList{"SN-A*2*/a*x"} << none;
    }

    void dataExportParsing()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, broken);
        QFETCH(QStringList, readOff);
        QStringList left;
        QStringList off;
        const QLocalCfg::DataExportMap map = QLocalCfg::ParseDataExportInfo(text, &left, &off);
        QStringList got;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            got << QString("%1=%2:%3").arg(it.key()).arg(it.value().nState).arg(it.value().strFolder);
        QCOMPARE(got, entries);
        QCOMPARE(left, broken);
        QCOMPARE(off, readOff);
        // An entry that was only read off still counts as a valid value; only broken entries make
        // the text invalid.
        QCOMPARE(QLocalCfg::IsValidValue("DataExport/Info", text), broken.isEmpty());
    }

    // An export entry whose state cannot be read keeps the user's folder with its export off; the
    // start says so, and the file is written back as a save writes it.
    void exportStateNoNumberKeepsTheFolder()
    {
        const auto tidy = TidyCopies();
        SetEveryKey(QLocalCfg::GetInstance());
        QLocalCfg::DestroyInstance();
        QByteArray damaged = ReadFile(CfgPath());
        // Saved values are quoted, so the first export entry follows Info=" in the file.
        const QByteArray from("Info=\"SN-A*2*");
        QVERIFY2(damaged.contains(from), damaged.constData());
        // The unreadable entry is put in front of the first real one, so the list is otherwise
        // unchanged and the repair can be compared with what SetEveryKey wrote.
        damaged.replace(damaged.indexOf(from), from.size(), "Info=\"SIM0000002*abc*/data/exp2|SN-A*2*");
        WriteFile(CfgPath(), damaged);

        QLocalCfg* cfg = QLocalCfg::GetInstance();
        const QLocalCfg::Repair repair = cfg->TakeRepair();
        QVERIFY(repair.damaged);
        // The copy kept aside holds the damaged bytes exactly as they were on disk before the
        // start rewrote the file.
        QCOMPARE(ReadFile(repair.keptCopy), damaged);
        QCOMPARE(repair.exportsReadOff, QStringList{"SIM0000002*abc*/data/exp2"});
        // A state that cannot be read is reported only as read off; it neither drops the entry nor
        // resets the DataExport/Info key.
        QVERIFY(repair.droppedEntries.isEmpty());
        QVERIFY(repair.resetKeys.isEmpty());
        const QLocalCfg::DataExportMap exports = *cfg->GetDataExportInfo();
        QCOMPARE(exports.value("SIM0000002").nState, 0);
        QCOMPARE(exports.value("SIM0000002").strFolder, QString("/data/exp2"));
        QCOMPARE(exports.value("SN-A").nState, 2);
        // A bare comma reads back as a list.
        QCOMPARE(QSettings(CfgPath(), QSettings::IniFormat).value("DataExport/Info").toStringList().join(','),
                 QString("SIM0000002*0*/data/exp2|SN-A*2*/tmp/export a|SN-B*0*/tmp/export,b|"));
        QLocalCfg::DestroyInstance();
        // The rewritten file holds state 0 for SIM0000002, which is a valid value, so the next
        // start reports no damage.
        QVERIFY(!QLocalCfg::GetInstance()->TakeRepair().damaged);
    }

    void defaultExportEntryIsLeftOut()
    {
        const QString runResult = ZRNInterface::userDataPath() + "/RunResult";
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        // RunResult under the user-data folder is the folder this test treats as the page's
        // default. With state 2 the entry is still written, as the check below shows.
        cfg->SetDataExportInfo("SN-A", DATA_EXPORT_INFO{2, runResult});
        cfg->SetDataExportInfo("SN-B", DATA_EXPORT_INFO{2, "/b"});
        QVERIFY(cfg->SaveCfg());
        QCOMPARE(QSettings(CfgPath(), QSettings::IniFormat).value("DataExport/Info").toString(),
                 QString("SN-A*2*%1|SN-B*2*/b|").arg(runResult));

        // Switching export off with the page's default folder removes the entry from the file.
        (*cfg->GetDataExportInfo())["SN-A"].nState = 0;
        QLocalCfg::DestroyInstance();
        // With export off and the default folder, the entry carries nothing a fresh start would
        // not assume, and the save leaves it out; SN-B stays.
        QCOMPARE(QSettings(CfgPath(), QSettings::IniFormat).value("DataExport/Info").toString(), QString("SN-B*2*/b|"));
        QVERIFY(!QLocalCfg::GetInstance()->GetDataExportInfo()->contains("SN-A"));
    }

    void saveImagePathFallsBackToUserData()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetSaveImgPath("/x");
        QCOMPARE(cfg->GetSaveImgPath(), QString("/x"));
        // An empty path is not stored as empty: the getter falls back to the user-data folder,
        // which is also the default seen in defaultsWithoutFile.
        cfg->SetSaveImgPath(QString());
        QCOMPARE(cfg->GetSaveImgPath(), ZRNInterface::userDataPath());
    }

    void systemSettingsWriteOnlyTheirKeys()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetCameraStartMode(1);
        cfg->SetAddCameraIP("127.0.0.9");
        QVERIFY(cfg->SaveCfg());
        cfg->SetAddCameraIP("127.0.0.10");
        cfg->SetCameraStartMode(2);
        cfg->SetAutoStart(true);
        cfg->SetResultOKColor("#010203");
        cfg->SetResultNGColor("#040506");
        cfg->SetResultFontSize(30);
        cfg->SetResultTransparency(25);
        // SaveSystemSettings writes AutoStart, the two colours, the font size and the transparency
        // from memory.
        QVERIFY(cfg->SaveSystemSettings());

        QSettings file(CfgPath(), QSettings::IniFormat);
        QCOMPARE(file.value("SystemSettings/AutoStart").toBool(), true);
        QCOMPARE(file.value("SystemSettings/ResultOKColor").toString(), QString("#010203"));
        QCOMPARE(file.value("SystemSettings/ResultNGColor").toString(), QString("#040506"));
        QCOMPARE(file.value("SystemSettings/ResultFontSize").toInt(), 30);
        QCOMPARE(file.value("SystemSettings/ResultTransparency").toInt(), 25);
        // CameraStartMode is 2 in memory but stays 1 in the file, so this save leaves it out even
        // though it belongs to the SystemSettings group.
        QCOMPARE(file.value("SystemSettings/CameraStartMode").toInt(), 1);
        QCOMPARE(file.value("AddCamera/IP").toString(), QString("127.0.0.9"));
        // No temporary file or copy is left beside the settings file after a partial save.
        QVERIFY(StrayFiles().isEmpty());
    }

    // A save of a few keys into a file that lacks the others writes those too: a file a save
    // wrote always holds every key, so one that lacks a key lost it.
    void partialSaveLeavesAWholeFile()
    {
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetAddCameraIP("127.0.0.11");
        cfg->SetResultFontSize(31);
        // There is no file when SaveAddCamera runs (init removed it), so this partial save has to
        // produce every known key.
        QVERIFY(cfg->SaveAddCamera());
        const QSettings file(CfgPath(), QSettings::IniFormat);
        QStringList keys = file.allKeys();
        QStringList known = QLocalCfg::KnownKeys();
        keys.sort();
        known.sort();
        // Sorting both lists makes the comparison independent of the order in which QSettings and
        // KnownKeys list their keys.
        QCOMPARE(keys, known);
        QCOMPARE(file.value("AddCamera/IP").toString(), QString("127.0.0.11"));
        // The keys outside AddCamera are written from memory, so the font size set above, 31, is
        // on disk even though only AddCamera was asked for.
        QCOMPARE(file.value("SystemSettings/ResultFontSize").toInt(), 31);
        QLocalCfg::DestroyInstance();
        // The whole file that the partial save produced is judged undamaged at the next start.
        QVERIFY(!QLocalCfg::GetInstance()->TakeRepair().damaged);
        QVERIFY(StrayFiles().isEmpty());
    }

    // The key read but never written stays as it is.
    void firstStartKeySurvivesASave()
    {
        // The Common group is appended after a whole save's unframed keys, as a hand or an earlier
        // version might have done. A key the class reads is not unknown, so the file counts as
        // undamaged.
        WriteFile(CfgPath(), WholeKeys() + "[Common]\nFirstStartClient=false\n");
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(!cfg->TakeRepair().damaged);
        QCOMPARE(cfg->GetFirstStartClient(), false);
        QVERIFY(cfg->SaveCfg());
        QSettings file(CfgPath(), QSettings::IniFormat);
        // The save keeps the file's false rather than dropping the key or writing the default
        // true.
        QCOMPARE(file.value("Common/FirstStartClient").toBool(), false);
        QVERIFY(StrayFiles().isEmpty());
    }

    // What no save writes (a key twice, a key of no group of this program, a list entry that cannot
    // be read) is damage: the file is kept aside, what happened is said, and the next save writes
    // this program's keys in their groups and nothing else. A broken entry costs only itself; a
    // doubled FTP key keeps the service off, two different passwords clear it.
    void whatNoSaveWritesIsSaid_data()
    {
        // An empty "from" appends "to" just before the last framing line, so the added group stays
        // inside the framed part of the file.
        QTest::addColumn<QByteArray>("from");      // the first occurrence replaced ("" appends before the last line)
        QTest::addColumn<QByteArray>("to");        // "$P" stands for the password's own line
        QTest::addColumn<QStringList>("doubled");
        QTest::addColumn<QStringList>("unknown");
        QTest::addColumn<QStringList>("dropped");  // "Group/Key=entry"
        QTest::addColumn<QStringList>("reset");
        // Code 1 means the password was cleared and the service turned off; code 2 means the
        // service was left off with the password kept.
        QTest::addColumn<int>("ftp");              // 0 left on, 1 password cleared, 2 kept off
        QTest::addColumn<QString>("check");        // "Group/Key=value" of the file afterwards
        const QStringList none;
        const QStringList ftpKeys{"FtpServer/Port", "FtpServer/UserName", "FtpServer/Password", "FtpServer/OutputFolder",
                                  "FtpServer/Enable"};
        // A doubled port cannot show which value was meant, so FTP is kept off with its password,
        // and the later line's 2721 is what the file holds afterwards.
        QTest::newRow("port twice") << QByteArray("\nPort=2121\n") << QByteArray("\nPort=2121\nPort=2721\n")
                                    << QStringList{"FtpServer/Port"} << none << none << none << 2
                                    << "FtpServer/Port=2721";
        // When the second password is the default, the file holds two different passwords, so the
        // password is cleared and the service turned off.
        QTest::newRow("password twice, the second the default")
            << QByteArray("\nPort=2121\n") << QByteArray("\nPassword=907381\nPort=2121\n")
            << QStringList{"FtpServer/Password"} << none << none << none << 1 << "FtpServer/Port=2121";
        // Two identical password lines still keep the service off, but the password is not
        // cleared.
        QTest::newRow("password twice, the same") << QByteArray("\nPort=2121\n") << QByteArray("\n$P\nPort=2121\n")
                                                  << QStringList{"FtpServer/Password"} << none << none << none << 2
                                                  << "FtpServer/Password=s3cr=t;x";
        // A second [FtpServer] group adds a Password key to a group already seen, so the password
        // is reported doubled just as if it were repeated in one group.
        QTest::newRow("a second FTP group") << QByteArray() << QByteArray("[FtpServer]\nPassword=907381\n")
                                            << QStringList{"FtpServer/Password"} << none << none << none << 1
                                            << "FtpServer/Port=2121";
        // A doubled key outside FtpServer is reported but leaves FTP on; the later value, 30, is
        // what the file holds afterwards.
        QTest::newRow("font size twice") << QByteArray("\nResultFontSize=20\n")
                                         << QByteArray("\nResultFontSize=20\nResultFontSize=30\n")
                                         << QStringList{"SystemSettings/ResultFontSize"} << none << none << none << 0
                                         << "SystemSettings/ResultFontSize=30";
        // Without its header, the FTP lines fall into the group before them, so they show as
        // unknown DataExport keys. The FTP keys are reset to their defaults, and the password is
        // cleared, so the file reads port 21.
        QTest::newRow("FTP header lost")
            << QByteArray("[FtpServer]\n") << QByteArray() << none
            << QStringList{"DataExport/Enable", "DataExport/OutputFolder", "DataExport/Password", "DataExport/Port",
                           "DataExport/UserName"}
            << none << ftpKeys << 1 << "FtpServer/Port=21";
        // A group no save writes is reported as unknown and is not written back: after the repair
        // the file holds the known keys only.
        QTest::newRow("a group of another program") << QByteArray() << QByteArray("[Other]\nKeep=yes\n") << none
                                                    << QStringList{"Other/Keep"} << none << none << 0
                                                    << "FtpServer/Port=2121";
        // A binding to a cell outside the layouts is dropped on its own, and the file keeps the
        // two bindings SetEveryKey made.
        QTest::newRow("a cell no layout has")
            << QByteArray("CameraBindRender=\"") << QByteArray("CameraBindRender=\"5,7,SIM0000003;") << none << none
            << QStringList{"MultiCamera/CameraBindRender=5,7,SIM0000003"} << none << 0
            << "MultiCamera/CameraBindRender=0,2,SN-A;1,0,SN-B;";
        QTest::newRow("an export entry without its folder")
            << QByteArray("Info=\"SN-A*2*") << QByteArray("Info=\"SN-X*2|SN-A*2*") << none << none
            << QStringList{"DataExport/Info=SN-X*2"} << none << 0 << "DataExport/Info=SN-A*2*/tmp/export a|SN-B*0*/tmp/export,b|";
        QTest::newRow("an added camera no address")
            << QByteArray("Remotes=") << QByteArray("Remotes=\"127.0.0.300;127.0.0.8;\"") << none << none
            << QStringList{"AddCamera/Remotes=127.0.0.300"} << none << 0 << "AddCamera/Remotes=127.0.0.8;";
    }
    void whatNoSaveWritesIsSaid()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QStringList, doubled);
        QFETCH(QStringList, unknown);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, reset);
        QFETCH(int, ftp);
        QFETCH(QString, check);
        const auto tidy = TidyCopies();
        SetEveryKey(QLocalCfg::GetInstance());
        QLocalCfg::DestroyInstance();
        QByteArray damaged = ReadFile(CfgPath());
        // The offset just after the '\n' is the start of the saved password line, so "$P" can be
        // replaced with that whole line as the save wrote it.
        const int line = damaged.indexOf("\nPassword=") + 1;
        to.replace("$P", damaged.mid(line, damaged.indexOf('\n', line) - line));
        if (from.isEmpty()) {
            damaged.insert(damaged.lastIndexOf(QLocalCfg::LastLine()), to);
        } else {
            QVERIFY2(damaged.contains(from), damaged.constData());
            // Only the first occurrence is replaced, so the other lines the pattern might match
            // stay as the save wrote them.
            damaged.replace(damaged.indexOf(from), from.size(), to);
        }
        WriteFile(CfgPath(), damaged);

        QLocalCfg* cfg = QLocalCfg::GetInstance();
        const QLocalCfg::Repair repair = cfg->TakeRepair();
        QVERIFY(repair.damaged);
        // The copy kept aside holds the file as this test wrote it, before the start repaired it.
        QCOMPARE(ReadFile(repair.keptCopy), damaged);
        QCOMPARE(repair.doubledKeys, doubled);
        QStringList unknownKeys = repair.unknownKeys;
        unknownKeys.sort();
        QCOMPARE(unknownKeys, unknown);
        QStringList droppedEntries;
        // droppedEntries maps a key to the list of entries dropped from it; each pair is flattened
        // to "Group/Key=entry" to match the table.
        for (auto it = repair.droppedEntries.cbegin(); it != repair.droppedEntries.cend(); ++it) {
            for (const QString& entry : it.value())
                droppedEntries << it.key() + "=" + entry;
        }
        QCOMPARE(droppedEntries, dropped);
        QCOMPARE(repair.resetKeys, reset);
        QCOMPARE(repair.ftpTurnedOff, ftp == 1);
        QCOMPARE(repair.ftpKeptOff, ftp == 2);
        QCOMPARE(cfg->GetFtpEnable(), ftp == 0);
        QCOMPARE(cfg->GetFtpPassword(), ftp == 1 ? QString("") : QString("s3cr=t;x"));

        // The file now: this program's keys once each, in their groups.
        const QByteArray now = ReadFile(CfgPath());
        // After the repair, no key appears twice, even where the damaged file held one twice.
        QVERIFY2(QLocalCfg::DoubledKeys(now).isEmpty(), now.constData());
        {
            const QSettings file(CfgPath(), QSettings::IniFormat);
            QStringList keys = file.allKeys();
            QStringList known = QLocalCfg::KnownKeys();
            keys.sort();
            known.sort();
            QCOMPARE(keys, known);
            // A value with bare commas comes back from QSettings as a list, so it is joined with
            // ',' before the comparison with the expected text.
            const QVariant value = file.value(check.section('=', 0, 0));
            QCOMPARE(value.type() == QVariant::StringList ? value.toStringList().join(',') : value.toString(),
                     check.section('=', 1));
        }
        if (ftp == 1) {
            // Once the password is cleared, neither the default password nor the one that was set
            // appears anywhere in the file.
            QVERIFY(!now.contains("907381"));
            QVERIFY(!now.contains("s3cr=t;x"));
        }
        QLocalCfg::DestroyInstance();
        // The rewritten file is judged undamaged at the next start, so the repair does not report
        // the same damage again.
        QVERIFY(!QLocalCfg::GetInstance()->TakeRepair().damaged);
    }

    void doubledKeysAreFound_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("doubled");
        QTest::newRow("none") << QByteArray("[A]\nX=1\n[B]\nX=2\n") << QStringList{};
        // Spaces around a key are ignored, so " X = 2" counts as a second X in group A.
        QTest::newRow("in one group") << QByteArray("[A]\nX=1\nY=1\n X = 2\n") << QStringList{"A/X"};
        // A group written twice is one group, so its keys are counted across both parts; X appears
        // three times but is reported once.
        QTest::newRow("in a group written twice") << QByteArray("[A]\nX=1\n[B]\nY=1\n[A]\nX=2\nX=3\n")
                                                  << QStringList{"A/X"};
        // A key outside every group and a key under [General] are reported as the same top-level
        // key, the way QSettings reads [General].
        QTest::newRow("outside every group and under General") << QByteArray("X=1\n[General]\nX=2\n")
                                                               << QStringList{"X"};
        // Lines starting with ';' or '#' are comments, so the X in them does not count towards a
        // doubled key.
        QTest::newRow("comments and blanks") << QByteArray("; X=1\n\n[A]\n# X=2\nX=3\n") << QStringList{};
    }
    void doubledKeysAreFound()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, doubled);
        QCOMPARE(QLocalCfg::DoubledKeys(bytes), doubled);
    }

    // A hand-written value with bare commas is still read as its text.
    void bareCommasReadAsText()
    {
        // The binding is written with bare commas, which QSettings would otherwise split into a
        // list; the class still reads the whole text as one binding and reports no damage.
        WriteFile(CfgPath(), WholeKeys().replace("CameraBindRender=", "CameraBindRender=0,1,SN-A;"));
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(!cfg->TakeRepair().damaged);
        QCOMPARE(cfg->GetCameraBindRender()->value(qMakePair(0, 1)), QString("SN-A"));
    }

    // A file whose bytes are whole but that lacks keys a save always writes, or holds a value its
    // key cannot hold, is damaged: kept aside, the keys reset to their defaults and said, never a
    // value changed in silence. An FTP service must not open with the default password, nor on a
    // port, under a user or into a folder the cameras do not expect.
    void incompleteFileIsKeptAndSaid_data()
    {
        // The line removed is the first one starting right after a '\n' with this text, taken out
        // together with its line break.
        QTest::addColumn<QByteArray>("remove");    // a line taken out of a whole save ("" for none)
        QTest::addColumn<QByteArray>("from");      // a line changed ...
        QTest::addColumn<QByteArray>("to");        // ... into this
        // With framed false the file is unframed, as an earlier version or a hand would write it;
        // a missing key then still counts as damage for the password and the port.
        QTest::addColumn<bool>("framed");          // the framing lines left in place
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QStringList>("invalid");
        QTest::addColumn<int>("ftp");              // 0 left on, 1 password lost, 2 kept off, 3 off by its reset switch
        const QStringList none;
        // A file without the password offers no password to trust, so the service is turned off
        // and the password left empty rather than set back to the default.
        QTest::newRow("password line gone") << QByteArray("Password=") << QByteArray() << QByteArray() << true
                                            << QStringList{"FtpServer/Password"} << none << 1;
        QTest::newRow("password line gone, no framing lines")
            << QByteArray("Password=") << QByteArray() << QByteArray() << false << QStringList{"FtpServer/Password"} << none
            << 1;
        // A missing port keeps FTP off but keeps the password: with the default port the service
        // would open where the cameras do not expect it.
        QTest::newRow("port line gone") << QByteArray("Port=") << QByteArray() << QByteArray() << false
                                        << QStringList{"FtpServer/Port"} << none << 2;
        // A framed file without Remotes is damage, because a save always writes that key.
        // earlierOrFreshFileIsNoDamage shows that the same gap in an unframed file is an earlier
        // version and is not damage.
        QTest::newRow("remotes gone, framed") << QByteArray("Remotes=") << QByteArray() << QByteArray() << true
                                              << QStringList{"AddCamera/Remotes"} << none << 0;
        QTest::newRow("port no number") << QByteArray() << QByteArray("Port=2121") << QByteArray("Port=abc") << true
                                        << none << QStringList{"FtpServer/Port"} << 2;
        // 99999 is above the highest port IsValidValue accepts (65535 passes, 65536 does not) and
        // is reported as invalid.
        QTest::newRow("port out of range") << QByteArray() << QByteArray("Port=2121") << QByteArray("Port=99999") << false
                                           << none << QStringList{"FtpServer/Port"} << 2;
        QTest::newRow("port zero") << QByteArray() << QByteArray("Port=2121") << QByteArray("Port=0") << true << none
                                   << QStringList{"FtpServer/Port"} << 2;
        // An Enable that is not a boolean is reset to its default, which leaves the service off;
        // neither ftpTurnedOff nor ftpKeptOff is set.
        QTest::newRow("switch no bool") << QByteArray() << QByteArray("Enable=true") << QByteArray("Enable=maybe") << true
                                        << none << QStringList{"FtpServer/Enable"} << 3;
        // Only some spellings are booleans: "TRUE" and "0" pass IsValidValue, while "yes" is
        // reported as invalid.
        QTest::newRow("bool no bool") << QByteArray() << QByteArray("Reconnect=true") << QByteArray("Reconnect=yes")
                                      << true << none << QStringList{"MultiCamera/Reconnect"} << 0;
        QTest::newRow("delay no number") << QByteArray() << QByteArray("ConnectDelayTime=9")
                                         << QByteArray("ConnectDelayTime=soon") << true << none
                                         << QStringList{"MultiCamera/ConnectDelayTime"} << 0;
        // FrameCount accepts 4 and 0 but not 5, so a layout value is checked against the layouts
        // offered and not against a plain range.
        QTest::newRow("layout none offered") << QByteArray() << QByteArray("FrameCount=4") << QByteArray("FrameCount=5")
                                             << true << none << QStringList{"MultiCamera/FrameCount"} << 0;
        QTest::newRow("start mode out of range") << QByteArray() << QByteArray("CameraStartMode=2")
                                                 << QByteArray("CameraStartMode=7") << true << none
                                                 << QStringList{"SystemSettings/CameraStartMode"} << 0;
        QTest::newRow("font size out of range") << QByteArray() << QByteArray("ResultFontSize=20")
                                                << QByteArray("ResultFontSize=5000") << true << none
                                                << QStringList{"SystemSettings/ResultFontSize"} << 0;
        // A colour name such as "red" is valid, while "greenish" is not a colour and is reset to
        // the default.
        QTest::newRow("colour that is none") << QByteArray() << QByteArray("ResultOKColor=#112233")
                                             << QByteArray("ResultOKColor=greenish") << true << none
                                             << QStringList{"SystemSettings/ResultOKColor"} << 0;
    }
    void incompleteFileIsKeptAndSaid()
    {
        QFETCH(QByteArray, remove);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, framed);
        QFETCH(QStringList, missing);
        QFETCH(QStringList, invalid);
        QFETCH(int, ftp);
        const auto tidy = TidyCopies();
        // The defaults are taken before SetEveryKey, because the reset keys are later compared
        // with this fresh save's values.
        QByteArray defaults = WholeKeys();
        SetEveryKey(QLocalCfg::GetInstance());
        QLocalCfg::DestroyInstance();
        const QByteArray whole = ReadFile(CfgPath());
        QByteArray damaged = framed ? whole : Unframed(whole);
        if (!remove.isEmpty()) {
            // Prefixing '\n' makes the match start a line, so "Port=" does not also hit a key that
            // merely ends in Port.
            const int at = damaged.indexOf('\n' + remove) + 1;
            QVERIFY2(at > 0, damaged.constData());
            damaged.remove(at, damaged.indexOf('\n', at) + 1 - at);
        } else {
            QVERIFY2(damaged.contains(from), damaged.constData());
            // Every occurrence is replaced; each "from" in the table matches a single line of the
            // saved file.
            damaged.replace(from, to);
        }
        WriteFile(CfgPath(), damaged);

        QLocalCfg* cfg = QLocalCfg::GetInstance();
        const QLocalCfg::Repair repair = cfg->TakeRepair();
        QVERIFY(repair.damaged);
        QCOMPARE(repair.missingKeys, missing);
        QCOMPARE(repair.invalidKeys, invalid);
        // The reset list is the missing keys followed by the invalid ones, in that order.
        QCOMPARE(repair.resetKeys, missing + invalid);
        QCOMPARE(ReadFile(repair.keptCopy), damaged);
        // The kept copy is the only file added beside the settings file: no temporary file of the
        // rewrite is left.
        QCOMPARE(StrayFiles(), QStringList{QFileInfo(repair.keptCopy).fileName()});
        QCOMPARE(repair.ftpTurnedOff, ftp == 1);
        QCOMPARE(repair.ftpKeptOff, ftp == 2);
        QCOMPARE(cfg->GetFtpEnable(), ftp == 0);
        QCOMPARE(cfg->GetFtpPassword(), ftp == 1 ? QString("") : QString("s3cr=t;x"));

        // The file again: the reset keys at their defaults (the FTP switch and a lost password as
        // the service stays), every other value as it was.
        WriteFile(QDir(ZRNInterface::programDataPath()).filePath("defaults.ini"), defaults);
        WriteFile(QDir(ZRNInterface::programDataPath()).filePath("before.ini"), whole);
        const QSettings now(CfgPath(), QSettings::IniFormat);
        const QSettings clean(QDir(ZRNInterface::programDataPath()).filePath("defaults.ini"), QSettings::IniFormat);
        const QSettings was(QDir(ZRNInterface::programDataPath()).filePath("before.ini"), QSettings::IniFormat);
        for (const QString& key : QLocalCfg::KnownKeys()) {
            // The FTP switch, and a password that was lost, end up as the repair decided and not
            // as either file had them, so they are checked separately below.
            if (key == "FtpServer/Enable" || (ftp == 1 && key == "FtpServer/Password"))
                continue;
            // Each reset key must now hold the defaults' value, and every other key its value from
            // before the damage.
            const QSettings& expected = repair.resetKeys.contains(key) ? clean : was;
            QVERIFY2(now.value(key) == expected.value(key), qPrintable(key + "=" + now.value(key).toString()));
        }
        QCOMPARE(now.value("FtpServer/Enable").toBool(), ftp == 0);
        QCOMPARE(now.value("FtpServer/Password").toString(), ftp == 1 ? QString("") : QString("s3cr=t;x"));
        // However the repair went, the default password is never written into the file.
        QVERIFY(!ReadFile(CfgPath()).contains("907381"));
        // The rewritten file is judged whole, so the next start does not find damage again.
        QCOMPARE(QLocalCfg::Inspect(ReadFile(CfgPath()), true), QLocalCfg::NotDamaged);
    }

    // What is not damage: a file of an earlier version, which did not write the keys added since,
    // and an empty file put there before the first start.
    void earlierOrFreshFileIsNoDamage_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("earlier version without added cameras") << false;
        QTest::newRow("empty before the first start") << true;
    }
    void earlierOrFreshFileIsNoDamage()
    {
        QFETCH(bool, empty);
        const auto tidy = TidyCopies();
        // The login-info file is removed before the fixture is written. The empty row expects no
        // damage, the outcome that damageIsJudged gives for empty bytes only when writtenBefore is
        // false.
        QFile::remove(LocalLoginInfo::FilePath());
        QByteArray bytes;
        if (!empty) {
            bytes = WholeKeys();
            // The Remotes line is removed from an unframed whole save, giving the shape of an
            // earlier version's file, which is not damage.
            const int at = bytes.indexOf("\nRemotes=") + 1;
            QVERIFY(at > 0);
            bytes.remove(at, bytes.indexOf('\n', at) + 1 - at);
            // The changed IP shows the file's values are actually read, not replaced by defaults.
            bytes.replace("IP=0.0.0.0", "IP=127.0.0.7");
        }
        WriteFile(CfgPath(), bytes);
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(!cfg->TakeRepair().damaged);
        QCOMPARE(cfg->GetAddCameraIP(), empty ? QString("0.0.0.0") : QString("127.0.0.7"));
        // A file judged undamaged is not copied aside.
        QVERIFY(StrayFiles().isEmpty());
    }

    // A page shows a value in its range: what a save writes is read again without a word.
    void valuesAtTheEdgesOfTheirRangeAreValid_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("port 1") << "FtpServer/Port" << "1" << true;
        // The valid ports run from 1 to 65535, and surrounding blanks are ignored before the
        // number is checked.
        QTest::newRow("port 65535") << "FtpServer/Port" << "65535" << true;
        QTest::newRow("port 65536") << "FtpServer/Port" << "65536" << false;
        QTest::newRow("port with blanks") << "FtpServer/Port" << " 2121 " << true;
        // An empty port is invalid, unlike an empty password.
        QTest::newRow("port empty") << "FtpServer/Port" << "" << false;
        QTest::newRow("bool 0") << "MultiCamera/RunMonitor" << "0" << true;
        QTest::newRow("bool TRUE") << "MultiCamera/RunMonitor" << "TRUE" << true;
        QTest::newRow("bool empty") << "MultiCamera/RunMonitor" << "" << false;
        // The delay accepts 600 and rejects 601.
        QTest::newRow("delay 600") << "MultiCamera/ConnectDelayTime" << "600" << true;
        QTest::newRow("delay 601") << "MultiCamera/ConnectDelayTime" << "601" << false;
        // The transparency accepts 20 and rejects 81.
        QTest::newRow("transparency 20") << "SystemSettings/ResultTransparency" << "20" << true;
        QTest::newRow("transparency 81") << "SystemSettings/ResultTransparency" << "81" << false;
        // A FrameCount of 0 is valid, for a file written before any layout was chosen.
        QTest::newRow("no layout yet") << "MultiCamera/FrameCount" << "0" << true;
        QTest::newRow("colour by name") << "SystemSettings/ResultNGColor" << "red" << true;
        QTest::newRow("no bindings") << "MultiCamera/CameraBindRender" << "" << true;
        // A binding of two fields is as invalid here as it is broken in the parser.
        QTest::newRow("binding of two fields") << "MultiCamera/CameraBindRender" << "0,1;" << false;
        QTest::newRow("export with empty folder") << "DataExport/Info" << "SN*2*|" << false;
        QTest::newRow("export of two fields") << "DataExport/Info" << "SN*2|" << false;
        QTest::newRow("added camera") << "AddCamera/Remotes" << "127.0.0.5;10.1.2.3;" << true;
        QTest::newRow("added camera, no address") << "AddCamera/Remotes" << "camera;" << false;
        // The typed address is free text, so even a partial address such as "127.0." is valid,
        // unlike an entry in Remotes.
        QTest::newRow("typed address, any text") << "AddCamera/IP" << "127.0." << true;
        QTest::newRow("empty password") << "FtpServer/Password" << "" << true;
    }
    void valuesAtTheEdgesOfTheirRangeAreValid()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(QLocalCfg::IsValidValue(key, text), valid);
    }

    // A byte-order mark or a stray line is read past; later saves reach the file.
    void harmlessFlawsAreReadAndWritten_data()
    {
        QTest::addColumn<QString>("flaw");
        QTest::newRow("byte-order mark") << "bom";
        QTest::newRow("stray line") << "stray";
        QTest::newRow("CRLF and comment") << "crlf";
    }

    void harmlessFlawsAreReadAndWritten()
    {
        QFETCH(QString, flaw);
        // The IP is changed from the default so the read below proves that the flawed file's value
        // was used.
        QByteArray bytes = WholeKeys().replace("IP=0.0.0.0", "IP=127.0.0.7");
        if (flaw == "bom")
            bytes.prepend("\xEF\xBB\xBF");
        else if (flaw == "stray")
            bytes.replace("IP=127.0.0.7\n", "IP=127.0.0.7\nthis line is damaged\n");
        else
            bytes = bytes.prepend("; hand edited\n").replace("\n", "\r\n");
        WriteFile(CfgPath(), bytes);
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg);
        QCOMPARE(cfg->GetAddCameraIP(), QString("127.0.0.7"));
        // A flawed but readable file is treated as the client's own and stays writable.
        QVERIFY(cfg->IsFileWritable());
        QVERIFY(!cfg->TakeRepair().damaged);
        cfg->SetResultFontSize(40);
        // SaveSystemSettings writes at once, while the IP below is only written when
        // DestroyInstance saves; both must reach the flawed file.
        QVERIFY(cfg->SaveSystemSettings());
        cfg->SetAddCameraIP("127.0.0.8");
        QLocalCfg::DestroyInstance();
        // No copy is made, so these flaws are not treated as damage.
        QVERIFY2(StrayFiles().isEmpty(), qPrintable(StrayFiles().join(", ")));
        cfg = QLocalCfg::GetInstance();
        QCOMPARE(cfg->GetAddCameraIP(), QString("127.0.0.8"));
        QCOMPARE(cfg->GetResultFontSize(), 40);
    }

    // Only a file nothing can be made of is damaged: it is kept beside, and a fresh one written.
    void unparsableFileIsKeptAsACopy()
    {
        // The explicit length keeps the bytes after the first NUL; without it the array would stop
        // at that byte.
        const QByteArray garbage("\x00\x01\x02\xff\xfe[x\nA=\x7f", 12);
        WriteFile(CfgPath(), garbage);
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg);
        QVERIFY(cfg->IsFileWritable());
        const QStringList copies = StrayFiles();
        // Exactly one copy is made, named after the settings file, so a later start can tell it
        // apart from a temporary file.
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first().startsWith("LocalConfig.ini.damaged-"));
        // The copy holds the unreadable bytes unchanged.
        QCOMPARE(ReadFile(ZRNInterface::programDataPath() + "/" + copies.first()), garbage);
        // The file written in their place is one IsParsable accepts, and none of the control bytes
        // of the old file is carried into it.
        QVERIFY(QLocalCfg::IsParsable(ReadFile(CfgPath())));
        QVERIFY(!ReadFile(CfgPath()).contains('\x7f'));
        cfg->SetResultFontSize(41);
        QVERIFY(cfg->SaveSystemSettings());
        QCOMPARE(QSettings(CfgPath(), QSettings::IniFormat).value("SystemSettings/ResultFontSize").toInt(), 41);
        // This test makes its copy without TidyCopies, so it removes the copy itself.
        QFile::remove(ZRNInterface::programDataPath() + "/" + copies.first());
    }

    // A few damaged bytes in the middle of the file cost only the settings on the lines they hit
    // (and, where they hit a group header, that group's keys up to the next header): every other
    // value is read and written back, the damaged file is kept as it was, and what was reset is
    // handed out once for the window to say.
    void damagedBytesCostOnlyTheirLines_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QStringList>("reset");
        // The 64 bytes replace the line breaks too: the line where they end is lost as well.
        QTest::newRow("inside a group")
            << QByteArray("ConnectDelayTime=")
            << QStringList{"MultiCamera/ConnectDelayTime", "MultiCamera/FrameCount", "MultiCamera/MaxWindow",
                           "MultiCamera/Reconnect", "MultiCamera/RunMonitor"};
        // The [MultiCamera] header is among the lost lines: its keys would land in [FtpServer].
        QTest::newRow("over a group header")
            << QByteArray("Password=")
            << QStringList{"FtpServer/Password", "FtpServer/Port", "FtpServer/UserName", "MultiCamera/CameraBindRender",
                           "MultiCamera/ConnectDelayTime", "MultiCamera/FrameCount", "MultiCamera/MaxWindow",
                           "MultiCamera/Reconnect", "MultiCamera/RunMonitor"};
        QTest::newRow("first line") << QByteArray("[AddCamera]")
                                    << QStringList{"AddCamera/IP", "AddCamera/Remotes", "Common/SaveImgPath"};
    }
    void damagedBytesCostOnlyTheirLines()
    {
        QFETCH(QByteArray, from);
        QFETCH(QStringList, reset);
        // The copies this test makes go with it, also when it fails half-way.
        const QStringList strayBefore = StrayFiles();
        const auto tidy = qScopeGuard([&] {
            for (const QString& name : StrayFiles()) {
                if (!strayBefore.contains(name))
                    QFile::remove(QDir(ZRNInterface::programDataPath()).filePath(name));
            }
        });
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        // This first save records the defaults that each reset key is expected to hold later.
        QVERIFY(cfg->SaveCfg());
        const QByteArray defaults = ReadFile(CfgPath());
        QLocalCfg::DestroyInstance();
        // The file is removed so the instance started next reads none and SetEveryKey's values are
        // the only non-defaults.
        QVERIFY(QFile::remove(CfgPath()));
        cfg = QLocalCfg::GetInstance();
        SetEveryKey(cfg);
        QVERIFY(cfg->SaveCfg());
        QLocalCfg::DestroyInstance();
        const QByteArray whole = ReadFile(CfgPath());
        const int at = whole.indexOf(from);
        QVERIFY2(at >= 0, whole.constData());
        QByteArray damaged = whole;
        // The 64 bytes overwrite in place and keep the file's length, so the offsets of the lines
        // after the hit do not move.
        damaged.replace(at, 64, QByteArray(64, '\xFF'));
        WriteFile(CfgPath(), damaged);

        cfg = QLocalCfg::GetInstance();
        // A file with damaged bytes is still the client's own and stays writable after the repair.
        QVERIFY(cfg->IsFileWritable());
        const QLocalCfg::Repair repair = cfg->TakeRepair();
        QVERIFY(repair.damaged);
        QStringList resetKeys = repair.resetKeys;
        resetKeys.sort();
        reset.sort();
        QCOMPARE(resetKeys, reset);
        // The copy is kept in the settings file's own folder, under a name starting with the
        // settings file's name.
        QCOMPARE(QFileInfo(repair.keptCopy).absolutePath(), QFileInfo(CfgPath()).absolutePath());
        QVERIFY(QFileInfo(repair.keptCopy).fileName().startsWith("LocalConfig.ini.damaged-"));
        QCOMPARE(ReadFile(repair.keptCopy), damaged);
        QCOMPARE(StrayFiles(), QStringList{QFileInfo(repair.keptCopy).fileName()});
        // The repair is handed out once, so a second TakeRepair reports no damage and the window
        // says it only once.
        QVERIFY(!cfg->TakeRepair().damaged);
        // The run-data export and the FTP service stay as they were unless their own lines were
        // hit; a service whose password was lost stays off, with no password rather than the default.
        const bool passwordLost = reset.contains("FtpServer/Password");
        QCOMPARE(repair.ftpTurnedOff, passwordLost);
        // FTP stays on unless its switch was among the reset keys or its password was lost.
        QCOMPARE(cfg->GetFtpEnable(), !reset.contains("FtpServer/Enable") && !passwordLost);
        QCOMPARE(cfg->GetFtpPassword(), passwordLost ? QString("") : QString("s3cr=t;x"));
        // The export entry, on a line the damage did not reach, keeps its state 2.
        QCOMPARE(cfg->GetDataExportInfo()->value("SN-A").nState, 2);

        // The file on disk: what was read, defaults for the rest.
        const QString before = QDir(ZRNInterface::programDataPath()).filePath("before.ini");
        const QString fresh = QDir(ZRNInterface::programDataPath()).filePath("defaults.ini");
        WriteFile(before, whole);
        WriteFile(fresh, defaults);
        {
            const QSettings now(CfgPath(), QSettings::IniFormat);
            const QSettings was(before, QSettings::IniFormat);
            const QSettings clean(fresh, QSettings::IniFormat);
            for (const QString& key : QLocalCfg::KnownKeys()) {
                // When the password was lost, the password and the switch follow the repair rather
                // than either file, so they are checked after the loop.
                if (passwordLost && (key == "FtpServer/Password" || key == "FtpServer/Enable"))
                    continue;
                const QSettings& expected = reset.contains(key) ? clean : was;
                QVERIFY2(now.value(key) == expected.value(key), qPrintable(key));
            }
            if (passwordLost) {
                QCOMPARE(now.value("FtpServer/Password").toString(), QString(""));
                QCOMPARE(now.value("FtpServer/Enable").toBool(), false);
            }
        }
    }

    // Damage no decoder sees: a file cut short, control characters, a file emptied after the
    // client had run. Files of earlier versions and hand-written ones (without the framing lines)
    // are never taken for cut short.
    void damageIsJudged_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("writtenBefore");
        QTest::addColumn<int>("damage");
        // FirstLine and LastLine come from the class, so the table follows any change to the
        // framing text.
        const QByteArray first = QLocalCfg::FirstLine() + '\n';
        const QByteArray last = QLocalCfg::LastLine() + '\n';
        const QByteArray keys("[FtpServer]\nPort=2721\n[AddCamera]\nIP=127.0.0.7\n");
        QTest::newRow("whole save") << first + keys + last << true << int(QLocalCfg::NotDamaged);
        // CRLF line ends and a tab inside a value are not control-character damage, even though
        // both are control bytes.
        QTest::newRow("whole save, CRLF and tab")
            << QByteArray(first + keys + last).replace("\n", "\r\n").replace("IP=", "IP=\t") << true
            << int(QLocalCfg::NotDamaged);
        // Text after the last framing line is not damage; a hand may add lines at the end.
        QTest::newRow("hand edit after the last line")
            << first + keys + last + "[Other]\nKeep=1" << true << int(QLocalCfg::NotDamaged);
        // Keeping the 7 bytes up to "Port=27" cuts the file inside a line; with no last line the
        // file counts as cut short.
        QTest::newRow("cut inside a line") << first + keys.left(keys.indexOf("Port=27") + 7) << true
                                           << int(QLocalCfg::CutShort);
        QTest::newRow("cut after a line") << first + keys << true << int(QLocalCfg::CutShort);
        // Only part of the last framing line is present, and that also counts as cut short.
        QTest::newRow("cut inside the last line") << first + keys + last.left(3) << true << int(QLocalCfg::CutShort);
        // Without the first framing line, a missing last line cannot mean a cut, so an earlier
        // version's file is whole.
        QTest::newRow("earlier version") << keys << true << int(QLocalCfg::NotDamaged);
        QTest::newRow("by hand, no line break at the end") << keys.left(keys.size() - 1) << true
                                                           << int(QLocalCfg::NotDamaged);
        // A carriage return inside a value, not at a line end, is control-character damage.
        QTest::newRow("carriage return inside a value")
            << first + "[MultiCamera]\nCameraBindRender=0,0,A;\r0,1,B;1,0,C;\n" + last << true
            << int(QLocalCfg::ControlCharacters);
        // A control character counts as damage even in an unframed file, which is never judged cut
        // short.
        QTest::newRow("escape character, earlier version") << QByteArray("[AddCamera]\nIP=127.0\x1b.0.7\n") << true
                                                            << int(QLocalCfg::ControlCharacters);
        QTest::newRow("empty before the first start") << QByteArray() << false << int(QLocalCfg::NotDamaged);
        // The same empty bytes that are fine before the first start are Emptied once the client
        // has run.
        QTest::newRow("empty after a run") << QByteArray() << true << int(QLocalCfg::Emptied);
        QTest::newRow("blank lines after a run") << QByteArray("\n\n") << true << int(QLocalCfg::Emptied);
        // Part of the first framing line alone holds no settings and counts as Emptied, not as cut
        // short.
        QTest::newRow("cut inside the first line") << first.left(9) << true << int(QLocalCfg::Emptied);
        // Bytes that are not valid UTF-8 are Undecodable.
        QTest::newRow("bytes that are no text") << QByteArray("[A]\nB=\xff\xfe\n") << true << int(QLocalCfg::Undecodable);
    }
    void damageIsJudged()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, writtenBefore);
        QFETCH(int, damage);
        QCOMPARE(int(QLocalCfg::Inspect(bytes, writtenBefore)), damage);
    }

    // A value on the line where the file was cut is never used ("Port=212" of "Port=2121"): the
    // copy is kept, the key reset, the rest read, and the file written whole again.
    void cutFileNeverUsesItsCutValue()
    {
        const QStringList strayBefore = StrayFiles();
        const auto tidy = qScopeGuard([&] {
            for (const QString& name : StrayFiles()) {
                if (!strayBefore.contains(name))
                    QFile::remove(QDir(ZRNInterface::programDataPath()).filePath(name));
            }
        });
        SetEveryKey(QLocalCfg::GetInstance());
        QLocalCfg::DestroyInstance();
        const QByteArray whole = ReadFile(CfgPath());
        // The 8 bytes of "Port=212" are kept, so the file ends inside the line that held 2121.
        const QByteArray cut = whole.left(whole.indexOf("Port=2121") + 8);
        WriteFile(CfgPath(), cut);

        QLocalCfg* cfg = QLocalCfg::GetInstance();
        // The cut value is not used; the port falls back to its default, 21.
        QCOMPARE(cfg->GetFtpPort(), 21);
        // The IP, written before the cut, is still read.
        QCOMPARE(cfg->GetAddCameraIP(), QString("127.0.0.5"));
        const QLocalCfg::Repair repair = cfg->TakeRepair();
        QVERIFY(repair.damaged);
        QVERIFY(repair.resetKeys.contains("FtpServer/Port"));
        QVERIFY(!repair.resetKeys.contains("AddCamera/IP"));
        QCOMPARE(ReadFile(repair.keptCopy), cut);
        // The file is written whole again, framing lines included, so the next start does not see
        // the cut.
        QCOMPARE(QLocalCfg::Inspect(ReadFile(CfgPath()), true), QLocalCfg::NotDamaged);
        QCOMPARE(QSettings(CfgPath(), QSettings::IniFormat).value("FtpServer/Port").toInt(), 21);
    }

    void parsableJudgement_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("parsable");
        // Empty bytes and comments alone are parsable; there is simply nothing to read.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("only comments") << QByteArray("; nothing\n\n") << true;
        // An unclosed group header does not make a file unparsable as long as a key follows.
        QTest::newRow("unclosed group with a key") << QByteArray("[AddCamera\nIP=1\n") << true;
        // Text in which no line is a key is not parsable.
        QTest::newRow("text without any key") << QByteArray("hello\nworld\n") << false;
        // The explicit length keeps the trailing NUL in the array, and that byte makes the file
        // unparsable.
        QTest::newRow("NUL byte") << QByteArray("[A]\nB=1\n\0", 9) << false;
        QTest::newRow("not UTF-8") << QByteArray("[A]\nB=\xff\xfe\n") << false;
    }

    void parsableJudgement()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, parsable);
        QCOMPARE(QLocalCfg::IsParsable(bytes), parsable);
    }

    // What cannot be read is not judged and never overwritten, and the reason says what it is.
    void unreadableFileIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // A folder fails with the system's message for EISDIR, taken through strerror and
        // converted from the local 8-bit encoding.
        QTest::newRow("a folder") << "folder" << QString::fromLocal8Bit(std::strerror(EISDIR));
        QTest::newRow("a link to /dev/null") << "null" << "Not a regular file but a link to /dev/null";
        QTest::newRow("a named pipe") << "fifo" << "Not a regular file but a named pipe";
    }
    void unreadableFileIsLeftAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFile::remove(CfgPath());
        if (kind == "folder")
            QVERIFY(QDir().mkpath(CfgPath()));
        else if (kind == "null")
            QVERIFY(QFile::link("/dev/null", CfgPath()));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(CfgPath()).constData(), 0600), 0);
        // The instance is destroyed first, so its shutdown runs while the odd file is still there;
        // a real folder is then removed recursively, while a link or a pipe is removed as a file
        // entry without being followed.
        const auto tidy = qScopeGuard([] {
            QLocalCfg::DestroyInstance();
            if (QFileInfo(CfgPath()).isDir() && !QFileInfo(CfgPath()).isSymLink())
                QDir(CfgPath()).removeRecursively();
            else
                QFile::remove(CfgPath());
        });
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg);
        // A file that cannot be read is never written, so the instance reports it is not writable.
        QVERIFY(!cfg->IsFileWritable());
        // Said at start with the reason; a save is not signalled as a failure of a change (the
        // start said changes are not kept), but who asks gets that reason.
        const QLocalCfg::Repair repair = cfg->TakeRepair();
        QVERIFY(repair.unreadable);
        QCOMPARE(repair.readFailure, reason);
        QCOMPARE(cfg->ReadFailure(), repair.readFailure);
        QSignalSpy failed(cfg, &QLocalCfg::SigWriteFailed);
        QVERIFY(!cfg->SaveCfg());
        // The failed save emits no SigWriteFailed.
        QCOMPARE(failed.size(), 0);
        QString taken;
        QVERIFY(cfg->TakeWriteFailure(&taken));
        // The reason handed out for the failed save is the one given at start.
        QCOMPARE(taken, repair.readFailure);
        QLocalCfg::DestroyInstance();
        // Left as it was.
        QCOMPARE(QFileInfo(CfgPath()).isDir(), kind == "folder");
        QCOMPARE(QFileInfo(CfgPath()).isSymLink(), kind == "null");
        // The folder, link or pipe is still at the settings path after shutdown, so
        // DestroyInstance did not replace it with a file.
        QCOMPARE(QFileInfo(CfgPath()).exists(), true);
        QVERIFY(StrayFiles().isEmpty());
    }

    // A settings file its owner made read-only is read, then left as it is (bytes and mode): no
    // save replaces it, and the start says so.
    void readOnlyFileIsReadAndLeftAlone()
    {
        // A whole file (a damaged one is said as damaged and read-only: tst_damagedsettings).
        QByteArray bytes = WholeKeys();
        const int section = bytes.indexOf("[AddCamera]");
        QVERIFY(section >= 0);
        // Searching from the [AddCamera] header finds that group's IP line, so the replacement
        // edits the intended key.
        const int ip = bytes.indexOf("\nIP=", section);
        QVERIFY(ip > section);
        // Only the old line's text is replaced, up to but not including its '\n', so the following
        // line keeps its line break.
        bytes.replace(ip, bytes.indexOf('\n', ip + 1) - ip, "\nIP=127.0.0.9");
        WriteFile(CfgPath(), bytes);
        // Mode 0444 leaves the file read-only for every user, its owner included.
        QCOMPARE(::chmod(QFile::encodeName(CfgPath()).constData(), 0444), 0);
        const auto tidy = qScopeGuard([] {
            QLocalCfg::DestroyInstance();
            QFile::remove(CfgPath());
        });
        QLocalCfg::DestroyInstance();
        // Taking the notes first discards any left over from earlier tests, so the count below
        // covers this start only.
        SysPort::OwnFile::TakeNotes();
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        QVERIFY(cfg);
        QCOMPARE(cfg->GetAddCameraIP(), QString("127.0.0.9"));
        QVERIFY(!cfg->IsFileWritable());
        const QList<SysPort::OwnFile::Note> notes = SysPort::OwnFile::TakeNotes();
        // This start leaves exactly one note, for the settings path.
        QCOMPARE(notes.size(), 1);
        QCOMPARE(notes.first().path, CfgPath());
        QCOMPARE(notes.first().reason, QString("A read-only file, left as it is"));
        // The save is refused, and the comparisons below show the bytes and the mode are
        // unchanged.
        QVERIFY(!cfg->SaveCfg());
        QFile f(CfgPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(CfgPath()).constData(), &info), 0);
        // Only the permission bits are compared, with the file-type bits masked off.
        QCOMPARE(int(info.st_mode & 07777), 0444);
        QVERIFY(StrayFiles().isEmpty());
    }

    // Reading needs no temporary file: a folder where none can be made still gives the values.
    void readOnlyFolderIsRead()
    {
        WriteFile(CfgPath(), "[AddCamera]\nIP=127.0.0.7\n");
        const QString folder = ZRNInterface::programDataPath();
        // The folder is made read-only and searchable for its owner, so no temporary file can be
        // made in it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // A user whom the permissions do not stop can still create the probe; the test then
        // restores the mode and skips, since it cannot show a read without a temporary file.
        const bool writable = QFile(folder + "/probe").open(QIODevice::WriteOnly);
        if (writable) {
            QFile::remove(folder + "/probe");
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user can write into a read-only folder");
        }
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        // The permission is restored right after the start, before any check that could end the
        // test early and leave the folder read-only.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(cfg);
        QCOMPARE(cfg->GetAddCameraIP(), QString("127.0.0.7"));
    }

    // Separators of the compound formats inside folders and keys come back whole.
    void separatorsInValuesRoundTrip()
    {
        // The folder and the key contain the separators of all three compound formats, plus a
        // literal percent sequence and a trailing '%', so the class's escaping must bring each one
        // back.
        const QString folder = "/home/u/run|data*x;y,z%7C 100%";
        const QString key = "SN|1*;,";
        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetDataExportInfo(key, DATA_EXPORT_INFO{2, folder});
        cfg->SetStayTopCamera(key, true);
        QLocalCfg::CellBindMap cells;
        cells.insert(qMakePair(0, 1), key);
        cfg->SetCameraBindRender(cells);
        QVERIFY(cfg->SaveCfg());
        QLocalCfg::DestroyInstance();
        cfg = QLocalCfg::GetInstance();
        QCOMPARE(cfg->GetDataExportInfo()->value(key).strFolder, folder);
        QCOMPARE(cfg->GetDataExportInfo()->value(key).nState, 2);
        QCOMPARE(cfg->GetStayTopCameras(), QStringList{key});
        QCOMPARE(cfg->GetCameraBindRender()->value(qMakePair(0, 1)), key);
        // A '%' written by hand that is none of the escapes stays as it stands.
        QCOMPARE(QLocalCfg::ParseDataExportInfo("SN*2*/a%20b%|").value("SN").strFolder, QString("/a%20b%"));
    }

    // What a killed save left behind holds every value, the FTP password among them: the next
    // start removes it, but never what a save running now (in another client) is writing (a
    // temporary file nobody wrote for a minute, a lock whose process is gone), nor a file of the
    // user's, whatever its name: only names with the mark of the client's writes.
    void interruptedSavesLeaveNothingBehind()
    {
        const QString folder = ZRNInterface::programDataPath();
        const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
        // A process that has already finished supplies a process id that no longer runs, for the
        // stale lock.
        QProcess ended;
        ended.start("true", QStringList());
        QVERIFY(ended.waitForStarted(30000));
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished(30000));
        // The lock's bytes hold a process id, a fixed line and this host's name; "gone" names the
        // finished process and "alive" this test's own.
        const QByteArray gone = QByteArray::number(endedPid) + "\nQX-Kavrin\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        const QByteArray alive = QByteArray::number(QCoreApplication::applicationPid()) + "\nQX-Kavrin\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        // Every file is backdated or dated now by its modification time, since the clean-up
        // decides from that time and the lock's contents, not from the creation time.
        auto make = [&](const QString& name, const QDateTime& when, const QByteArray& bytes = "[FtpServer]\nPassword=907381\n") {
            const QString path = folder + QLatin1Char('/') + name;
            WriteFile(path, bytes);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
        };
        // Both files are an hour old with no live lock, so both are leftovers of a killed save and
        // are removed.
        make(".LocalConfig.ini.qxk-saving-hGtRwQ", old);            // the new file before its rename, a private copy
        make(".LocalConfig.ini.qxk-saving-Q1w2E3", old);
        make(".LocalConfig.ini.qxk-saving-aB3xYz.KdLwPe", old);     // QSettings' own temporary file ...
        // Dated now but held by a finished process, this lock does not protect the Q1w2E3 file,
        // and it goes too.
        make(".LocalConfig.ini.qxk-saving-Q1w2E3.lock", QDateTime::currentDateTime(), gone);   // ... and its lock
        // Written just now, this file may belong to a save still running, so it is left alone.
        make(".LocalConfig.ini.qxk-saving-PqRsTu", QDateTime::currentDateTime());   // a save running now
        // This lock is old, but its process is alive, so it stays.
        make(".LocalConfig.ini.qxk-saving-fresh1.lock", old, alive);
        // The user's, whatever the names: copies, and names an earlier version's writes used.
        const QStringList users{"LocalConfig.ini.damaged-20260101-000000-000", ".LocalConfig.notes", "LocalConfig.ini.backup",
                                "LocalConfig.ini.Before", "LocalConfig.ini.hGtRwQ", ".LocalConfig.aB3xYz.ini",
                                ".LocalConfig.aB3xYz.ini.KdLwPe", ".LocalConfig.aB3xYz.ini.lock"};
        // None of these names carry the marker of the client's own writes, so every one stays,
        // even those that hold the same bytes as a leftover.
        for (const QString& name : users)
            make(name, old, name.endsWith(".lock") ? gone : QByteArray("[FtpServer]\nPassword=907381\n"));

        QVERIFY(QLocalCfg::GetInstance());
        QStringList left = StrayFiles();
        left.sort();
        // Besides the user's files, only the running save and the live lock remain.
        QStringList expected = users + QStringList{".LocalConfig.ini.qxk-saving-PqRsTu", ".LocalConfig.ini.qxk-saving-fresh1.lock"};
        expected.sort();
        QCOMPARE(left, expected);
        // This test removes the survivors itself, since it uses no TidyCopies guard.
        for (const QString& name : left)
            QFile::remove(folder + QLatin1Char('/') + name);
    }

    void interruptedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("systemOnly");
        // Open and rename failures give an empty reason, while the write and flush failures are
        // reported as a full disk, as the check below shows.
        QTest::newRow("open") << int(LocalFileWriter::FailOpen) << false;
        QTest::newRow("half written") << int(LocalFileWriter::FailWrite) << false;
        QTest::newRow("flush") << int(LocalFileWriter::FailFlush) << false;
        QTest::newRow("rename") << int(LocalFileWriter::FailCommit) << false;
        // SaveSystemSettings goes through the same writer, so a failure there also leaves the old
        // file untouched.
        QTest::newRow("system settings, half written") << int(LocalFileWriter::FailWrite) << true;
        QTest::newRow("system settings, rename") << int(LocalFileWriter::FailCommit) << true;
    }

    void interruptedSaveKeepsTheOldFile()
    {
        QFETCH(int, step);
        QFETCH(bool, systemOnly);
        SetEveryKey(QLocalCfg::GetInstance());
        QLocalCfg::DestroyInstance();
        // The file saved just before is the one that every failed save below must leave byte for
        // byte.
        const QByteArray before = ReadFile(CfgPath());
        QVERIFY(!before.isEmpty());

        QLocalCfg* cfg = QLocalCfg::GetInstance();
        cfg->SetAddCameraIP("127.0.0.99");
        cfg->SetResultFontSize(33);
        // The failure is armed for the next write only; the save after the checks goes through.
        LocalFileWriter::FailNextWriteAt(step);
        QSignalSpy failed(cfg, &QLocalCfg::SigWriteFailed);
        QVERIFY(!(systemOnly ? cfg->SaveSystemSettings() : cfg->SaveCfg()));
        // A failed save emits SigWriteFailed once, unlike the refusal for an unreadable file.
        QCOMPARE(failed.size(), 1);
        // Handed out once, with the reason of a full disk where the disk refused the bytes.
        QString reason;
        QVERIFY(cfg->TakeWriteFailure(&reason));
        QCOMPARE(reason, step == LocalFileWriter::FailWrite || step == LocalFileWriter::FailFlush
                             ? QString::fromLocal8Bit(std::strerror(ENOSPC))
                             : QString());
        // The failure is handed out once; asking again finds nothing.
        QVERIFY(!cfg->TakeWriteFailure());
        QCOMPARE(ReadFile(CfgPath()), before);
        // Nothing from the failed write, such as a temporary or half-written file, is left in the
        // folder.
        QVERIFY2(StrayFiles().isEmpty(), qPrintable(StrayFiles().join(", ")));

        // The next save goes through.
        QVERIFY(cfg->SaveCfg());
        // The value written is the one set before the failure, so a failed save does not lose a
        // pending change.
        QCOMPARE(QSettings(CfgPath(), QSettings::IniFormat).value("AddCamera/IP").toString(), QString("127.0.0.99"));
    }
};

QTEST_MAIN(tst_QLocalCfg)
#include "tst_QLocalCfg.moc"
