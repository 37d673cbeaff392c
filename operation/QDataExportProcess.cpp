#include "QDataExportProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "IYdDeviceControl.h"
#include "LocalFileWriter.h"
#include "OwnFile.h"
#include "Paths.h"
#include "YdControlManager.h"
#include "YdGatedDeviceControl.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdResultTypes.h"
#include "ZRNInterface.h"

namespace {
const char kStateFunction[] = "QDataExportProcess::SetExportState";
const char kTimeoutFunction[] = "QDataExportProcess::onTimeout";

std::atomic<qint64> s_fileSizeLimit{-1};
QDataExportProcess::FailureHook s_failureHook = nullptr;

// Where the last whole line of a file ends, just behind its last "\n", when that lies within the
// length of a line from the end; -1 otherwise (no part line of ours to cut).
qint64 WholeLinesEnd(const QString& path)
{
    // Through its trusted folders and without waiting: a named pipe in its place is refused.
    const int fd = SysPort::OwnFile::Open(path, O_RDONLY, nullptr);
    if (fd < 0)
        return -1;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return -1;
    }
    // A line holds at most the header's 36 module groups: far below this.
    constexpr qint64 kMaxLine = 64 * 1024;
    const qint64 from = qMax<qint64>(0, file.size() - kMaxLine);
    if (!file.seek(from))
        return -1;
    const QByteArray tail = file.read(file.size() - from);
    const int newline = tail.lastIndexOf('\n');
    return newline >= 0 ? from + newline + 1 : -1;
}

// The line is built as bytes into one buffer: the export writes one per sample and must stay
// cheap next to the write itself.
class LineWriter
{
public:
    // Fills `bytes` from the start, keeping its allocation from line to line.
    LineWriter(QByteArray* bytes, int capacity) : m_bytes(*bytes)
    {
        if (m_bytes.size() < capacity)
            m_bytes.resize(capacity);
    }

    template <int N>
    void Text(const char (&text)[N]) { Put(text, N - 1); }
    void Put(const char* text, int size)
    {
        Reserve(size);
        std::memcpy(m_bytes.data() + m_size, text, size_t(size));
        m_size += size;
    }
    void Char(char c)
    {
        Reserve(1);
        m_bytes.data()[m_size++] = c;
    }
    template <typename T>
    void Number(T value)
    {
        Reserve(24);
        char* out = m_bytes.data() + m_size;
        m_size += int(std::to_chars(out, out + 24, value).ptr - out);
    }
    void Float(float value, std::chars_format format, int precision)
    {
        // Whole limits below a million print in the general format as the integer itself.
        const double d = double(value);
        if (format == std::chars_format::general && std::floor(d) == d && std::fabs(d) < 1e6
            && !(d == 0 && std::signbit(d))) {
            Number(qint64(d));
            return;
        }
        char buf[64];
        const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, double(value), format, precision);
        Put(buf, int(r.ptr - buf));
    }
    // A name as a CSV cell in the local 8-bit code page; plain ASCII names, the common case,
    // skip the codec.
    void Name(const QString& text)
    {
        const int size = text.size();
        Reserve(size);
        char* out = m_bytes.data() + m_size;
        const ushort* in = text.utf16();
        for (int i = 0; i < size; ++i) {
            const ushort u = in[i];
            if (u >= 0x80 || u == ',' || u == '"' || u == '\r' || u == '\n') {
                const QByteArray cell = QDataExportProcess::CsvField(text).toLocal8Bit();
                Put(cell.constData(), cell.size());
                return;
            }
            out[i] = char(u);
        }
        m_size += size;
    }
    void Finish() { m_bytes.resize(m_size); }

private:
    void Reserve(int more)
    {
        if (m_size + more > m_bytes.size())
            m_bytes.resize(qMax(m_bytes.size() * 2, m_size + more));
    }

    QByteArray& m_bytes;
    int m_size = 0;
};

template <typename T>
void AppendRange(LineWriter* line, T low, T high)
{
    line->Text(",Range:");
    line->Number(low);
    line->Char('-');
    line->Number(high);
}

// The module's OK condition and result columns.
void AppendJudgement(const MODULE_RESULT& module, LineWriter* line)
{
    if (module.nSingleStatus == 2) {
        line->Text(",Not Run,Not Run");
        return;
    }
    const MODULE_STATISTICS& stats = module.stStatistics;
    const bool hasResult = module.nSingleStatus != 0;
    const char* okNg = hasResult ? (module.nModuleResult != 0 ? ",OK" : ",NG") : ",--";
    switch (stats.nStatisticsType) {
    case 0:
        line->Text(",/");
        line->Put(okNg, 3);
        break;
    case 1:
        if (stats.stExist.nNotExistOK != 0)
            line->Text(",Not Exist");
        else
            line->Text(",Exist");
        line->Put(okNg, 3);
        break;
    case 2: {
        // Limits and value are printed unsigned, as the file has always had them.
        const STATISTICS_NUMBER& n = stats.stNumber;
        AppendRange(line, quint64(n.nLimitLow), quint64(n.nLimitHigh));
        line->Char(',');
        if (hasResult)
            line->Number(quint64(n.nNumber));
        else
            line->Text("--");
        break;
    }
    case 3: {
        const STATISTICS_SIMILARITY& s = stats.stSimilarity;
        AppendRange(line, quint32(s.nLimitLow), quint32(s.nLimitHigh));
        line->Char(',');
        if (!hasResult) {
            line->Text("--");
            break;
        }
        if (s.strValueType == QLatin1String("FLOAT"))
            line->Float(s.fValue, std::chars_format::fixed, 2);
        else
            line->Number(quint32(s.nValue));
        line->Char('%');
        break;
    }
    case 4: {
        const STATISTICS_RANGE& r = stats.stMeasure;
        line->Text(",Range:");
        line->Float(r.fLimitLow, std::chars_format::general, 6);
        line->Char('-');
        line->Float(r.fLimitHigh, std::chars_format::general, 6);
        line->Char(',');
        if (hasResult)
            line->Float(r.fValue, std::chars_format::fixed, 2);
        else
            line->Text("--");
        break;
    }
    default:
        line->Text(",/,/");
        break;
    }
}
} // namespace

QDataExportProcess::QDataExportProcess(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent)
    , m_key(key)
    , m_folder(folder)
{
    // The camera's folder the export makes in the folder the user chose is the user's own:
    // another user's link or folder in its place is refused, wherever the chosen folder is.
    SysPort::OwnFile::AddChosen(folder);
    if (!Init()) {
        if (m_file)
            m_file->close();
        if (m_timer)
            m_timer->stop();
        throw std::bad_alloc();
    }
    YdListenManager::Instance()->AddListener(this, 1);
}

void QDataExportProcess::SetFolder(const QString& folder)
{
    SysPort::OwnFile::AddChosen(folder);
    m_folder = folder;
}

QDataExportProcess::~QDataExportProcess()
{
    YdListenManager::Instance()->RemoveListener(this);
    if (m_file && m_file->isOpen()) {
        m_file->flush();
        m_file->close();
    }
    if (m_timer)
        m_timer->stop();
}

bool QDataExportProcess::Init()
{
    m_file = new (std::nothrow) QFile(this);
    m_timer = new (std::nothrow) QTimer(this);
    if (!m_file || !m_timer)
        return false;
    return bool(connect(m_timer, &QTimer::timeout, this, &QDataExportProcess::OnTick));
}

QVector<QDataExportProcess*>& QDataExportProcess::Processes()
{
    static QVector<QDataExportProcess*> processes;
    return processes;
}

QDataExportProcess* QDataExportProcess::Find(const QString& key)
{
    for (QDataExportProcess* process : qAsConst(Processes()))
        if (process->GetKey() == key)
            return process;
    return nullptr;
}

QString QDataExportProcess::DefaultFolder()
{
    return QDir(ZRNInterface::userDataPath()).filePath(QStringLiteral("RunResult"));
}

QString QDataExportProcess::CurrentFileName() const
{
    return m_file && m_file->isOpen() ? m_fileName : QString();
}

bool QDataExportProcess::IsTimerActive() const
{
    return m_timer && m_timer->isActive();
}

void QDataExportProcess::SetFileSizeLimitForTest(qint64 bytes)
{
    s_fileSizeLimit = bytes;
}

void QDataExportProcess::SetExportState(int state)
{
    if (!m_file)
        return;
    m_exportState = state;
    m_lostResults = 0;
    m_failing = false;
    if (m_file->isOpen()) {
        m_file->flush();
        m_file->close();
    }
    if (state == 2)
        OpenNextFile();
}

void QDataExportProcess::OpenNextFile()
{
    if (m_file->isOpen()) {
        m_file->flush();
        m_file->close();
    }
    m_reopen = false;
    const QDir subfolder(QDir(m_folder).filePath(m_key));
    if (!subfolder.exists())
        SysPort::Paths::MakePrivateDir(subfolder.path());
    // The first file not yet full is continued; with all five full "0.csv" starts again.
    QString name = subfolder.filePath(QStringLiteral("0.csv"));
    bool append = false;
    for (int n = 0; n < FileCount && !append; ++n) {
        const QFileInfo info(subfolder.filePath(QStringLiteral("%1.csv").arg(n)));
        if (!info.exists() || info.size() < FullSize) {
            name = info.filePath();
            append = true;
        }
    }
    m_file->setFileName(name);
    m_fileName = name;
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered
        | (append ? QIODevice::Append : QIODevice::Truncate);
    // Opened through its trusted folders, never waiting: what is no regular file there (a named
    // pipe would hold the window at every login) is refused and said, and left as it is.
    QString error;
    const int fd = SysPort::OwnFile::Open(name, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), &error);
    if (fd >= 0 && !m_file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        error = m_file->errorString();
        ::close(fd);
    }
    if (!m_file->isOpen()) {
        // Once per failure spell: the next result tries again every 500 ms.
        if (!m_failing)
            YD_CORE_LOG(5, kStateFunction, "open file %s (%s) failed: %s", name.toUtf8().constData(),
                        append ? "Append" : "Truncate", error.toUtf8().constData());
        // Tried again with the next result (a refusal costs no wait).
        m_reopen = true;
        ReportError(error);
        return;
    }
    if (append) {
        // A write cut short by a crash or a full disk left a part line: the next line would
        // be glued to it.
        const qint64 size = m_file->size();
        const qint64 whole = size > 0 ? WholeLinesEnd(name) : -1;
        if (whole >= 0 && whole < size) {
            YD_CORE_LOG(4, kStateFunction, "%s ends in a part line of %lld bytes; it is cut off.",
                        name.toUtf8().constData(), size - whole);
            m_file->resize(whole);
        }
    }
    m_lastError.clear();
    m_fileSize = append ? m_file->size() : 0;
    if (m_fileSize == 0)
        WriteBytes(HeaderLine());
}

// Writes and flushes; a short write or failed flush (disk full) is logged, reported, and makes
// the next line reopen the file.
bool QDataExportProcess::WriteBytes(const QByteArray& bytes, bool result)
{
    qint64 size = bytes.size();
    const qint64 limit = s_fileSizeLimit;
    const bool limited = limit >= 0 && m_fileSize + size > limit;
    if (limited)
        size = qMax<qint64>(0, limit - m_fileSize);
    const bool written = !limited && LocalFileWriter::WriteAll(m_file, bytes.constData(), size) && m_file->flush();
    if (written) {
        m_fileSize += bytes.size();
        return true;
    }
    if (limited)
        m_file->write(bytes.constData(), size);
    const QString error = limited ? QStringLiteral("File too large") : m_file->errorString();
    if (!m_failing)
        YD_CORE_LOG(5, kTimeoutFunction, "write file %s failed: %s", m_fileName.toUtf8().constData(),
                    error.toUtf8().constData());
    CutPartLine();
    m_reopen = true;
    // Counted before the report, so that whoever shows it has the count.
    if (result)
        ++m_lostResults;
    ReportError(error);
    return false;
}

void QDataExportProcess::CutPartLine()
{
    // Back to the last whole line; when even that fails, reopening cuts it (OpenNextFile).
    if (m_file->isOpen() && m_file->size() != m_fileSize && !m_file->resize(m_fileSize))
        YD_CORE_LOG(5, kTimeoutFunction, "cutting file %s back to %lld bytes failed: %s",
                    m_fileName.toUtf8().constData(), m_fileSize, m_file->errorString().toUtf8().constData());
}

void QDataExportProcess::ReportError(const QString& error)
{
    m_lastError = error.isEmpty() ? tr("Unknown error") : error;
    const bool first = !m_failing;
    m_failing = true;
    emit SigExportError(m_lastError);
    // After this write has returned: the hook may open a message box, whose event loop runs
    // the next sample.
    if (first && s_failureHook != nullptr) {
        const QString key = m_key;
        const QString text = m_lastError;
        QTimer::singleShot(0, this, [key, text] {
            if (s_failureHook != nullptr)
                s_failureHook(key, text);
        });
    }
}

void QDataExportProcess::SetFailureHook(FailureHook hook)
{
    s_failureHook = hook;
}

// The camera of this key among the logged-in ones: the run page's current camera, or one that
// runs in the monitor, where no camera is current.
IYdDeviceControl* QDataExportProcess::Device() const
{
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* current = manager->GetDevice(-1);
    if (current != nullptr && current->GetDeviceKey() == m_key)
        return current;
    for (int index : manager->GetDeviceIndexList()) {
        IYdDeviceControl* device = manager->GetDevice(index);
        if (device != nullptr && device != current && device->GetDeviceKey() == m_key)
            return device;
    }
    return nullptr;
}

void QDataExportProcess::onTimeout()
{
    if (m_exportState != 2)
        return;
    IYdDeviceControl* device = Device();
    if (!device) {
        m_timer->stop();
        return;
    }
    SOLUTION_RESULT result;
    if (device->GetLastSolutionResult(&result))
        WriteResult(result);
}

void QDataExportProcess::OnTick()
{
    // A run whose stop message never came (the camera logged out, or was stopped elsewhere)
    // ends the sampling instead of repeating its last result.
    IYdDeviceControl* device = Device();
    if (device == nullptr || !device->IsRunning()) {
        // A tick the camera could not take yet (busy with an earlier call) says nothing of its run.
        if (device != nullptr && YdGatedDeviceControl::Unanswered(device))
            return;
        m_timer->stop();
        return;
    }
    onTimeout();
}

bool QDataExportProcess::WriteResult(const SOLUTION_RESULT& result)
{
    if (m_exportState != 2 || result.strSchemeName.isEmpty())
        return false;
    if (m_reopen)
        OpenNextFile();
    BuildLine(result, &m_line);
    if (!m_file->isOpen()) {
        // The failed open was reported before this result was counted: once more with the count.
        ++m_lostResults;
        ReportError(m_lastError);
        return false;
    }
    if (!WriteBytes(m_line, true))
        return false;
    m_lastError.clear();
    if (m_failing) {
        m_failing = false;
        YD_CORE_LOG(3, kTimeoutFunction, "writing %s works again; %d results were lost.",
                    m_fileName.toUtf8().constData(), m_lostResults);
        emit SigExportResumed(m_lostResults);
    }
    // Counted rather than asked of the file system: asking costs more than the write itself.
    if (m_fileSize > FullSize - 1)
        OpenNextFile();
    return true;
}

void QDataExportProcess::notify(int messageId, void* param)
{
    if (messageId != YD_MSG_CAMERA_RUN_CONTINUOUS && messageId != YD_MSG_CAMERA_RUN_STOPPED
        && messageId != YD_MSG_CAMERA_RUN_ONCE)
        return;
    if (!param || QString::fromUtf8(static_cast<const char*>(param)) != m_key)
        return;
    switch (messageId) {
    case YD_MSG_CAMERA_RUN_CONTINUOUS:
        onTimeout();
        m_timer->start(IntervalMs);
        break;
    case YD_MSG_CAMERA_RUN_STOPPED:
        m_timer->stop();
        onTimeout();
        break;
    default:
        onTimeout();
        break;
    }
}

QString QDataExportProcess::CsvField(const QString& text)
{
    bool special = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        special = special || u == ',' || u == '"' || u == '\r' || u == '\n';
    }
    if (!special)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray QDataExportProcess::HeaderLine()
{
    QString line = QStringLiteral("Project Name,Total,OK,NG");
    for (int i = 0; i < HeaderGroups; ++i)
        line += QStringLiteral(",Module ID,Module Name,OK Condition,Result");
    line += QLatin1Char('\n');
    return line.toLocal8Bit();
}

QByteArray QDataExportProcess::DataLine(const SOLUTION_RESULT& result)
{
    QByteArray bytes;
    BuildLine(result, &bytes);
    return bytes;
}

void QDataExportProcess::BuildLine(const SOLUTION_RESULT& result, QByteArray* bytes)
{
    LineWriter line(bytes, 128 + 96 * result.vecModuleResults.size());
    line.Name(result.strSchemeName);
    line.Char(',');
    line.Number(result.nTotalNum);
    line.Char(',');
    line.Number(result.nTotalNum - result.nNGNum);
    line.Char(',');
    line.Number(result.nNGNum);
    for (const MODULE_RESULT& module : result.vecModuleResults) {
        line.Char(',');
        line.Number(module.nModuleID);
        line.Char(',');
        line.Name(module.strModuleName);
        AppendJudgement(module, &line);
    }
    line.Char('\n');
    line.Finish();
}
