#pragma once

#include "TVNCustomMainWindow.h"

class TVNCustomLabel;
class TVNCustomLineEdit;

// The OK and NG output texts of a status row of the format output.
class OutputValueEditDlg : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    // Longest output text the camera keeps, in UTF-8 bytes.
    static constexpr int kMaxValueBytes = 31;

    OutputValueEditDlg(const QString& okValue, const QString& ngValue, QWidget* parent = nullptr);

    void GetValues(QString* okValue, QString* ngValue) const;
    TVNCustomLineEdit* OkEdit() const { return m_okEdit; }
    TVNCustomLineEdit* NgEdit() const { return m_ngEdit; }

public slots:
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitUi();
    void RetranslateUi();

    QString m_okValue;
    QString m_ngValue;
    TVNCustomLabel* m_okLabel = nullptr;
    TVNCustomLabel* m_ngLabel = nullptr;
    TVNCustomLineEdit* m_okEdit = nullptr;
    TVNCustomLineEdit* m_ngEdit = nullptr;
};
