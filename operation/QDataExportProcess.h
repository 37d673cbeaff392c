#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include "IYdListen.h"

class IYdDeviceControl;
class QFile;
class QTimer;
struct SOLUTION_RESULT;

// Appends a camera's run results to CSV files while a scheme runs on it, in the main window or in
// the monitor: one process per camera key, files "0.csv" to "4.csv" in <folder>/<key>/, each left
// once it passes 5 MiB; with all five full "0.csv" is emptied and written again. Follows the run
// messages of its own key; samples that camera's latest result every 500 ms while it runs
// continuously. GUI thread only.
class QDataExportProcess : public QObject, public IYdListen
{
    Q_OBJECT

public:
    enum { FileCount = 5, FullSize = 0x500000, IntervalMs = 500, HeaderGroups = 36 };

    // Throws std::bad_alloc when the file or timer cannot be set up.
    QDataExportProcess(const QString& key, const QString& folder, QObject* parent = nullptr);
    ~QDataExportProcess() override;

    bool Init();
    // 2 switches the export on (opens the file to append to), anything else off.
    void SetExportState(int state);

    QString GetKey() const { return m_key; }
    int GetExportState() const { return m_exportState; }
    QString GetFolder() const { return m_folder; }
    // A folder picked while the client runs is held to the rule the constructor sets for the
    // saved one (another user's link or folder for the camera's folder is refused).
    void SetFolder(const QString& folder);
    // Name of the open CSV file; empty while none is open.
    QString CurrentFileName() const;
    bool IsTimerActive() const;
    // Text of the latest failed open or write; cleared by the next good line.
    QString LastError() const { return m_lastError; }
    // Results that could not be written since the export was last switched on.
    int LostResults() const { return m_lostResults; }
    // Test hook emulating a file-size limit (a full disk): a write passing `bytes` writes up to it
    // and fails. Negative: no limit.
    static void SetFileSizeLimitForTest(qint64 bytes);

    // Called (on the GUI thread, after the failing write returned) once per failure spell: the
    // first failed open or write after the export was switched on or after a good line.
    typedef void (*FailureHook)(const QString& key, const QString& error);
    static void SetFailureHook(FailureHook hook);

    // Appends the line of one result (export on, scheme name set), switching files when full.
    bool WriteResult(const SOLUTION_RESULT& result);

    void notify(int messageId, void* param) override;

    // Every process of this run of the program, in creation order (never destroyed).
    static QVector<QDataExportProcess*>& Processes();
    static QDataExportProcess* Find(const QString& key);
    // The user-data folder's RunResult.
    static QString DefaultFolder();

    // The file's header line and one data line, in the local 8-bit code page, "\n"-ended.
    static QByteArray HeaderLine();
    static QByteArray DataLine(const SOLUTION_RESULT& result);
    // The same into `bytes`, whose allocation is reused.
    static void BuildLine(const SOLUTION_RESULT& result, QByteArray* bytes);
    // A field as a CSV cell: quoted (quotes doubled) only when it holds , " CR or LF.
    static QString CsvField(const QString& text);

signals:
    // A line or header could not be written (disk full, file gone); the text says why.
    void SigExportError(const QString& error);
    // A line was written again after failures; `lost` results are missing from the file.
    void SigExportResumed(int lost);

public slots:
    // Writes the latest result of this key's camera (the run messages call it).
    void onTimeout();

private slots:
    void OnTick();

private:
    IYdDeviceControl* Device() const;
    void OpenNextFile();
    // result: the bytes are a result's line, counted as lost when they cannot be written.
    bool WriteBytes(const QByteArray& bytes, bool result = false);
    // Cuts a part line a failed write left at the end of the file.
    void CutPartLine();
    void ReportError(const QString& error);

    QString m_key;
    int m_exportState = 0;
    QString m_folder;
    QFile* m_file = nullptr;
    // The name m_file was opened by (a file opened from its descriptor has none of its own).
    QString m_fileName;
    QTimer* m_timer = nullptr;
    QByteArray m_line;          // the line being written, kept for its allocation
    qint64 m_fileSize = 0;      // of the open file: its size at opening plus the whole lines written
    int m_lostResults = 0;
    bool m_failing = false;     // an open or write failed and no line was written since
    bool m_reopen = false;      // the last write failed: reopen before the next line
    QString m_lastError;
};
