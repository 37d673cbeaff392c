#pragma once

#include "TVNCustomLineEdit.h"

class TVNCustomPushButton;

// Password input: hides what is typed, accepts only the characters allowed in camera passwords
// (at most 15), carries an eye button that shows or hides the text, and forgets its text when
// hidden.
class TVNPasswordLineEdit : public TVNCustomLineEdit
{
    Q_OBJECT
public:
    explicit TVNPasswordLineEdit(QWidget* parent = nullptr, int style = 0);
    ~TVNPasswordLineEdit() override;

    TVNCustomPushButton* EyeButton() const { return m_eye; }
    bool IsEyeVisible() const { return m_eyeVisible; }

    void setVisible(bool visible) override;

signals:
    void sigFocusIn();
    void sigFocusOut();

public slots:
    virtual void onbtnClicked();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetHiddenIcons();
    void SetShownIcons();

    TVNCustomPushButton* m_eye = nullptr;
    bool m_eyeVisible = true;
    bool m_ownMargins = false;
};
