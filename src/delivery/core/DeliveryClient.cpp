// SPDX-License-Identifier: GPL-3.0-or-later
#include "delivery/core/DeliveryClient.h"

// Defined out of line, so the virtual table has one home.
DeliveryClient::~DeliveryClient() = default;
