#pragma once

#include <QList>

#include "IYdListen.h"

// Records the message-bus messages broadcast while it lives.
class MessageRecorder : public IYdListen
{
public:
    MessageRecorder();
    ~MessageRecorder() override;

    void notify(int messageId, void* param) override;
    QList<int> Messages() const { return m_messages; }
    bool Has(int messageId) const { return m_messages.contains(messageId); }

private:
    QList<int> m_messages;
};
