#pragma once

#include "SchemeNameDialog.h"

// Asks for the target name of a copy; proposes the source name followed by "_Copy". Deletes
// itself when closed.
class SchemeCopyWidget : public SchemeNameDialog
{
    Q_OBJECT

public:
    explicit SchemeCopyWidget(QWidget* parent = nullptr);

    void SetSourceSchemeName(const QString& name);
    QString GetSourceSchemeName() const { return m_source; }

signals:
    void SigCopyScheme(QString strSchemeName, QString strDstSchemeName);

protected:
    QString Title() const override;
    Messages CheckMessages() const override;
    void Accepted(const QString& name) override;

private:
    QString m_source;
};
