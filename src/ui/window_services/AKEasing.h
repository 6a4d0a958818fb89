// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// Penner's easing curves, moving a value from b to b + c over the duration d:
// t is the time elapsed, in the same unit as d. "In" curves start slowly,
// "Out" curves end slowly, "InOut" curves are In for the first half and Out
// for the second. The elastic curves also take an amplitude a and a period p,
// the back curves an overshoot s (-1 for the usual 1.70158). A duration of 0
// gives the end value b + c at once instead of dividing by zero.
namespace AKEasing {

double linearTween(double t, double b, double c, double d);
double easeInQuad(double t, double b, double c, double d);
double easeOutQuad(double t, double b, double c, double d);
double easeInOutQuad(double t, double b, double c, double d);
double easeInCubic(double t, double b, double c, double d);
double easeOutCubic(double t, double b, double c, double d);
double easeInOutCubic(double t, double b, double c, double d);
double easeInQuart(double t, double b, double c, double d);
double easeOutQuart(double t, double b, double c, double d);
double easeInOutQuart(double t, double b, double c, double d);
double easeInQuint(double t, double b, double c, double d);
double easeOutQuint(double t, double b, double c, double d);
double easeInOutQuint(double t, double b, double c, double d);
double easeInSine(double t, double b, double c, double d);
double easeOutSine(double t, double b, double c, double d);
double easeInOutSine(double t, double b, double c, double d);
double easeInExpo(double t, double b, double c, double d);
double easeOutExpo(double t, double b, double c, double d);
double easeInOutExpo(double t, double b, double c, double d);
// Past the duration the circular In and Out curves have no value (NaN).
double easeInCirc(double t, double b, double c, double d);
double easeOutCirc(double t, double b, double c, double d);
double easeInOutCirc(double t, double b, double c, double d);
// The period is 0.3 d (In, Out) or 0.45 d (InOut) when p is the curve's
// "none" value: -1 for easeInElastic, 0 for the other two. An amplitude
// below |c| (or 0) gives the amplitude c.
double easeInElastic(double t, double b, double c, double d, double a, double p);
double easeOutElastic(double t, double b, double c, double d, double a, double p);
double easeInOutElastic(double t, double b, double c, double d, double a, double p);
double easeInBack(double t, double b, double c, double d, double s);
double easeOutBack(double t, double b, double c, double d, double s);
double easeInOutBack(double t, double b, double c, double d, double s);
double easeInBounce(double t, double b, double c, double d);
double easeOutBounce(double t, double b, double c, double d);
double easeInOutBounce(double t, double b, double c, double d);

// The curve with the method number, in the order above (0 linear, 1 InQuad,
// ... 30 InOutBounce), elastic and back curves with their default shape.
// Any other number gives 0, not b.
double getEaseValue(qint32 method, double t, double b, double c, double d);

} // namespace AKEasing
