#pragma once

#include "TVNCustomMainWindow.h"

class QHBoxLayout;
class TVNCustomLabel;
class TVNCustomLineEdit;

// "Add Camera Remotely": one IPv4 address for a camera that discovery does not find. The last
// address typed is remembered in the client settings, also when the dialog is cancelled.
class YdAddRemoteDevWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit YdAddRemoteDevWidget(QWidget* parent = nullptr);
    ~YdAddRemoteDevWidget() override;

    bool Init();
    void DestroyWidgets();
    QString GetIPAddress() const;

    TVNCustomLineEdit* AddressEdit() const { return m_edit; }

public slots:
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateUi();

    TVNCustomLabel* m_label = nullptr;
    TVNCustomLineEdit* m_edit = nullptr;
    QHBoxLayout* m_row = nullptr;
};
