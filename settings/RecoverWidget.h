#pragma once

#include <atomic>
#include <memory>

#include "TVNCustomMainWindow.h"

class QVBoxLayout;
class TVNCustomLabel;
class TVNPasswordLineEdit;
class YdAsyncOperateThread;
class YdProgressWidget;

// Restores the current camera to its factory settings once its password is confirmed. The
// outcome is the camera's: a password check that got no answer is not a wrong password, and a
// reset whose end the camera did not tell (it restarts at the end of one) is said as not known and
// ends the login as a reset does. A camera gone while the window is up is said once; the window
// closes.
class RecoverWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit RecoverWidget(QWidget* parent = nullptr);
    // A factory reset the camera holds goes on without the window.
    ~RecoverWidget() override;

    TVNPasswordLineEdit* PasswordEdit() const { return m_password; }
    YdAsyncOperateThread* Worker() const { return m_worker; }
    YdProgressWidget* Progress() const { return m_progress; }

signals:
    void sigLogout();

public slots:
    void cOnOKClicked() override;
    void OnSigAsyncProgress(qlonglong nProgress);
    void OnSigEndAsyncOperate(int nThreadType, QString strInfo, bool bResult);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    TVNCustomLabel* m_caption = nullptr;
    TVNPasswordLineEdit* m_password = nullptr;
    QVBoxLayout* m_box = nullptr;
    TVNCustomLabel* m_warning = nullptr;
    YdProgressWidget* m_progress = nullptr;
    YdAsyncOperateThread* m_worker = nullptr;
    // Set by the worker when the camera refused the password of the reset started last.
    std::shared_ptr<std::atomic<bool>> m_wrongPassword;
    // Set by the worker once it asked the camera for the reset started last.
    std::shared_ptr<std::atomic<bool>> m_resetAsked;
};
