#pragma once

#include <QtCore/QString>

#include "TVNCustomMainWindow.h"
#include "YdControlTypes.h"

class QPingThread;
class QVBoxLayout;
class TVNCustomLabel;
class TVNCustomLineEdit;
class TVNCustomPushButton;
class TVNCustomRadioButton;

// "Edit IP Address": static address, DHCP or link-local for a camera; proposes values that fit
// the PC's adapter, checks every field as it is typed, and pings a new static address before
// accepting it so that an address another device answers is refused.
class YdForceIPWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    enum Field { FieldIp, FieldMask, FieldGateway };
    enum HintLevel { HintNone = 0, HintWarning = 1, HintError = 2 };

    explicit YdForceIPWidget(QWidget* parent = nullptr);
    ~YdForceIPWidget() override;

    bool Init();
    void DestroyWidgets();
    void SetIpParams(const FORCE_IP_PARAMS& params);
    void GetIpParams(FORCE_IP_PARAMS* params) const;

    // Children, for tests.
    TVNCustomRadioButton* StaticRadio() const { return m_staticRadio; }
    TVNCustomRadioButton* DhcpRadio() const { return m_dhcpRadio; }
    TVNCustomRadioButton* LlaRadio() const { return m_llaRadio; }
    TVNCustomLineEdit* Edit(int field) const;
    TVNCustomPushButton* HintButton(int field) const;
    TVNCustomLabel* NoticeLabel() const { return m_notice; }
    // The line under the fields that says why a field is marked.
    TVNCustomLabel* ReasonLabel() const { return m_reason; }
    bool IsPinging() const;

public slots:
    void OnPingThreadEnd();
    void OnSelectStaticIp();
    void OnSelectDHCP();
    void OnSelectLLA();
    void OnIpAddrChanged(QString text, bool bSelf = true);
    void OnSubnetMaskChanged(QString text, bool bSelf = true);
    void OnGatewayChanged(QString text, bool bSelf = true);
    void cOnOKClicked() override;
    void cOnCancelCliked() override;

private:
    bool CreateWidgets();
    bool InitConnections();
    bool InitLayout();
    void DisconnectAll();
    void UpdateReason();
    void SetHint(int field, int level, const QString& text);
    void SetAddressFieldsEnabled(bool on);
    void UpdateOk();
    quint32 Value(int field) const;
    bool OutsideAdapterSubnet(quint32 ip, quint32 mask) const;
    void StopPing();

    bool m_ipValid = false;
    bool m_maskValid = true;
    bool m_gatewayValid = true;
    TVNCustomLabel* m_notice = nullptr;
    TVNCustomRadioButton* m_staticRadio = nullptr;
    TVNCustomLabel* m_ipLabel = nullptr;
    TVNCustomLineEdit* m_ipEdit = nullptr;
    TVNCustomLabel* m_maskLabel = nullptr;
    TVNCustomLineEdit* m_maskEdit = nullptr;
    TVNCustomLabel* m_gatewayLabel = nullptr;
    TVNCustomLineEdit* m_gatewayEdit = nullptr;
    TVNCustomRadioButton* m_dhcpRadio = nullptr;
    TVNCustomRadioButton* m_llaRadio = nullptr;
    QVBoxLayout* m_layout = nullptr;
    int m_cfgBits = -1;
    quint32 m_ip = 0;
    quint32 m_mask = 0;
    quint32 m_gateway = 0;
    quint32 m_nicIp = 0;
    quint32 m_nicMask = 0;
    TVNCustomPushButton* m_hints[3] = {};
    int m_hintLevels[3] = {};
    QString m_hintTexts[3];
    TVNCustomLabel* m_reason = nullptr;
    QString m_range;   // the adapter's usable /24 range, as the notice shows it
    QPingThread* m_ping = nullptr;
    bool m_pingWanted = false; // false: the end of a ping cut short is ignored
};
