// SPDX-License-Identifier: GPL-3.0-or-later
// The build moment is fixed when the build is configured (QM_BUILD_TIME, in
// seconds since 1970, UTC; SOURCE_DATE_EPOCH makes it reproducible). This
// file alone carries it, so a new moment rebuilds nothing else.
#include "app/App.h"

#include <QDateTime>

std::optional<FWDate> App::BuildDate()
{
#ifdef QM_BUILD_TIME
    return FWDate::fromDateTime(QDateTime::fromSecsSinceEpoch(qint64(QM_BUILD_TIME), Qt::UTC));
#else
    return std::nullopt;
#endif
}
