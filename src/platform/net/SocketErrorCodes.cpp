// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/SocketErrorCodes.h"

namespace SocketErrorCode {

// Each Qt socket error maps to one code; several can share one.
int fromSocketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return ConnectionRefused;
    case QAbstractSocket::HostNotFoundError:
        return NameResolutionFailed;
    case QAbstractSocket::AddressInUseError:
        return AddressInUse;
    case QAbstractSocket::UnsupportedSocketOperationError:
    case QAbstractSocket::UnfinishedSocketOperationError:
    case QAbstractSocket::OperationError:
        return InvalidState;
    case QAbstractSocket::SocketResourceError:
        return OutOfMemory;
    case QAbstractSocket::SocketAccessError:
        return DriverInitializationFailed;
    case QAbstractSocket::SocketTimeoutError:
        return TimedOut;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return SecureChannelFailed;
    // Before the session opens, a close by the server is SessionRefused (112), never
    // LostConnection (102), which the delivery would take as the set being done.
    case QAbstractSocket::RemoteHostClosedError:
        return SessionRefused;
    // Anything else, such as QAbstractSocket::NetworkError or the proxy errors, becomes
    // NetworkFailure (114).
    default:
        return NetworkFailure;
    }
}

} // namespace SocketErrorCode
