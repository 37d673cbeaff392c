/*
 * Adds itself to the listen manager on construction and removes itself on destruction; it appends
 * each notified message ID in order of arrival.
 */
#include "MessageRecorder.h"

#include "YdListenManager.h"

MessageRecorder::MessageRecorder()
{
    YdListenManager::Instance()->AddListener(this, 1);
}

MessageRecorder::~MessageRecorder()
{
    YdListenManager::Instance()->RemoveListener(this);
}

void MessageRecorder::notify(int messageId, void*)
{
    m_messages.append(messageId);
}
