#pragma once

#include "TVNCustomComboBox.h"

class TVNCustomLineEditWithIcon;

// Combo box whose face is a read-only line edit with a left icon and a right arrow button (the
// login panel's role selector).
class TVNCustomComboBoxWithIcon : public TVNCustomComboBox
{
    Q_OBJECT
public:
    TVNCustomComboBoxWithIcon(QWidget* parent = nullptr, int style = 0, bool editable = false);

    void SetLeftIcon(const QString& path);
    void SetRightBtnIcons(const QString& closed, const QString& open);
    void ShowRightBtn();
    void SetLineEditStyleSheet(const QString& sheet);
    void SetComboFont(const QFont& font);
    void SetComboFixedSize(int width, int height);
    void SetListStyleSelector(const QString& selector);

    TVNCustomLineEditWithIcon* LineEdit() const { return m_lineEdit; }
    QString ClosedIcon() const { return m_closedIcon; }
    QString OpenIcon() const { return m_openIcon; }
    QWidget* PopupContainer() const { return m_popupContainer; }

signals:
    void SigSelectItemChanged(QString strText);

public slots:
    void OnLineEditUserRolRightBtn();
    void OnListViewItemClicked(QString strText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Draws the field without text or arrow: the line edit and its button show those.
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_closedIcon;
    QString m_openIcon;
    TVNCustomLineEditWithIcon* m_lineEdit = nullptr;
    QWidget* m_popupContainer = nullptr;
};
