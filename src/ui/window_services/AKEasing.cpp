// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_services/AKEasing.h"

#include <cmath>

namespace {

// Angles for the sine, circle and elastic curves, in radians.
constexpr double halfPi = 1.5707963267948966;
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
// Overshoot the back curves use when given -1.
constexpr double defaultOvershoot = 1.70158;

// amplitude scales the wave, phase shifts it in the same time units as d, and period is the wave's
// length in those units.
struct ElasticShape
{
    double amplitude;
    double phase;
    double period;
};

// p equal to the curve's "none" value takes the curve's usual period.
ElasticShape elasticShape(double c, double a, double p, double none, double usualPeriod)
{
    if (p == none)
        p = usualPeriod;
    // An amplitude below |c| or zero is replaced by c, with the phase a quarter period; e.g. p =
    // 0.3 gives phase 0.075.
    if (a < std::fabs(c) || a == 0)
        return {c, p / 4, p};
    // Otherwise the phase solves sin = c / a: with c = 1, a = 2, p = 0.3 it is 0.3 / 2π × π/6 =
    // 0.025.
    return {a, p / twoPi * std::asin(c / a), p};
}

} // namespace

namespace AKEasing {

// Every curve divides by d; a zero duration means the end is reached.
#define AK_ZERO_DURATION_GUARD \
    if (d == 0)                \
        return b + c;

// Each curve returns b at t = 0 and b + c at t = d, within rounding; linear with t = 0.5, b = 10,
// c = 20, d = 2 gives 15.
double linearTween(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    return c * t / d + b;
}

double easeInQuad(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double x = t / d;
    return c * x * x + b;
}

double easeOutQuad(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double x = t / d;
    return -c * x * (x - 2) + b;
}

// Splits at the midpoint, u running 0..2: with b = 0, c = 100, d = 1, t = 0.25 gives 12.5 and t =
// 0.75 gives 87.5.
double easeInOutQuad(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double u = t / (d / 2);
    if (u < 1)
        return c / 2 * u * u + b;
    return -c / 2 * ((u - 1) * (u - 3) - 1) + b;
}

double easeInCubic(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double x = t / d;
    return c * x * x * x + b;
}

double easeOutCubic(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double v = t / d - 1;
    // v runs from -1 to 0, so the cube starts the change fast and ends it slowly.
    return c * (v * v * v + 1) + b;
}

double easeInOutCubic(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double u = t / (d / 2);
    if (u < 1)
        return c / 2 * u * u * u + b;
    // w runs -1..0 over the second half, mirroring the first half's curve about the midpoint.
    const double w = u - 2;
    return c / 2 * (w * w * w + 2) + b;
}

double easeInQuart(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double x = t / d;
    return c * x * x * x * x + b;
}

double easeOutQuart(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double v = t / d - 1;
    return -c * (v * v * v * v - 1) + b;
}

double easeInOutQuart(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double u = t / (d / 2);
    if (u < 1)
        return c / 2 * u * u * u * u + b;
    const double w = u - 2;
    return -c / 2 * (w * w * w * w - 2) + b;
}

double easeInQuint(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double x = t / d;
    return c * x * x * x * x * x + b;
}

double easeOutQuint(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double v = t / d - 1;
    return c * (v * v * v * v * v + 1) + b;
}

double easeInOutQuint(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double u = t / (d / 2);
    if (u < 1)
        return c / 2 * u * u * u * u * u + b;
    const double w = u - 2;
    return c / 2 * (w * w * w * w * w + 2) + b;
}

// cos goes from 1 to 0 over the duration, so the change starts slowly.
double easeInSine(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    return -c * std::cos(t / d * halfPi) + c + b;
}

double easeOutSine(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    return c * std::sin(t / d * halfPi) + b;
}

double easeInOutSine(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    return -c / 2 * (std::cos(pi * t / d) - 1) + b;
}

double easeInExpo(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    if (t == 0)
        return b;
    return c * std::pow(2, 10 * (t / d - 1)) + b;
}

double easeOutExpo(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    if (t == d)
        return b + c;
    return c * (1 - std::pow(2, -10 * t / d)) + b;
}

double easeInOutExpo(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    if (t == 0)
        return b;
    if (t == d)
        return b + c;
    // Each half covers c/2: the exponent runs -10 to 0 in the first and 0 to -10 in the second.
    const double u = t / (d / 2);
    if (u < 1)
        return c / 2 * std::pow(2, 10 * (u - 1)) + b;
    return c / 2 * (2 - std::pow(2, -10 * (u - 1))) + b;
}

double easeInCirc(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double x = t / d;
    // For t between 0 and d, x stays within 0..1, so the root's argument is never negative.
    return -c * (std::sqrt(1 - x * x) - 1) + b;
}

double easeOutCirc(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double v = t / d - 1;
    return c * std::sqrt(1 - v * v) + b;
}

double easeInOutCirc(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    const double u = t / (d / 2);
    if (u < 1)
        return -c / 2 * (std::sqrt(1 - u * u) - 1) + b;
    const double w = u - 2;
    return c / 2 * (std::sqrt(1 - w * w) + 1) + b;
}

double easeInElastic(double t, double b, double c, double d, double a, double p)
{
    AK_ZERO_DURATION_GUARD
    if (t == 0)
        return b;
    const double x = t / d;
    if (x == 1)
        return b + c;
    // Here -1 is the none value for p (getEaseValue passes -1, -1), so p becomes 0.3·d; for d = 2
    // the wave's period is 0.6.
    const ElasticShape shape = elasticShape(c, a, p, -1, 0.3 * d);
    const double y = x - 1;
    // y runs from -1 up to 0, so 2^(10y) grows the wave from a 1/1024 share of the amplitude to
    // all of it near the end.
    return b - shape.amplitude * std::pow(2, 10 * y) * std::sin((y * d - shape.phase) * twoPi / shape.period);
}

double easeOutElastic(double t, double b, double c, double d, double a, double p)
{
    AK_ZERO_DURATION_GUARD
    if (t == 0)
        return b;
    const double x = t / d;
    if (x == 1)
        return b + c;
    // Here the none value of p is 0, as getEaseValue passes 0, 0.
    const ElasticShape shape = elasticShape(c, a, p, 0, 0.3 * d);
    return shape.amplitude * std::pow(2, -10 * x) * std::sin((x * d - shape.phase) * twoPi / shape.period) + c + b;
}

double easeInOutElastic(double t, double b, double c, double d, double a, double p)
{
    AK_ZERO_DURATION_GUARD
    if (t == 0)
        return b;
    const double u = t / (d / 2);
    // u = 2 is t = d.
    if (u == 2)
        return b + c;
    // The in-out form uses a longer usual period, 0.45·d, and each half scales the wave by 0.5.
    const ElasticShape shape = elasticShape(c, a, p, 0, 0.45 * d);
    const double y = u - 1;
    const double wave = std::sin((y * d - shape.phase) * twoPi / shape.period);
    if (u < 1)
        return b - 0.5 * shape.amplitude * std::pow(2, 10 * y) * wave;
    return 0.5 * shape.amplitude * std::pow(2, -10 * y) * wave + c + b;
}

double easeInBack(double t, double b, double c, double d, double s)
{
    AK_ZERO_DURATION_GUARD
    if (s == -1)
        s = defaultOvershoot;
    const double x = t / d;
    // Goes below b before rising: with the default overshoot, x = 0.5 and c = 100 give about b -
    // 8.77.
    return c * x * x * ((s + 1) * x - s) + b;
}

double easeOutBack(double t, double b, double c, double d, double s)
{
    AK_ZERO_DURATION_GUARD
    if (s == -1)
        s = defaultOvershoot;
    const double v = t / d - 1;
    // Mirror of easeInBack: it passes b + c and settles back onto it at t = d.
    return c * (v * v * ((s + 1) * v + s) + 1) + b;
}

double easeInOutBack(double t, double b, double c, double d, double s)
{
    AK_ZERO_DURATION_GUARD
    if (s == -1)
        s = defaultOvershoot;
    // The in-out form scales the overshoot by 1.525; with the default this is about 2.595.
    const double stretched = 1.525 * s;
    const double u = t / (d / 2);
    if (u < 1)
        return c / 2 * (u * u * ((stretched + 1) * u - stretched)) + b;
    const double w = u - 2;
    return c / 2 * (w * w * ((stretched + 1) * w + stretched) + 2) + b;
}

double easeOutBounce(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    constexpr double k = 7.5625;
    // Four parabolic arcs split at x = 1/2.75, 2/2.75 and 2.5/2.75; the first rises to c, the
    // later ones dip to 0.75c, 0.9375c and 0.984375c, and at x = 1 the last gives 7.5625·(1/22)² +
    // 0.984375 = 1, so b + c.
    const double x = t / d;
    if (x < 1 / 2.75)
        return c * k * x * x + b;
    if (x < 2 / 2.75) {
        const double v = x - 1.5 / 2.75;
        return c * (k * v * v + 0.75) + b;
    }
    if (x < 2.5 / 2.75) {
        const double v = x - 2.25 / 2.75;
        return c * (k * v * v + 0.9375) + b;
    }
    const double v = x - 2.625 / 2.75;
    return c * (k * v * v + 0.984375) + b;
}

double easeInBounce(double t, double b, double c, double d)
{
    // Plays easeOutBounce backwards: t = 0 gives c − c + b = b.
    AK_ZERO_DURATION_GUARD
    return c - easeOutBounce(d - t, 0, c, d) + b;
}

double easeInOutBounce(double t, double b, double c, double d)
{
    AK_ZERO_DURATION_GUARD
    if (t < d / 2)
        return easeInBounce(2 * t, 0, c, d) * 0.5 + b;
    return easeOutBounce(2 * t - d, 0, c, d) * 0.5 + c * 0.5 + b;
}

#undef AK_ZERO_DURATION_GUARD

double getEaseValue(qint32 method, double t, double b, double c, double d)
{
    // method picks the curve by number, 0 to 30, and the elastic and back curves get their default
    // shape values; any other number returns 0, not b.
    switch (method) {
    case 0: return linearTween(t, b, c, d);
    case 1: return easeInQuad(t, b, c, d);
    case 2: return easeOutQuad(t, b, c, d);
    case 3: return easeInOutQuad(t, b, c, d);
    case 4: return easeInCubic(t, b, c, d);
    case 5: return easeOutCubic(t, b, c, d);
    case 6: return easeInOutCubic(t, b, c, d);
    case 7: return easeInQuart(t, b, c, d);
    case 8: return easeOutQuart(t, b, c, d);
    case 9: return easeInOutQuart(t, b, c, d);
    case 10: return easeInQuint(t, b, c, d);
    case 11: return easeOutQuint(t, b, c, d);
    case 12: return easeInOutQuint(t, b, c, d);
    case 13: return easeInSine(t, b, c, d);
    case 14: return easeOutSine(t, b, c, d);
    case 15: return easeInOutSine(t, b, c, d);
    case 16: return easeInExpo(t, b, c, d);
    case 17: return easeOutExpo(t, b, c, d);
    case 18: return easeInOutExpo(t, b, c, d);
    case 19: return easeInCirc(t, b, c, d);
    case 20: return easeOutCirc(t, b, c, d);
    case 21: return easeInOutCirc(t, b, c, d);
    case 22: return easeInElastic(t, b, c, d, -1, -1);
    case 23: return easeOutElastic(t, b, c, d, 0, 0);
    case 24: return easeInOutElastic(t, b, c, d, 0, 0);
    case 25: return easeInBack(t, b, c, d, -1);
    case 26: return easeOutBack(t, b, c, d, -1);
    case 27: return easeInOutBack(t, b, c, d, -1);
    case 28: return easeInBounce(t, b, c, d);
    case 29: return easeOutBounce(t, b, c, d);
    case 30: return easeInOutBounce(t, b, c, d);
    default: return 0;
    }
}

} // namespace AKEasing
