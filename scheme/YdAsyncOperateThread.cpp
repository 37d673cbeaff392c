#include "YdAsyncOperateThread.h"

YdAsyncOperateThread::YdAsyncOperateThread(int cameraIndex, QObject* parent)
    : QThread(parent)
    , m_cameraIndex(cameraIndex)
{
}

YdAsyncOperateThread::~YdAsyncOperateThread()
{
    wait();
}

void YdAsyncOperateThread::SetThreadType(int type)
{
    m_type = type;
}

void YdAsyncOperateThread::run() {}
