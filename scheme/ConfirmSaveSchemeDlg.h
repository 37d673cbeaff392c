#pragma once

#include <QStringList>

#include "IYdListen.h"
#include "TVNCustomMainWindow.h"

class TVNCustomLabel;

// Asked before the current scheme is left while it may hold unsaved changes: leave without
// saving (result 1), save first, or cancel (result 0). Saving is the receiver's job: the dialog
// hides, emits SigSaveScheme and waits for the bus to report the save (accept) or a switch
// (reject).
class ConfirmSaveSchemeDlg : public TVNCustomMainWindow, public IYdListen
{
    Q_OBJECT

public:
    enum ConfirmSaveMode
    {
        CONFIRM_SAVE_SWITCH = 0,
        CONFIRM_SAVE_EXIT = 1,
        CONFIRM_SAVE_COPY = 2,
        CONFIRM_SAVE_EXPORT = 3,
    };

    ConfirmSaveSchemeDlg(int mode, QWidget* parent = nullptr);
    ~ConfirmSaveSchemeDlg() override;

    // The value SigSaveScheme carries: whether the scheme list is refreshed after the save.
    void SetUpdateSchemeList(bool update) { m_updateSchemeList = update; }

    // Button texts (Cancel, leave, save and leave) and prompt of a mode; unknown modes act as switch.
    static QStringList GetButtonTexts(int mode);
    static QString GetPromptText(int mode);

    QString PromptText() const;

    void notify(int messageId, void* param) override;

signals:
    void SigSaveScheme(bool bUpdateShemeList);

public slots:
    void OnBtnClicked(int nIndex);

private:
    TVNCustomLabel* m_prompt = nullptr;
    bool m_updateSchemeList = true;
};
