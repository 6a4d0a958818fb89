// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/WebNotices.h"

WebNotices::WebNotices(QObject *parent)
    : QObject(parent)
{
}
