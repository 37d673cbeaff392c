#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QRegularExpressionValidator;
class TVNCustomLabel;
class YdLabelEdit;
class YdLineEditWithButton;

// Children and state of YdLabelEdit.
class YdLabelEditPrivate : public QObject
{
    Q_OBJECT
public:
    explicit YdLabelEditPrivate(YdLabelEdit* owner);

    // Shows the text on the label (elided to the owner's width) and stores it.
    void SetLabelText(const QString& text);
    // Shows the stored text again, elided to the owner's current width.
    void ShowElided();

protected:
    // Return ends the edit as OK does, whatever the field holds; the field losing the keyboard
    // ends it too (unconfirmed), also while the field holds no acceptable name.
    bool eventFilter(QObject* watched, QEvent* event) override;

public:

    YdLabelEdit* m_owner = nullptr;
    TVNCustomLabel* m_label = nullptr;
    YdLineEditWithButton* m_editor = nullptr;
    QRegularExpressionValidator* m_validator = nullptr;
    bool m_editing = false;
    bool m_confirmed = false; // the last edit ended with OK or Return, not by leaving the field
    QString m_text;
};
