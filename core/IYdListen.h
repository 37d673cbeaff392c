#pragma once

#include "YdMessageDefine.h"

// A listener of the message bus. The parameter belongs to the sender and is valid only during
// the call; its type depends on the message id (YdMessageDefine.h).
class IYdListen
{
public:
    virtual ~IYdListen() = default;
    virtual void notify(int messageId, void* param) = 0;
};
