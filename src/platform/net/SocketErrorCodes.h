// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractSocket>

// The socket error codes the mail clients report in their Error and
// ServerError events. The codes below 110 are the ones the callers map to
// texts of their own (ErrorCodeHandler::GetSocketErrorMsg, the delivery log);
// 110 and above are this layer's own, shown by the callers as a bare code.
// Either way the clients also say why in words (the certificate's fault, the
// time limit that ran out, no STARTTLS where TLS is required), which the
// callers show after the code's own text.
//
// Code 102 means "the open session has ended", whoever ended it. A failure
// before the session opened is never reported as 102: the delivery takes 102
// for "this set is done, go on with the next", which would skip every set of
// a run against a server that cannot be reached.
namespace SocketErrorCode {

constexpr int ConnectionRefused = 22;
constexpr int DriverInitializationFailed = 100;
constexpr int LostConnection = 102;
constexpr int NameResolutionFailed = 103;
constexpr int AddressInUse = 105;
constexpr int InvalidState = 106;
constexpr int PortOutOfRange = 107;
constexpr int OutOfMemory = 108;

// The server did not answer (or take our data) within the time limit.
// Not 104: the status texts of code 104 are empty, and a time-out must say
// something.
constexpr int TimedOut = 110;
// The TLS handshake failed (no common protocol, or a certificate or host
// name that does not verify), or TLS is required and the server that greeted
// in plain text does not offer or refused the upgrade.
constexpr int SecureChannelFailed = 111;
// The server closed the connection or refused the session before it opened.
constexpr int SessionRefused = 112;
// The server sent something that is not a reply of the protocol.
constexpr int ProtocolViolation = 113;
// Any other failure of the network or the socket.
constexpr int NetworkFailure = 114;

// The code for a socket failure before the session opened. After it opened,
// every loss of the connection is LostConnection.
int fromSocketError(QAbstractSocket::SocketError error);

} // namespace SocketErrorCode
