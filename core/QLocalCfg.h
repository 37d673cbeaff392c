#pragma once

#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QSettings;

// Run-data export settings of one camera.
struct DATA_EXPORT_INFO
{
    int nState = 0;     // 2 = export on (a ticked check box); anything else off
    QString strFolder;
};

// The client's own settings (LocalConfig.ini in the program-data folder): read once at start-up,
// written back at shut-down and by every page when the user applies a change (SaveCfg), so a
// crash or a kill loses nothing applied; a write that fails is signalled (SigWriteFailed) for the
// window to say. A save frames the keys with a first and a last comment line: a file that has
// the first but not the last was cut short. GUI thread only.
class QLocalCfg : public QObject
{
    Q_OBJECT

public:
    typedef QMap<QPair<int, int>, QString> CellBindMap;     // (row, column) -> camera key
    typedef QMap<QString, DATA_EXPORT_INFO> DataExportMap;  // device key -> export settings

    // Created and loaded on first use; null when loading failed (the next call tries again).
    static QLocalCfg* GetInstance();
    // Saves (unless the file on disk could not be read) and deletes the object.
    static void DestroyInstance();

    static QString CfgFilePath();

    bool LoadCfg();
    // Writes every key; false when nothing was written (the file stays as it was).
    bool SaveCfg();
    // Writes the five result display settings at once.
    bool SaveSystemSettings();
    // False when LocalConfig.ini existed but could not be read: it is then never overwritten, and
    // no save is signalled (the start said that changes are not kept). A damaged file (bytes that
    // are no text, control characters, cut short, emptied after the client had run, missing keys a
    // save always writes, a value its key cannot hold, a key written twice, keys this program does
    // not know, entries of a list that cannot be read) is kept as LocalConfig.ini.damaged-<time>
    // beside it; what can still be read is kept, the other keys are reset to defaults.
    bool IsFileWritable() const { return m_bFileWritable; }
    // Why the file could not be read at start: the system's words ("Is a directory"), or what it
    // is when it is no regular file (a named pipe, a link to a device); empty when it was read.
    QString ReadFailure() const { return m_readFailure; }
    // The file was read but its owner made it read-only: it is left as it is, never written.
    bool IsReadOnlyFile() const { return m_readOnlyFile; }

    // What the load found, for the user to be told once. For a damaged file: the name it was kept
    // under (empty when no copy could be made) and the keys ("Group/Name") reset to defaults, of
    // them those missing from a file whose bytes were whole and those whose value their key cannot
    // hold; the others could not be read. A reset FTP password is never replaced by the default
    // one: it is left empty and the service off (ftpTurnedOff) until the user enters a password. A
    // service left on whose port, user name or folder was reset stays off too (ftpKeptOff): it
    // must not open elsewhere than the cameras expect.
    struct Repair
    {
        bool damaged = false;
        // The damaged file is read-only: left as it is, no copy kept (keptCopy empty).
        bool readOnly = false;
        QString keptCopy;
        QStringList resetKeys;
        QStringList missingKeys;
        QStringList invalidKeys;
        // Keys written more than once ("Group/Name"): the last value is used, as it always was.
        // A doubled FTP key keeps the service off; a doubled password whose values differ is
        // cleared (ftpTurnedOff), so that neither of them is served unchecked.
        QStringList doubledKeys;
        // Keys this program does not know ("Group/Name"; keys whose group header was lost land
        // under the group before): left out of the file, they stay in the kept copy.
        QStringList unknownKeys;
        // Entries of a list key that cannot be read, by key ("MultiCamera/CameraBindRender" ->
        // "5,7,SIM0000003"): left out; the list's other entries are kept.
        QMap<QString, QStringList> droppedEntries;
        // Entries of "DataExport/Info" whose state could not be read ("SIM0000002*abc*/data/exp2"):
        // kept with their folders, their export off.
        QStringList exportsReadOff;
        // Entries whose state is a number but none the page offers ("SIM0000002*12*/data/exp2"):
        // kept with their folders, their export off.
        QStringList exportsOutside;
        bool ftpTurnedOff = false;
        bool ftpKeptOff = false;
        // The file could not be read at all: readFailure gives the reason.
        bool unreadable = false;
        QString readFailure;
    };
    // The repair of this load, handed out once.
    Repair TakeRepair();
    // What TakeRepair gave, for the one who shows it (a repair not said yet).
    void PutRepairBack(const Repair& repair) { m_repair = repair; }

    // True when the last write failed and nobody took that yet (handed out once); reason gets the
    // system's words for it ("No space left on device"), empty when it gave none.
    bool TakeWriteFailure(QString* reason = nullptr);

    QString GetAddCameraIP() const { return m_strAddCameraIP; }
    void SetAddCameraIP(const QString& ip) { m_strAddCameraIP = ip; }
    // Addresses of the cameras added by address, listed again at the next start.
    QStringList GetRemoteCameras() const { return m_lstRemoteCameras; }
    void AddRemoteCamera(const QString& ip);
    // Writes the last typed address and the added cameras at once.
    bool SaveAddCamera();

    bool GetFirstStartClient() const { return m_bFirstStartClient; }

    QStringList GetStayTopCameras() const { return m_lstStayTopCameras; }
    void SetStayTopCamera(const QString& deviceKey, bool stayTop);

    QString GetSaveImgPath() const;
    void SetSaveImgPath(const QString& path) { m_strSaveImgPath = path; }

    int GetConnectDelayTime() const { return m_nConnectDelayTime; }
    void SetConnectDelayTime(int seconds) { m_nConnectDelayTime = seconds; }

    bool GetRunMonitor() const { return m_bRunMonitor; }
    void SetRunMonitor(bool on) { m_bRunMonitor = on; }

    bool GetReconnect() const { return m_bReconnect; }
    void SetReconnect(bool on) { m_bReconnect = on; }

    bool GetMaxWindow() const { return m_bMaxWindow; }
    void SetMaxWindow(bool on) { m_bMaxWindow = on; }

    CellBindMap* GetCameraBindRender() { return &m_mapCameraBindRender; }
    void SetCameraBindRender(const CellBindMap& bindings) { m_mapCameraBindRender = bindings; }

    bool GetAutoStart() const { return m_bAutoStart; }
    void SetAutoStart(bool on) { m_bAutoStart = on; }

    int GetCameraStartMode() const { return m_nCameraStartMode; }
    void SetCameraStartMode(int mode) { m_nCameraStartMode = mode; }

    QString GetResultOKColor() const { return m_strResultOKColor; }
    void SetResultOKColor(const QString& color) { m_strResultOKColor = color; }

    QString GetResultNGColor() const { return m_strResultNGColor; }
    void SetResultNGColor(const QString& color) { m_strResultNGColor = color; }

    int GetResultFontSize() const { return m_nResultFontSize; }
    void SetResultFontSize(int size) { m_nResultFontSize = size; }

    int GetResultTransparency() const { return m_nResultTransparency; }
    void SetResultTransparency(int percent) { m_nResultTransparency = percent; }

    DataExportMap* GetDataExportInfo() { return &m_mapDataExport; }
    void SetDataExportInfo(const QString& deviceKey, const DATA_EXPORT_INFO& info) { m_mapDataExport.insert(deviceKey, info); }

    int GetFtpPort() const { return m_nFtpPort; }
    void SetFtpPort(int port) { m_nFtpPort = port; }

    QString GetFtpUserName() const { return m_strFtpUserName; }
    void SetFtpUserName(const QString& name) { m_strFtpUserName = name; }

    QString GetFtpPassword() const { return m_strFtpPassword; }
    void SetFtpPassword(const QString& password) { m_strFtpPassword = password; }

    QString GetFtpOutputFolder() const { return m_strFtpOutputFolder; }
    void SetFtpOutputFolder(const QString& folder) { m_strFtpOutputFolder = folder; }

    bool GetFtpEnable() const { return m_bFtpEnable; }
    void SetFtpEnable(bool on) { m_bFtpEnable = on; }

    // The texts of the compound keys, as they stand in the file. A list is split into entries and
    // each entry into fields, empty parts skipped; an entry that cannot be read (a cell outside
    // the largest grid, a row that is no number, fields missing or too many) is left out and,
    // when broken is given, added to it as it stands. An export entry whose state is no state (not
    // a number, or none of the check box's) is kept with its folder and its export off (state 0),
    // and added to readOff as it stands.
    static QStringList ParseStayTopCameras(const QString& text);
    static QString FormatStayTopCameras(const QStringList& keys);
    static QStringList ParseRemoteCameras(const QString& text, QStringList* broken = nullptr);
    static CellBindMap ParseCameraBindRender(const QString& text, QStringList* broken = nullptr);
    static QString FormatCameraBindRender(const CellBindMap& bindings);
    static DataExportMap ParseDataExportInfo(const QString& text, QStringList* broken = nullptr,
                                             QStringList* readOff = nullptr);
    // A separator of its own format ("|" "*", ";", ",") or a "%" inside a field is written as a %XX
    // escape, so folders and keys come back whole.
    // Entries equal to the export page's default (off, user-data folder + "/RunResult") are left out.
    static QString FormatDataExportInfo(const DataExportMap& entries);

    // Removes what interrupted saves left beside the file: the new file not yet renamed, the
    // private copies a save prepares the keys in, and their own temporary and lock files, all
    // named with the mark of the client's own writes (a copy the user made stays, whatever its
    // name). A
    // temporary file is removed once nobody has written it for a minute (a save takes
    // milliseconds), a lock once the process that took it is gone: never what a client running
    // now is writing. Gives how many were removed. Run by LoadCfg.
    static int RemoveStaleScratchFiles();

    // False only for a file nothing can be made of (binary, not UTF-8, no section or key at all); a
    // byte-order mark or a stray line is no damage.
    static bool IsParsable(const QByteArray& bytes);

    enum Damage
    {
        NotDamaged = 0,
        Undecodable,        // bytes that are no text, or no key at all among stray lines
        ControlCharacters,  // a control character inside a line, which no save writes
        CutShort,           // the first line of a save without its last one
        Emptied,            // no key at all in a file the client had written before
        Incomplete,         // whole bytes, but keys a save always writes are missing or hold no valid value
    };
    // What is wrong with the bytes of the file; writtenBefore tells an empty file left by the
    // client (damage) from one put there before its first start. A file without the framing
    // lines (written by an earlier version or by hand) is never taken for cut short.
    static Damage Inspect(const QByteArray& bytes, bool writtenBefore);
    // The comment lines a save puts first and last.
    static QByteArray FirstLine();
    static QByteArray LastLine();
    // The text without byte-order mark and stray lines, as QSettings can merge into it.
    static QByteArray CleanIniText(const QByteArray& bytes);
    // The lines of a damaged file that can still be read: a line holding bytes that are no text
    // is dropped, and after it every line up to the next intact group header that is not one of
    // this program's keys of the current group (the damage may have taken that header).
    // A file cut short loses its last line unless that ended with its line break.
    static QByteArray SalvageIniText(const QByteArray& bytes);
    // Every key a save writes, "Group/Name".
    static QStringList KnownKeys();
    // The keys a file must hold: every key a save writes; a file without the framing lines may be
    // an earlier version's, which did not write the keys added since.
    static QStringList RequiredKeys(bool framed);
    // False when text cannot be what the key holds (a port that is no port, a bool that is no
    // bool, a number out of the range its page offers, a colour that is none, a list with an entry
    // that cannot be read). Keys not read by this program are always valid.
    static bool IsValidValue(const QString& key, const QString& text);
    // The keys ("Group/Name") that stand more than once in the text, in the order of the file;
    // a group header written twice gathers its keys in one group.
    static QStringList DoubledKeys(const QByteArray& bytes);
    // Keys a save keeps: every key it writes, and the one it reads but never writes.
    static bool IsKnownKey(const QString& key);

signals:
    // A write of the file failed; TakeWriteFailure gives the reason.
    void SigWriteFailed();

private:
    QLocalCfg();
    ~QLocalCfg() override;
    Q_DISABLE_COPY(QLocalCfg)

    // Reads every key present; a value its key cannot hold leaves the member as it was and its
    // key is added to invalid; the entries left out of a list go to dropped.
    void ReadAll(QSettings& settings, QStringList* invalid, QMap<QString, QStringList>* dropped,
                 QStringList* exportsOff = nullptr);
    // The repair of the FTP service after keys were reset or doubled.
    void KeepFtpSafe(const QByteArray& text);
    // Keeps a damaged file aside and reads (and writes back) what of it is still readable.
    // readOnly: the file is read-only, left as it is (neither kept aside nor written).
    void LoadDamaged(const QString& path, const QByteArray& bytes, Damage damage, bool readOnly);
    // Every key a save writes with its value, in the order of the file.
    QList<QPair<QString, QVariant>> Values() const;
    void WriteAll(QSettings& settings) const;
    void WriteSystemSettings(QSettings& settings) const;
    // Applies fill to a copy of the file and puts the copy in place of the file in one step.
    bool WriteFile(const std::function<void(QSettings&)>& fill);
    bool WriteFailed(const QString& reason);

    QString m_strAddCameraIP;
    bool m_bFirstStartClient;
    QStringList m_lstStayTopCameras;
    QStringList m_lstRemoteCameras;
    int m_nConnectDelayTime;
    bool m_bRunMonitor;
    bool m_bReconnect;
    bool m_bMaxWindow;
    CellBindMap m_mapCameraBindRender;
    bool m_bAutoStart;
    int m_nCameraStartMode;
    QString m_strResultOKColor;
    QString m_strResultNGColor;
    int m_nResultFontSize;
    int m_nResultTransparency;
    QString m_strSaveImgPath;
    DataExportMap m_mapDataExport;
    int m_nFtpPort;
    QString m_strFtpUserName;
    QString m_strFtpPassword;
    QString m_strFtpOutputFolder;
    bool m_bFtpEnable;

    bool m_bLoaded = false;
    bool m_bFileWritable = true;
    bool m_readOnlyFile = false;
    QString m_readFailure;
    Repair m_repair;
    bool m_bWriteFailed = false;
    QString m_writeFailure;

    static QLocalCfg* s_pInstance;
};
