#pragma once
#include <QString>
#include <QThread>

// Worker for long camera operations. Stand-in: starting it ends at once without an operation.
class YdAsyncOperateThread : public QThread
{
    Q_OBJECT

public:
    YdAsyncOperateThread(int cameraIndex, QObject* parent = nullptr);
    ~YdAsyncOperateThread() override;
    void SetThreadType(int type);

signals:
    void SigAsyncProgress(qint64 nProgress);
    void SigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult);

protected:
    void run() override;

private:
    int m_cameraIndex;
    int m_type = 0;
};
