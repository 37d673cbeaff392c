#pragma once

#include "TVNCustomProgressWindow.h"

class TVNCustomLabel;
class YdAsyncOperateProgressBar;

// Operations whose progress the dialog shows; the numbers are the asynchronous-operation types.
enum YdProgressType {
    YD_PROGRESS_SWITCH_SCHEME = 1,
    YD_PROGRESS_SAVE_SCHEME = 2,
    YD_PROGRESS_SAVE_SCHEME_AS = 3,
    YD_PROGRESS_CREATE_SCHEME = 4,
    YD_PROGRESS_IMPORT_SCHEME = 5,
    YD_PROGRESS_SET_TIME = 6,
    YD_PROGRESS_COPY_SCHEME = 7,
    YD_PROGRESS_RENAME_SCHEME = 8,
    YD_PROGRESS_RECOVER_DEVICE = 9,
    YD_PROGRESS_EXPORT_CAMERA_LOG = 10,
    YD_PROGRESS_EXPORT_QUICK_SETTING = 11,
    YD_PROGRESS_IMPORT_QUICK_SETTING = 12,
    YD_PROGRESS_SAVE_SCHEME_ALT = 13
};

// Progress dialog of an asynchronous camera operation. Callers keep one instance, call SetType
// before every run, exec it as the work starts, feed SetValue from the worker's progress and
// close it at the work's end (not before: it holds the user as the kit's loading window does).
class YdProgressWidget : public TVNCustomProgressWindow
{
    Q_OBJECT
public:
    explicit YdProgressWidget(QWidget* parent = nullptr);

    void SetType(int type);
    void SetValue(qint64 percent);

    // Translated title of a progress type; empty for types without one.
    static QString TitleOfType(int type);

    YdAsyncOperateProgressBar* ProgressBar() const { return m_bar; }
    TVNCustomLabel* TitleLabel() const { return m_lblTitle; }
    TVNCustomLabel* PercentLabel() const { return m_lblPercent; }

private:
    YdAsyncOperateProgressBar* m_bar = nullptr;
    TVNCustomLabel* m_lblTitle = nullptr;
    TVNCustomLabel* m_lblPercent = nullptr;
};
