// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/ErrorCodeHandler.h"

namespace {

// A bare LF, so a caller that cuts the text at its first line end keeps exactly the title line.
const QString kLineEnd = QStringLiteral("\n");

// Title, an empty line, then the explanation: titled("A", "B") gives "A\n\nB", since the line end
// is added twice.
QString titled(const QString &title, const QString &explanation)
{
    return title + kLineEnd + kLineEnd + explanation;
}

} // namespace

namespace ErrorCodeHandler {

// The texts read exactly as they always have, spelling included.
QString GetSocketErrorMsg(int code)
{
    // Codes 100 to 108 have fixed texts. Any other code falls to the default, which still shows
    // the number, so no code comes back with nothing.
    switch (code) {
    case 100:
        return titled(QStringLiteral("OpenDriverError (Code 100)"),
                      QStringLiteral("There was an error opening and initializing the socket driver. Either Open "
                                     "Transport (on the Macintosh), or WinSock (on Windows) is not installed, or the "
                                     "version is too early."));
    // These three codes give an empty string rather than the unknown-error text, so a caller can
    // tell them apart with isEmpty().
    case 101:
    case 102:
    case 104:
        return QString();
    case 103:
        return titled(QStringLiteral("NameResolutionError (Code 103)"),
                      QStringLiteral("Unable to resolve the address that was specified. A prime example of this "
                                     "would be a mistyped IP address, or a domain name of an unknown or unreachable "
                                     "host. This could be casued by a lack of an Internet connection if trying to "
                                     "connect to a web site."));
    case 105:
        return titled(QStringLiteral("AddressInUseError (Code 105)"),
                      QStringLiteral("Cannot use the socket to connect on the port specified, because that port is "
                                     "already in use by another application."));
    case 106:
        return titled(QStringLiteral("InvalidStateError (Code 106)"),
                      QStringLiteral("The socket is not in the proper state to perform the requested option."));
    case 107:
        return titled(QStringLiteral("InvalidPortError (Code 107)"),
                      QStringLiteral("The port specified for the socket to be used is invalid. This could mean that "
                                     "the port number is less than 0, or greater than 65,535. It could also mean "
                                     "that you do not have enough privileges to bind to that port. This happens "
                                     "under Mac OS X and Linux if you are not running as root and try to bind to a "
                                     "port below 1024. You can only bind to ports less than 1024 if you have root "
                                     "privileges. A normal 'Admin' user does not have root privileges."));
    case 108:
        // The explanation is itself titled, so this text has two paragraphs under the title: the
        // cause, an empty line, then the advice.
        return titled(QStringLiteral("OutOfMemoryError (Code 108)"),
                      titled(QStringLiteral("The application no longer has sufficient memory to use the socket "
                                            "requested."),
                             QStringLiteral("Please quit other applications to free up system memory and then try "
                                            "again.")));
    // For code 42 this gives "Unknown Socket Error", an empty line, then "Code: 42". A negative
    // code keeps its minus sign.
    default:
        return titled(QStringLiteral("Unknown Socket Error"), QStringLiteral("Code: ") + QString::number(code));
    }
}

} // namespace ErrorCodeHandler
