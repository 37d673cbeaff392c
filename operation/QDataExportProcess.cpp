#include "QDataExportProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>
#include <new>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "YdListenManager.h"
#include "YdResultTypes.h"
#include "ZRNInterface.h"

namespace {
const char kStateFunction[] = "QDataExportProcess::SetExportState";
const char kTimeoutFunction[] = "QDataExportProcess::onTimeout";

// The module's OK condition and result columns.
void AppendJudgement(const MODULE_RESULT& module, QStringList* fields)
{
    if (module.nSingleStatus == 2) {
        *fields << QStringLiteral("Not Run") << QStringLiteral("Not Run");
        return;
    }
    const MODULE_STATISTICS& stats = module.stStatistics;
    const bool hasResult = module.nSingleStatus != 0;
    const QString okNg = module.nModuleResult != 0 ? QStringLiteral("OK") : QStringLiteral("NG");
    const QString none = QStringLiteral("--");
    switch (stats.nStatisticsType) {
    case 0:
        *fields << QStringLiteral("/") << (hasResult ? okNg : none);
        break;
    case 1:
        *fields << (stats.stExist.nNotExistOK != 0 ? QStringLiteral("Not Exist") : QStringLiteral("Exist"))
                << (hasResult ? okNg : none);
        break;
    case 2: {
        // Limits and value are printed unsigned, as the file has always had them.
        const STATISTICS_NUMBER& n = stats.stNumber;
        *fields << QStringLiteral("Range:%1-%2").arg(quint64(n.nLimitLow)).arg(quint64(n.nLimitHigh))
                << (hasResult ? QString::number(n.nNumber) : none);
        break;
    }
    case 3: {
        const STATISTICS_SIMILARITY& s = stats.stSimilarity;
        const QString value = s.strValueType == QLatin1String("FLOAT") ? QString::number(double(s.fValue), 'f', 2)
                                                                         : QString::number(quint32(s.nValue));
        *fields << QStringLiteral("Range:%1-%2").arg(quint32(s.nLimitLow)).arg(quint32(s.nLimitHigh))
                << (hasResult ? value + QLatin1Char('%') : none);
        break;
    }
    case 4: {
        const STATISTICS_RANGE& r = stats.stMeasure;
        *fields << QStringLiteral("Range:%1-%2").arg(QString::number(double(r.fLimitLow), 'g', 6),
                                                     QString::number(double(r.fLimitHigh), 'g', 6))
                << (hasResult ? QString::number(double(r.fValue), 'f', 2) : none);
        break;
    }
    default:
        *fields << QStringLiteral("/") << QStringLiteral("/");
        break;
    }
}
} // namespace

QDataExportProcess::QDataExportProcess(const QString& key, const QString& folder, QObject* parent)
    : QObject(parent)
    , m_key(key)
    , m_folder(folder)
{
    if (!Init()) {
        if (m_file)
            m_file->close();
        if (m_timer)
            m_timer->stop();
        throw std::bad_alloc();
    }
    YdListenManager::Instance()->AddListener(this, 1);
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
    return bool(connect(m_timer, &QTimer::timeout, this, &QDataExportProcess::onTimeout));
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
    return m_file && m_file->isOpen() ? m_file->fileName() : QString();
}

bool QDataExportProcess::IsTimerActive() const
{
    return m_timer && m_timer->isActive();
}

void QDataExportProcess::SetExportState(int state)
{
    if (!m_file)
        return;
    m_exportState = state;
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
        QDir().mkpath(subfolder.path());
    for (int n = 0; n < FileCount; ++n) {
        const QString name = subfolder.filePath(QStringLiteral("%1.csv").arg(n));
        const QFileInfo info(name);
        if (info.exists() && info.size() >= FullSize)
            continue;
        m_file->setFileName(name);
        if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append)) {
            const QString error = m_file->errorString();
            YD_CORE_LOG(5, kStateFunction, "open file Append failed: %s", error.toUtf8().constData());
            ReportError(error);
            return;
        }
        if (m_file->size() == 0)
            WriteBytes(HeaderLine());
        return;
    }
    m_file->setFileName(subfolder.filePath(QStringLiteral("0.csv")));
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString error = m_file->errorString();
        YD_CORE_LOG(5, kStateFunction, "open file Truncate failed: %s", error.toUtf8().constData());
        ReportError(error);
        return;
    }
    WriteBytes(HeaderLine());
}

// Writes and flushes; a short write or failed flush (disk full) is logged, reported, and makes
// the next line reopen the file.
bool QDataExportProcess::WriteBytes(const QByteArray& bytes)
{
    const bool written = m_file->write(bytes) == bytes.size() && m_file->flush();
    if (written)
        return true;
    const QString error = m_file->errorString();
    YD_CORE_LOG(5, kTimeoutFunction, "write file %s failed: %s", m_file->fileName().toUtf8().constData(),
                error.toUtf8().constData());
    m_reopen = true;
    ReportError(error);
    return false;
}

void QDataExportProcess::ReportError(const QString& error)
{
    m_lastError = error.isEmpty() ? tr("Unknown error") : error;
    emit SigExportError(m_lastError);
}

void QDataExportProcess::onTimeout()
{
    if (m_exportState != 2)
        return;
    if (m_reopen)
        OpenNextFile();
    if (!m_file->isOpen())
        return;
    IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(-1);
    if (!device)
        return;
    // Another camera became current while ours ran: its results are not ours to write.
    if (device->GetDeviceKey() != m_key) {
        m_timer->stop();
        return;
    }
    SOLUTION_RESULT result;
    if (!device->GetLastSolutionResult(&result) || result.strSchemeName.isEmpty())
        return;
    if (!WriteBytes(DataLine(result)))
        return;
    m_lastError.clear();
    if (m_file->size() > FullSize - 1)
        OpenNextFile();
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
    static const QString kSpecial = QStringLiteral(",\"\r\n");
    bool special = false;
    for (const QChar c : text)
        special = special || kSpecial.contains(c);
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
    QStringList fields;
    fields.reserve(4 + 4 * result.vecModuleResults.size());
    fields << CsvField(result.strSchemeName) << QString::number(result.nTotalNum)
           << QString::number(result.nTotalNum - result.nNGNum) << QString::number(result.nNGNum);
    for (const MODULE_RESULT& module : result.vecModuleResults) {
        fields << QString::number(module.nModuleID) << CsvField(module.strModuleName);
        AppendJudgement(module, &fields);
    }
    return (fields.join(QLatin1Char(',')) + QLatin1Char('\n')).toLocal8Bit();
}
