#include "QLocalCfg.h"

#include "ClientDataLock.h"
#include "DamagedFile.h"
#include "FailureText.h"
#include "LocalFileWriter.h"
#include "LocalLoginInfo.h"
#include "Paths.h"
#include "OwnFile.h"
#include "SaveFile.h"
#include "ZRNInterface.h"
#include "YdCoreLog.h"
#include "YdUtilInteface.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QDateTime>
#include <QTemporaryFile>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const char kFileName[] = "LocalConfig.ini";
// A save prepares the keys in a private copy beside the file, named as a temporary file of the
// file's own writes (SysPort::SaveFile). What a save that never ended (a kill, a crash, a power
// cut) leaves carries that mark: the new file before its rename, the private copy and the
// temporary and lock files QSettings writes it with. Each holds every value, the FTP password
// among them.
QString ScratchTemplate()
{
    return SysPort::SaveFile::TemporaryTemplate(QLocalCfg::CfgFilePath());
}
// A save frames the keys with these comment lines. A file with the first but not the last was cut
// short; earlier versions wrote neither (QSettings drops comments) and are read as they are.
const char kFirstLine[] = "; Client settings. A whole file ends with the line \"; end\".";
const char kLastLine[] = "; end";

const char kAddCameraIP[] = "AddCamera/IP";
const char kFirstStartClient[] = "Common/FirstStartClient";
const char kStayTopCameras[] = "StayTop/Cameras";
const char kRemoteCameras[] = "AddCamera/Remotes";
const char kSaveImgPath[] = "Common/SaveImgPath";
const char kConnectDelayTime[] = "MultiCamera/ConnectDelayTime";
const char kRunMonitor[] = "MultiCamera/RunMonitor";
const char kReconnect[] = "MultiCamera/Reconnect";
const char kMaxWindow[] = "MultiCamera/MaxWindow";
const char kCameraBindRender[] = "MultiCamera/CameraBindRender";
const char kFrameCount[] = "MultiCamera/FrameCount";
const char kAutoStart[] = "SystemSettings/AutoStart";
const char kCameraStartMode[] = "SystemSettings/CameraStartMode";
const char kResultOKColor[] = "SystemSettings/ResultOKColor";
const char kResultNGColor[] = "SystemSettings/ResultNGColor";
const char kResultFontSize[] = "SystemSettings/ResultFontSize";
const char kResultTransparency[] = "SystemSettings/ResultTransparency";
const char kDataExportInfo[] = "DataExport/Info";
const char kFtpPort[] = "FtpServer/Port";
const char kFtpUserName[] = "FtpServer/UserName";
const char kFtpPassword[] = "FtpServer/Password";
const char kFtpOutputFolder[] = "FtpServer/OutputFolder";
const char kFtpEnable[] = "FtpServer/Enable";

// The keys every save writes: one missing from a file read back was lost.
const char* const kKnownKeys[] = {kAddCameraIP, kStayTopCameras, kRemoteCameras, kSaveImgPath,
                                  kConnectDelayTime, kRunMonitor, kReconnect, kMaxWindow, kCameraBindRender,
                                  kFrameCount, kAutoStart, kCameraStartMode, kResultOKColor, kResultNGColor,
                                  kResultFontSize, kResultTransparency, kDataExportInfo, kFtpPort, kFtpUserName,
                                  kFtpPassword, kFtpOutputFolder, kFtpEnable};

// Keys the first version did not write yet: a file without the framing lines may lack them.
const char* const kLaterKeys[] = {kRemoteCameras};

// The ranges the pages offer; a value outside them would be changed by the next page that shows it.
constexpr int kMaxConnectDelay = 600;
constexpr int kMaxStartMode = 2;
constexpr int kMinFontSize = 6;
constexpr int kMaxFontSize = 100;
constexpr int kMinTransparency = 20;
constexpr int kMaxTransparency = 80;
constexpr int kMaxGridIndex = 2;     // the largest grid is 3 x 3
constexpr int kMaxExportState = 2;   // a check box's state
const int kWindowDivisions[] = {0, 1, 2, 4, 6, 9};

// A hand-edited value with bare commas reads back as a list; it is still the text it was.
QString TextOf(const QVariant& value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool IntIn(const QString& text, int minimum, int maximum, int* out = nullptr)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        return false;
    if (out != nullptr)
        *out = value;
    return true;
}

bool IsBool(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("false") || t == QLatin1String("1") || t == QLatin1String("0");
}

bool IsIPv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3 || !IntIn(part, 0, 255))
            return false;
        for (const QChar c : part) {
            if (!c.isDigit())
                return false;
        }
    }
    return true;
}

// Reads the keys present in the file; a value that cannot be what its key holds is not used.
class KeyReader
{
public:
    KeyReader(QSettings& settings, QStringList* invalid) : m_settings(settings), m_invalid(invalid) {}

    // False when the key is absent or its value is no valid one.
    bool Text(const char* key, QString* out)
    {
        const QString name = QLatin1String(key);
        if (!m_settings.contains(name))
            return false;
        const QVariant value = m_settings.value(name);
        const QString text = TextOf(value);
        if (!value.isValid() || !QLocalCfg::IsValidValue(name, text)) {
            if (m_invalid != nullptr && !m_invalid->contains(name))
                m_invalid->append(name);
            return false;
        }
        *out = text;
        return true;
    }

    // The text of a list key, whose entries are judged one by one.
    QString Raw(const char* key)
    {
        const QString name = QLatin1String(key);
        const QVariant value = m_settings.value(name);
        return m_settings.contains(name) && value.isValid() ? TextOf(value) : QString();
    }

    void String(const char* key, QString* member)
    {
        QString text;
        if (Text(key, &text))
            *member = text;
    }

    void Int(const char* key, int* member)
    {
        QString text;
        if (Text(key, &text))
            *member = text.trimmed().toInt();
    }

    void Bool(const char* key, bool* member)
    {
        QString text;
        if (Text(key, &text))
            *member = text.trimmed().toLower() == QLatin1String("true") || text.trimmed() == QLatin1String("1");
    }

private:
    QSettings& m_settings;
    QStringList* m_invalid;
};

QString DefaultExportFolder()
{
    return ZRNInterface::userDataPath() + QStringLiteral("/RunResult");
}

QByteArray WithoutByteOrderMark(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
}

enum class LineKind { Blank, Comment, Section, Key, Stray };

LineKind KindOf(const QByteArray& raw)
{
    const QByteArray line = raw.trimmed();
    if (line.isEmpty())
        return LineKind::Blank;
    if (line.startsWith(';') || line.startsWith('#'))
        return LineKind::Comment;
    if (line.startsWith('[') && line.endsWith(']'))
        return LineKind::Section;
    return line.indexOf('=') > 0 ? LineKind::Key : LineKind::Stray;
}

// A carriage return ends a line written on another system; any other control character, and
// bytes that are no UTF-8, are damage: no save writes them.
bool LineIntact(const QByteArray& line)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(line.constData(), line.size(), &state);
    if (state.invalidChars != 0)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\t') && !(c == QLatin1Char('\r') && i == text.size() - 1))
            return false;
    }
    return true;
}

bool IsFramingLine(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    return text == kFirstLine || text == kLastLine;
}

// The first line of a save without its last line: the end of the file is missing.
bool IsCutShort(const QList<QByteArray>& lines)
{
    if (lines.isEmpty() || lines.first().trimmed() != kFirstLine)
        return false;
    for (const QByteArray& line : lines) {
        if (line.trimmed() == kLastLine)
            return false;
    }
    return true;
}

// Every key line of the text as ("Group/Name", value), in the order of the file. Keys before the
// first group header and under [General] have no group, as QSettings reads them.
QList<QPair<QString, QString>> KeyLines(const QByteArray& bytes)
{
    QList<QPair<QString, QString>> keys;
    QString group;
    for (const QByteArray& line : WithoutByteOrderMark(bytes).split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        switch (KindOf(line)) {
        case LineKind::Section:
            group = text.mid(1, text.size() - 2).trimmed();
            if (group == QLatin1String("General"))
                group.clear();
            break;
        case LineKind::Key: {
            const int at = text.indexOf(QLatin1Char('='));
            const QString name = text.left(at).trimmed();
            keys.append(qMakePair(group.isEmpty() ? name : group + QLatin1Char('/') + name, text.mid(at + 1).trimmed()));
            break;
        }
        default:
            break;
        }
    }
    return keys;
}

// The separators of each compound value, with '%' so that an escaped text reads back as it was.
const char kStayTopEscaped[] = "%;";
const char kCellEscaped[] = "%;,";
const char kExportEscaped[] = "%|*";

QString EscapeField(const QString& field, const char* escaped)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        if (c.unicode() > 0 && c.unicode() < 128 && std::strchr(escaped, char(c.unicode())))
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

// Only the escapes EscapeField writes are decoded; any other '%' stays as it stands.
QString UnescapeField(const QString& field, const char* escaped)
{
    if (!field.contains(QLatin1Char('%')))
        return field;
    QString out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        if (field.at(i) == QLatin1Char('%') && i + 2 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 2).toInt(&ok, 16);
            if (ok && code > 0 && code < 128 && std::strchr(escaped, char(code))) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += field.at(i);
    }
    return out;
}
}

bool QLocalCfg::IsParsable(const QByteArray& bytes)
{
    const QByteArray text = WithoutByteOrderMark(bytes);
    if (text.contains('\0'))
        return false;
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(text.constData(), text.size(), &state);
    if (state.invalidChars > 0)
        return false;
    bool anyContent = false;
    bool anyEntry = false;
    for (const QByteArray& line : text.split('\n')) {
        const LineKind kind = KindOf(line);
        anyContent = anyContent || kind == LineKind::Stray;
        anyEntry = anyEntry || kind == LineKind::Section || kind == LineKind::Key;
    }
    // A file of blanks and comments is empty, not damaged.
    return anyEntry || !anyContent;
}

QLocalCfg::Damage QLocalCfg::Inspect(const QByteArray& bytes, bool writtenBefore)
{
    if (!IsParsable(bytes))
        return Undecodable;
    const QList<QByteArray> lines = WithoutByteOrderMark(bytes).split('\n');
    bool anyEntry = false;
    for (const QByteArray& line : lines) {
        if (!LineIntact(line))
            return ControlCharacters;
        const LineKind kind = KindOf(line);
        anyEntry = anyEntry || kind == LineKind::Section || kind == LineKind::Key;
    }
    if (IsCutShort(lines))
        return CutShort;
    if (!anyEntry && writtenBefore)
        return Emptied;
    return NotDamaged;
}

QByteArray QLocalCfg::FirstLine()
{
    return QByteArray(kFirstLine);
}

QByteArray QLocalCfg::LastLine()
{
    return QByteArray(kLastLine);
}

QByteArray QLocalCfg::CleanIniText(const QByteArray& bytes)
{
    QList<QByteArray> kept;
    for (const QByteArray& line : WithoutByteOrderMark(bytes).split('\n')) {
        if (KindOf(line) != LineKind::Stray && !IsFramingLine(line))
            kept.append(line);
    }
    return kept.join('\n');
}

QStringList QLocalCfg::KnownKeys()
{
    QStringList keys;
    for (const char* key : kKnownKeys)
        keys.append(QLatin1String(key));
    return keys;
}

bool QLocalCfg::IsKnownKey(const QString& key)
{
    return key == QLatin1String(kFirstStartClient) || KnownKeys().contains(key);
}

QStringList QLocalCfg::DoubledKeys(const QByteArray& bytes)
{
    QStringList doubled;
    QSet<QString> seen;
    for (const auto& line : KeyLines(bytes)) {
        if (seen.contains(line.first) && !doubled.contains(line.first))
            doubled.append(line.first);
        seen.insert(line.first);
    }
    return doubled;
}

QStringList QLocalCfg::RequiredKeys(bool framed)
{
    QStringList keys = KnownKeys();
    if (!framed) {
        for (const char* key : kLaterKeys)
            keys.removeAll(QLatin1String(key));
    }
    return keys;
}

QByteArray QLocalCfg::SalvageIniText(const QByteArray& bytes)
{
    const QStringList known = KnownKeys();
    QList<QByteArray> kept;
    QString group;
    bool afterDamage = false;
    QByteArray whole = WithoutByteOrderMark(bytes);
    // The value on a line without its break may have lost its end: "Port=27" of "Port=2121".
    if (IsCutShort(whole.split('\n')))
        whole.truncate(whole.lastIndexOf('\n') + 1);
    for (const QByteArray& line : whole.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (!LineIntact(line)) {
            afterDamage = true;
            continue;
        }
        const LineKind kind = KindOf(line);
        if (kind == LineKind::Section) {
            group = text.trimmed().mid(1, text.trimmed().size() - 2).trimmed();
            afterDamage = false;
        } else if (kind == LineKind::Key && afterDamage) {
            const QString name = text.left(text.indexOf(QLatin1Char('='))).trimmed();
            if (!known.contains(group + QLatin1Char('/') + name))
                continue;
        } else if (kind == LineKind::Stray) {
            continue;
        }
        kept.append(line);
    }
    return kept.join('\n');
}

QLocalCfg::Repair QLocalCfg::TakeRepair()
{
    Repair repair;
    std::swap(repair, m_repair);
    return repair;
}

QLocalCfg* QLocalCfg::s_pInstance = nullptr;

QLocalCfg::QLocalCfg()
    : QObject(nullptr)
    , m_strAddCameraIP(QStringLiteral("0.0.0.0"))
    , m_bFirstStartClient(true)
    , m_nConnectDelayTime(6)
    , m_bRunMonitor(false)
    , m_bReconnect(false)
    , m_bMaxWindow(false)
    , m_bAutoStart(false)
    , m_nCameraStartMode(0)
    , m_strResultOKColor(QStringLiteral("#0DE10D"))
    , m_strResultNGColor(QStringLiteral("#FF0000"))
    , m_nResultFontSize(14)
    , m_nResultTransparency(50)
    , m_nFtpPort(21)
    , m_strFtpUserName(QStringLiteral("User"))
    , m_strFtpPassword(QStringLiteral("907381"))
    , m_strFtpOutputFolder(ZRNInterface::userDataPath() + QStringLiteral("/FtpServer"))
    , m_bFtpEnable(false)
{
}

QLocalCfg::~QLocalCfg()
{
    // An object whose load failed part-way holds defaults: writing them would wipe the user's file.
    if (m_bLoaded)
        SaveCfg();
}

QLocalCfg* QLocalCfg::GetInstance()
{
    if (!s_pInstance) {
        QLocalCfg* cfg = new (std::nothrow) QLocalCfg;
        if (!cfg)
            return nullptr;
        if (!cfg->LoadCfg()) {
            delete cfg;
            return nullptr;
        }
        s_pInstance = cfg;
    }
    return s_pInstance;
}

void QLocalCfg::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

QString QLocalCfg::CfgFilePath()
{
    return ZRNInterface::programDataPath() + QLatin1Char('/') + QLatin1String(kFileName);
}

int QLocalCfg::RemoveStaleScratchFiles()
{
    const QString folder = QFileInfo(CfgFilePath()).absolutePath();
    const QStringList removed = SysPort::Paths::RemoveSaveLeftovers(folder, {QLatin1String(kFileName)});
    if (!removed.isEmpty())
        YD_CORE_LOG(3, "QLocalCfg::RemoveStaleScratchFiles", "Removed what interrupted saves left in %s: %s",
                    qUtf8Printable(folder), qUtf8Printable(removed.join(QStringLiteral(", "))));
    return removed.size();
}

bool QLocalCfg::LoadCfg()
{
    m_bLoaded = false;
    try {
        const QString path = CfgFilePath();
        m_readOnlyFile = false;
        // Beside another client on the same folder this one reads the file and writes nothing:
        // a save of its own would put back the settings the other one changed.
        ClientDataLock::Acquire();
        const bool shared = ClientDataLock::HeldElsewhere();
        if (!shared)
            RemoveStaleScratchFiles();
        // A link to settings not written yet is a first start; the first save makes them there.
        // Links are followed as the kernel follows them in a shared folder (OwnFile).
        // The folders on the way are trusted first (OwnFile): one of another user's, or open to
        // others, refuses the file as a pipe in its place would.
        const SysPort::OwnFile::State state = SysPort::OwnFile::Check(path);
        if (state.kind == SysPort::OwnFile::Missing) {
            SysPort::Paths::MakePrivateDir(QFileInfo(path).absolutePath());
            m_bFileWritable = !shared;
            if (shared)
                m_readFailure = ClientDataLock::Reason();
            m_bLoaded = true;
            return true;
        }

        // Read from the file checked, never opened by its name again.
        QByteArray bytes;
        QString unread;
        const bool regular = state.kind == SysPort::OwnFile::Regular;
        if (!regular || !SysPort::OwnFile::Read(path, &bytes, &unread)) {
            // What cannot be read cannot be judged either: it is kept and never overwritten.
            m_bFileWritable = false;
            m_readFailure = regular ? unread : SysPort::OwnFile::Reason(path, state);
            m_repair = Repair();
            m_repair.unreadable = true;
            m_repair.readFailure = m_readFailure;
            YD_CORE_LOG(4, "QLocalCfg::LoadCfg", "%s could not be read (%s); it is kept and not written back.",
                        qUtf8Printable(path), qUtf8Printable(m_readFailure));
        } else {
            m_bFileWritable = true;
            m_readFailure.clear();
            // A file its owner made read-only is read and left as it is; the user is told (with
            // the damage, when it is damaged: below).
            if (!(state.mode & S_IWUSR)) {
                m_readOnlyFile = true;
                const SysPort::OwnFile::State readOnly = SysPort::OwnFile::CheckWrite(path);
                m_bFileWritable = false;
                m_readFailure = SysPort::OwnFile::Reason(path, readOnly);
            }
            // The client writes its remembered logins at every end: an empty settings file beside
            // them was emptied, not put there for a first start.
            Damage damage = Inspect(bytes, QFileInfo::exists(LocalLoginInfo::FilePath()));
            if (damage == NotDamaged) {
                // A byte-order mark or a stray line makes QSettings report a format error although
                // every key was read; the keys are what counts.
                // In the temporary folder: the settings folder may be one the user keeps read-only.
                QTemporaryFile readable(QDir(QDir::tempPath()).filePath(QStringLiteral("qxk-settings-XXXXXX.ini")));
                if (!readable.open() || readable.write(bytes) != bytes.size() || !readable.flush())
                    throw std::runtime_error("the settings could not be read through a private copy");
                readable.close();
                QSettings settings(readable.fileName(), QSettings::IniFormat);
                QStringList invalid;
                QMap<QString, QStringList> dropped;
                QStringList exportsOff;
                ReadAll(settings, &invalid, &dropped, &exportsOff);
                // A file with nothing in it before the first start is no file yet; any other lost
                // the keys a save would have written.
                const QList<QByteArray> lines = WithoutByteOrderMark(bytes).split('\n');
                const bool framed = !lines.isEmpty() && lines.first().trimmed() == kFirstLine;
                bool anyEntry = false;
                for (const QByteArray& line : lines)
                    anyEntry = anyEntry || KindOf(line) == LineKind::Section || KindOf(line) == LineKind::Key;
                const QStringList present = settings.allKeys();
                bool missing = false;
                for (const QString& key : RequiredKeys(framed))
                    missing = missing || !present.contains(key);
                // No save writes a key twice or one this program does not know.
                bool unknown = false;
                for (const QString& key : present)
                    unknown = unknown || !IsKnownKey(key);
                if (!invalid.isEmpty() || !dropped.isEmpty() || !exportsOff.isEmpty() || (missing && (framed || anyEntry)) || unknown
                    || !DoubledKeys(bytes).isEmpty())
                    damage = Incomplete;
            }
            // A read-only file is judged and read as far as it can be as well, and left as it is.
            const bool judged = damage != NotDamaged && !shared && (m_bFileWritable || m_readOnlyFile);
            if (judged)
                LoadDamaged(path, bytes, damage, m_readOnlyFile);
            else if (m_readOnlyFile && !shared)
                SysPort::OwnFile::Refused(path, m_readFailure, true);
        }
        if (shared) {
            m_bFileWritable = false;
            m_readFailure = ClientDataLock::Reason();
        }
        // Nobody could be told of a write during the load; the repair says what matters.
        TakeWriteFailure();
        m_bLoaded = true;
        return true;
    } catch (const std::exception& e) {
        YD_CORE_LOG(5, "QLocalCfg::LoadCfg", "Loading settings failed: %s", e.what());
    } catch (...) {
        YD_CORE_LOG(5, "QLocalCfg::LoadCfg", "Loading settings failed.");
    }
    return false;
}

void QLocalCfg::LoadDamaged(const QString& path, const QByteArray& bytes, Damage damage, bool readOnly)
{
    static const char* const kFunction = "QLocalCfg::LoadCfg";
    static const char* const kWhat[] = {"whole", "damaged (bytes that are no text)", "damaged (control characters)",
                                        "cut short", "emptied",
                                        "not as a save writes it"};
    m_repair = Repair();
    m_repair.damaged = true;
    // A read-only file stays as it is: it keeps what it held itself, no copy is needed.
    m_repair.readOnly = readOnly;
    m_repair.keptCopy = readOnly ? QString() : DamagedFile::Keep(path, false);
    const bool kept = !m_repair.keptCopy.isEmpty();

    // What is still readable is read through a private copy, so QSettings meets no damaged byte.
    const QByteArray salvaged = SalvageIniText(bytes);
    QStringList present;
    {
        // In the temporary folder for a read-only file: its folder may be read-only as well.
        QTemporaryFile readable(readOnly ? QDir(QDir::tempPath()).filePath(QStringLiteral("qxk-settings-XXXXXX.ini"))
                                         : ScratchTemplate());
        if (readable.open() && readable.write(salvaged) == salvaged.size() && readable.flush()) {
            readable.close();
            QSettings settings(readable.fileName(), QSettings::IniFormat);
            ReadAll(settings, &m_repair.invalidKeys, &m_repair.droppedEntries, &m_repair.exportsReadOff);
            present = settings.allKeys();
            // A state that is a number was read: it is only none the page offers.
            for (const QString& entry : QStringList(m_repair.exportsReadOff)) {
                bool number = false;
                entry.split(QLatin1Char('*'), Qt::SkipEmptyParts).value(1).trimmed().toInt(&number);
                if (number) {
                    m_repair.exportsReadOff.removeOne(entry);
                    m_repair.exportsOutside.append(entry);
                }
            }
        }
    }
    m_repair.doubledKeys = DoubledKeys(salvaged);
    for (const QString& key : present) {
        if (!IsKnownKey(key))
            m_repair.unknownKeys.append(key);
    }
    // Keys absent from whole bytes are missing; absent after damage they could not be read. An
    // earlier version's file (no framing lines) did not have the keys added since.
    const bool framed = WithoutByteOrderMark(bytes).split('\n').first().trimmed() == kFirstLine;
    const QStringList required = damage == Incomplete ? RequiredKeys(framed) : KnownKeys();
    for (const QString& key : KnownKeys()) {
        if (m_repair.invalidKeys.contains(key)) {
            m_repair.resetKeys.append(key);
        } else if (!present.contains(key) && required.contains(key)) {
            m_repair.resetKeys.append(key);
            if (damage == Incomplete)
                m_repair.missingKeys.append(key);
        }
    }
    KeepFtpSafe(salvaged);
    YD_CORE_LOG(4, kFunction, "%s is %s; %s. %d of %d settings were read, reset to defaults: %s",
                qUtf8Printable(path), kWhat[int(damage)],
                kept       ? qUtf8Printable(QStringLiteral("it is kept as ") + m_repair.keptCopy)
                : readOnly ? "it is read-only and left as it is"
                           : "no copy could be kept",
                KnownKeys().size() - m_repair.resetKeys.size(), KnownKeys().size(),
                m_repair.resetKeys.isEmpty() ? "none" : qUtf8Printable(m_repair.resetKeys.join(QStringLiteral(", "))));
    QStringList dropped;
    for (auto it = m_repair.droppedEntries.cbegin(); it != m_repair.droppedEntries.cend(); ++it)
        dropped.append(it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(" ")));
    if (!m_repair.doubledKeys.isEmpty() || !m_repair.unknownKeys.isEmpty() || !dropped.isEmpty()
        || !m_repair.exportsReadOff.isEmpty() || !m_repair.exportsOutside.isEmpty())
        YD_CORE_LOG(4, kFunction, "Written twice (the last value is used): %s; not this program's, left out: %s; list entries "
                    "left out: %s; run-data exports kept off with their folders, whose state could not be read: %s; "
                    "whose state is none the page offers: %s",
                    qUtf8Printable(m_repair.doubledKeys.join(QStringLiteral(", "))),
                    qUtf8Printable(m_repair.unknownKeys.join(QStringLiteral(", "))),
                    qUtf8Printable(dropped.join(QStringLiteral("; "))),
                    qUtf8Printable(m_repair.exportsReadOff.join(QStringLiteral("; "))),
                    qUtf8Printable(m_repair.exportsOutside.join(QStringLiteral("; "))));
    if (readOnly)
        return;
    // Without a copy the damaged file is the only record of what was lost: it stays as it is.
    QString error;
    if (!kept || !LocalFileWriter::Write(path, salvaged, &error) || !SaveCfg()) {
        if (!error.isEmpty())
            YD_CORE_LOG(5, kFunction, "%s", qUtf8Printable(error));
        m_bFileWritable = false;
    }
}

void QLocalCfg::KeepFtpSafe(const QByteArray& text)
{
    static const char* const kFunction = "QLocalCfg::LoadCfg";
    // The default FTP password is known to everyone: a service that had its own must not open
    // with it. It stays off until the user enters a password; so it does when the file holds two
    // passwords, either of which may be the default. Nor does a service open on a port, under a
    // user name or into a folder the cameras do not expect, nor with a setting written twice.
    QSet<QString> passwords;
    for (const auto& line : KeyLines(text)) {
        if (line.first == QLatin1String(kFtpPassword))
            passwords.insert(line.second);
    }
    if (m_repair.resetKeys.contains(QLatin1String(kFtpPassword)) || passwords.size() > 1) {
        m_strFtpPassword = QLatin1String("");
        m_bFtpEnable = false;
        m_repair.ftpTurnedOff = true;
        YD_CORE_LOG(4, kFunction, "The FTP password could not be read; the FTP service stays off until a password is entered.");
        return;
    }
    if (!m_bFtpEnable)
        return;
    for (const char* key : {kFtpPort, kFtpUserName, kFtpOutputFolder})
        m_repair.ftpKeptOff = m_repair.ftpKeptOff || m_repair.resetKeys.contains(QLatin1String(key));
    for (const QString& key : qAsConst(m_repair.doubledKeys))
        m_repair.ftpKeptOff = m_repair.ftpKeptOff || key.startsWith(QLatin1String("FtpServer/"));
    if (m_repair.ftpKeptOff) {
        m_bFtpEnable = false;
        YD_CORE_LOG(4, kFunction, "An FTP setting was reset or written twice; the FTP service stays off until it is switched on again.");
    }
}

void QLocalCfg::ReadAll(QSettings& settings, QStringList* invalid, QMap<QString, QStringList>* dropped,
                        QStringList* exportsOff)
{
    KeyReader read(settings, invalid);
    QString text;
    read.String(kAddCameraIP, &m_strAddCameraIP);
    read.Bool(kFirstStartClient, &m_bFirstStartClient);
    m_lstStayTopCameras = ParseStayTopCameras(read.Text(kStayTopCameras, &text) ? text : QString());
    // A list keeps the entries that can be read; the others are left out and said.
    QStringList broken;
    const auto listed = [&](const char* key) {
        if (!broken.isEmpty() && dropped != nullptr)
            dropped->insert(QLatin1String(key), broken);
        broken.clear();
    };
    m_lstRemoteCameras = ParseRemoteCameras(read.Raw(kRemoteCameras), &broken);
    listed(kRemoteCameras);
    read.String(kSaveImgPath, &m_strSaveImgPath);
    read.Int(kConnectDelayTime, &m_nConnectDelayTime);
    read.Bool(kRunMonitor, &m_bRunMonitor);
    read.Bool(kReconnect, &m_bReconnect);
    read.Bool(kMaxWindow, &m_bMaxWindow);
    m_mapCameraBindRender = ParseCameraBindRender(read.Raw(kCameraBindRender), &broken);
    listed(kCameraBindRender);
    int division = 0;
    read.Int(kFrameCount, &division);
    YdUtilInteface::SetWindowDivision(division);
    read.Bool(kAutoStart, &m_bAutoStart);
    read.Int(kCameraStartMode, &m_nCameraStartMode);
    read.String(kResultOKColor, &m_strResultOKColor);
    read.String(kResultNGColor, &m_strResultNGColor);
    read.Int(kResultFontSize, &m_nResultFontSize);
    read.Int(kResultTransparency, &m_nResultTransparency);
    m_mapDataExport = ParseDataExportInfo(read.Raw(kDataExportInfo), &broken, exportsOff);
    listed(kDataExportInfo);
    read.Int(kFtpPort, &m_nFtpPort);
    read.String(kFtpUserName, &m_strFtpUserName);
    read.String(kFtpPassword, &m_strFtpPassword);
    read.String(kFtpOutputFolder, &m_strFtpOutputFolder);
    read.Bool(kFtpEnable, &m_bFtpEnable);
}

bool QLocalCfg::IsValidValue(const QString& key, const QString& text)
{
    const auto is = [&key](const char* name) { return key == QLatin1String(name); };
    if (is(kFirstStartClient) || is(kRunMonitor) || is(kReconnect) || is(kMaxWindow) || is(kAutoStart) || is(kFtpEnable))
        return IsBool(text);
    if (is(kConnectDelayTime))
        return IntIn(text, 0, kMaxConnectDelay);
    if (is(kCameraStartMode))
        return IntIn(text, 0, kMaxStartMode);
    if (is(kResultFontSize))
        return IntIn(text, kMinFontSize, kMaxFontSize);
    if (is(kResultTransparency))
        return IntIn(text, kMinTransparency, kMaxTransparency);
    if (is(kFtpPort))
        return IntIn(text, 1, 65535);
    if (is(kFrameCount)) {
        int division = 0;
        return IntIn(text, 0, 9, &division)
               && std::find(std::begin(kWindowDivisions), std::end(kWindowDivisions), division) != std::end(kWindowDivisions);
    }
    if (is(kResultOKColor) || is(kResultNGColor))
        return QColor::isValidColor(text.trimmed());
    // A list is read by the same rule that judges it.
    QStringList broken;
    if (is(kRemoteCameras))
        ParseRemoteCameras(text, &broken);
    else if (is(kCameraBindRender))
        ParseCameraBindRender(text, &broken);
    else if (is(kDataExportInfo))
        ParseDataExportInfo(text, &broken);
    if (!broken.isEmpty())
        return false;
    // Addresses typed, folders, camera keys, the FTP user name and password: any text.
    return true;
}

void QLocalCfg::WriteSystemSettings(QSettings& settings) const
{
    settings.setValue(QLatin1String(kAutoStart), m_bAutoStart);
    settings.setValue(QLatin1String(kResultOKColor), m_strResultOKColor);
    settings.setValue(QLatin1String(kResultNGColor), m_strResultNGColor);
    settings.setValue(QLatin1String(kResultFontSize), m_nResultFontSize);
    settings.setValue(QLatin1String(kResultTransparency), m_nResultTransparency);
}

QList<QPair<QString, QVariant>> QLocalCfg::Values() const
{
    const auto entry = [](const char* key, const QVariant& value) { return qMakePair(QLatin1String(key) + QString(), value); };
    return {entry(kAddCameraIP, m_strAddCameraIP),
            entry(kStayTopCameras, FormatStayTopCameras(m_lstStayTopCameras)),
            entry(kRemoteCameras, FormatStayTopCameras(m_lstRemoteCameras)),
            entry(kSaveImgPath, m_strSaveImgPath),
            entry(kConnectDelayTime, m_nConnectDelayTime),
            entry(kRunMonitor, m_bRunMonitor),
            entry(kReconnect, m_bReconnect),
            entry(kMaxWindow, m_bMaxWindow),
            entry(kCameraBindRender, FormatCameraBindRender(m_mapCameraBindRender)),
            entry(kFrameCount, YdUtilInteface::GetWindowDivision()),
            entry(kAutoStart, m_bAutoStart),
            entry(kResultOKColor, m_strResultOKColor),
            entry(kResultNGColor, m_strResultNGColor),
            entry(kResultFontSize, m_nResultFontSize),
            entry(kResultTransparency, m_nResultTransparency),
            entry(kCameraStartMode, m_nCameraStartMode),
            entry(kDataExportInfo, FormatDataExportInfo(m_mapDataExport)),
            entry(kFtpPort, m_nFtpPort),
            entry(kFtpUserName, m_strFtpUserName),
            entry(kFtpPassword, m_strFtpPassword),
            entry(kFtpOutputFolder, m_strFtpOutputFolder),
            entry(kFtpEnable, m_bFtpEnable)};
}

void QLocalCfg::WriteAll(QSettings& settings) const
{
    for (const auto& value : Values())
        settings.setValue(value.first, value.second);
}

bool QLocalCfg::TakeWriteFailure(QString* reason)
{
    const bool failed = m_bWriteFailed;
    if (reason != nullptr)
        *reason = m_writeFailure;
    m_bWriteFailed = false;
    m_writeFailure.clear();
    return failed;
}

bool QLocalCfg::WriteFailed(const QString& reason)
{
    m_bWriteFailed = true;
    m_writeFailure = reason;
    emit SigWriteFailed();
    return false;
}

bool QLocalCfg::WriteFile(const std::function<void(QSettings&)>& fill)
{
    const QString path = CfgFilePath();
    if (!m_bFileWritable) {
        // The start said that changes are not kept; only who asks for the result (a page the user
        // confirmed) learns it again, with the reason the file could not be read.
        YD_CORE_LOG(4, "QLocalCfg::WriteFile", "%s is left as it is: %s.", qUtf8Printable(path), qUtf8Printable(m_readFailure));
        m_bWriteFailed = true;
        m_writeFailure = m_readFailure;
        return false;
    }
    const QString folder = QFileInfo(path).absolutePath();
    // Made (the owner's only) through trusted folders; the reason names what was refused.
    QString folderReason;
    const int folderFd = SysPort::OwnFile::OpenFolder(folder, true, &folderReason);
    if (folderFd < 0) {
        YD_CORE_LOG(5, "QLocalCfg::WriteFile", "Cannot create %s: %s", qUtf8Printable(folder), qUtf8Printable(folderReason));
        return WriteFailed(folderReason);
    }
    ::close(folderFd);

    // The keys are set on a private copy, so that keys this program does not write survive and
    // the real file is replaced in one rename.
    // Read without waiting: what became a named pipe since the load is refused, not waited on.
    QByteArray current;
    QString unread;
    if (!SysPort::OwnFile::Read(path, &current, &unread)) {
        YD_CORE_LOG(5, "QLocalCfg::WriteFile", "Cannot read %s", qUtf8Printable(path));
        return WriteFailed(unread);
    }
    current = CleanIniText(current);

    QByteArray next;
    {
        QTemporaryFile scratch(ScratchTemplate());
        if (!scratch.open() || scratch.write(current) != current.size() || !scratch.flush()) {
            YD_CORE_LOG(5, "QLocalCfg::WriteFile", "Cannot prepare the settings in %s: %s", qUtf8Printable(folder),
                        qUtf8Printable(scratch.errorString()));
            return WriteFailed(scratch.errorString());
        }
        scratch.close();
        {
            QSettings settings(scratch.fileName(), QSettings::IniFormat);
            fill(settings);
            // Whatever a save writes, the file holds every key afterwards: a key missing from a
            // file was lost, never left out by a save of a few.
            for (const auto& value : Values()) {
                if (!settings.contains(value.first))
                    settings.setValue(value.first, value.second);
            }
            // Only this program's keys, in their groups: what a damaged file put elsewhere (keys
            // whose group header was lost) stays in its kept copy, not in the settings.
            for (const QString& key : settings.allKeys()) {
                if (!IsKnownKey(key))
                    settings.remove(key);
            }
            settings.sync();
            if (settings.status() == QSettings::AccessError) {
                YD_CORE_LOG(5, "QLocalCfg::WriteFile", "Preparing the settings failed (status %d).", int(settings.status()));
                return WriteFailed(QString());
            }
        }
        QFile prepared(scratch.fileName());
        if (!prepared.open(QIODevice::ReadOnly)) {
            YD_CORE_LOG(5, "QLocalCfg::WriteFile", "Cannot read the prepared settings.");
            return WriteFailed(prepared.errorString());
        }
        next = prepared.readAll();
    }
    // The framing lines: the first says the file has the last, which only a whole write reaches.
    next = QByteArray(kFirstLine) + '\n' + CleanIniText(next);
    if (!next.endsWith('\n'))
        next += '\n';
    next += QByteArray(kLastLine) + '\n';

    QString error;
    QString reason;
    if (!LocalFileWriter::Write(path, next, &error, &reason)) {
        YD_CORE_LOG(5, "QLocalCfg::WriteFile", "%s", qUtf8Printable(error));
        return WriteFailed(reason);
    }
    m_bWriteFailed = false;
    m_writeFailure.clear();
    return true;
}

bool QLocalCfg::SaveCfg()
{
    return WriteFile([this](QSettings& settings) { WriteAll(settings); });
}

bool QLocalCfg::SaveSystemSettings()
{
    return WriteFile([this](QSettings& settings) { WriteSystemSettings(settings); });
}

void QLocalCfg::AddRemoteCamera(const QString& ip)
{
    if (!ip.isEmpty() && !m_lstRemoteCameras.contains(ip))
        m_lstRemoteCameras.append(ip);
}

bool QLocalCfg::SaveAddCamera()
{
    return WriteFile([this](QSettings& settings) {
        settings.setValue(QLatin1String(kAddCameraIP), m_strAddCameraIP);
        settings.setValue(QLatin1String(kRemoteCameras), FormatStayTopCameras(m_lstRemoteCameras));
    });
}

void QLocalCfg::SetStayTopCamera(const QString& deviceKey, bool stayTop)
{
    if (stayTop) {
        if (!m_lstStayTopCameras.contains(deviceKey, Qt::CaseSensitive))
            m_lstStayTopCameras.append(deviceKey);
    } else {
        m_lstStayTopCameras.removeOne(deviceKey);
    }
}

QString QLocalCfg::GetSaveImgPath() const
{
    return m_strSaveImgPath.isEmpty() ? ZRNInterface::userDataPath() : m_strSaveImgPath;
}

QStringList QLocalCfg::ParseStayTopCameras(const QString& text)
{
    QStringList keys;
    for (const QString& key : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.append(UnescapeField(key, kStayTopEscaped));
    return keys;
}

QString QLocalCfg::FormatStayTopCameras(const QStringList& keys)
{
    QString text;
    for (const QString& key : keys)
        text += EscapeField(key, kStayTopEscaped) + QLatin1Char(';');
    return text;
}

QStringList QLocalCfg::ParseRemoteCameras(const QString& text, QStringList* broken)
{
    QStringList addresses;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString address = UnescapeField(part, kStayTopEscaped);
        if (IsIPv4(address))
            addresses.append(address);
        else if (broken != nullptr)
            broken->append(part);
    }
    return addresses;
}

QLocalCfg::CellBindMap QLocalCfg::ParseCameraBindRender(const QString& text, QStringList* broken)
{
    CellBindMap bindings;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(QLatin1Char(','), Qt::SkipEmptyParts);
        int row = 0;
        int column = 0;
        if (fields.size() != 3 || !IntIn(fields.at(0), 0, kMaxGridIndex, &row) || !IntIn(fields.at(1), 0, kMaxGridIndex, &column)) {
            if (broken != nullptr)
                broken->append(part);
            continue;
        }
        bindings.insert(qMakePair(row, column), UnescapeField(fields.at(2), kCellEscaped));
    }
    return bindings;
}

QString QLocalCfg::FormatCameraBindRender(const CellBindMap& bindings)
{
    QString text;
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it)
        text += QStringLiteral("%1,%2,%3;").arg(it.key().first).arg(it.key().second).arg(EscapeField(it.value(), kCellEscaped));
    return text;
}

QLocalCfg::DataExportMap QLocalCfg::ParseDataExportInfo(const QString& text, QStringList* broken, QStringList* readOff)
{
    DataExportMap entries;
    for (const QString& part : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(QLatin1Char('*'), Qt::SkipEmptyParts);
        DATA_EXPORT_INFO info;
        if (fields.size() != 3) {
            if (broken != nullptr)
                broken->append(part);
            continue;
        }
        // The folder is the user's choice and stays; only the state is lost, and off is the safe
        // reading of it.
        if (!IntIn(fields.at(1), 0, kMaxExportState, &info.nState)) {
            info.nState = 0;
            if (readOff != nullptr)
                readOff->append(part);
        }
        info.strFolder = UnescapeField(fields.at(2), kExportEscaped);
        entries.insert(UnescapeField(fields.at(0), kExportEscaped), info);
    }
    return entries;
}

QString QLocalCfg::FormatDataExportInfo(const DataExportMap& entries)
{
    const QString defaultFolder = DefaultExportFolder();
    QString text;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.value().nState == 0 && it.value().strFolder == defaultFolder)
            continue;
        text += EscapeField(it.key(), kExportEscaped) + QLatin1Char('*') + QString::number(it.value().nState) + QLatin1Char('*')
                + EscapeField(it.value().strFolder, kExportEscaped) + QLatin1Char('|');
    }
    return text;
}
