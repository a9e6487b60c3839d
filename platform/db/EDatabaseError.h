#pragma once

#include "platform/PlatformCoreGlobal.h"

#include <QString>
#include <stdexcept>

// Errors of the data-set layer. Their messages keep the phrases the program's exception handler looks
// for ("Key violation", "Master record missing", "Master has detail records").
class PLATFORM_CORE_EXPORT EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// An error reported by the database engine underneath (SQLite), with its result code.
class PLATFORM_CORE_EXPORT EDBEngineError : public EDatabaseError
{
public:
    EDBEngineError(const QString &message, int errorCode)
        : EDatabaseError(message)
        , m_errorCode(errorCode)
    {
    }
    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};
