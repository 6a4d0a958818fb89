// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/LegacyUpdateEngine.h"

// Only hands the parent to QObject; Yield stays false and isBusy() reports false.
LegacyUpdateEngine::LegacyUpdateEngine(QObject *parent)
    : QObject(parent)
{
}
