#pragma once

#include <QStringList>

#include "TVNCustomMainWindow.h"

class TVNCustomLabel;
class TVNCustomLineEdit;

// Common frame of the scheme name dialogs: one "Project Name" row with the filtered line edit,
// OK and Cancel, and the OK check. The subclasses give the title, the messages and the order of
// the "Untitled" and conflict checks.
class SchemeNameDialog : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    // Scheme names travel in 59-byte buffers: at most 58 UTF-8 bytes.
    static constexpr int kMaxNameBytes = 58;

    explicit SchemeNameDialog(QWidget* parent = nullptr);

    bool Init();
    void UnInit() {}
    // Initial name, also put into the line edit (before or after Init).
    void SetSchemeName(const QString& name) { SetNameText(name); }
    void SetSchemeNameList(const QStringList& names) { m_refusedNames = names; }
    QStringList GetSchemeNameList() const { return m_refusedNames; }
    // The line edit's text as it stands.
    QString GetSchemeName() const;
    TVNCustomLineEdit* GetNameEdit() const { return m_edit; }

    void cOnOKClicked() override;

protected:
    struct Messages
    {
        QString empty;
        QString tooLong;       // %1 = the byte limit
        QString untitled;
        QString conflict;
        bool conflictFirst = false;
    };
    virtual QString Title() const = 0;
    virtual Messages CheckMessages() const = 0;
    // Runs after the name passed every check, before the dialog closes.
    virtual void Accepted(const QString& name) { Q_UNUSED(name); }

    void SetNameText(const QString& text);
    void changeEvent(QEvent* event) override;

private:
    // The message of the first failing check; empty when the name passes.
    QString CheckName(const QString& name) const;
    void RetranslateUi();

    TVNCustomLabel* m_label = nullptr;
    TVNCustomLineEdit* m_edit = nullptr;
    QStringList m_refusedNames;
    QString m_text;   // kept for an edit made later by Init
};
