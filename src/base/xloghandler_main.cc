/*
 * Base log handler: Open and Close only flip isOpen and assert that they alternate, while the
 * output hooks discard their text and no line buffer is offered.
 */
#include "base/xloghandler.h"

xLogHandler::xLogHandler() : isOpen(false)
{
}

xLogHandler::~xLogHandler()
{
}

bool xLogHandler::Open()
{
    x_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

void xLogHandler::Close()
{
    x_assert(this->isOpen);
    this->isOpen = false;
}

void xLogHandler::Print(const char*, va_list)
{
}

void xLogHandler::Message(const char*, va_list)
{
}

void xLogHandler::Error(const char*, va_list)
{
}

xLineBuffer* xLogHandler::GetLineBuffer()
{
    return nullptr;
}
