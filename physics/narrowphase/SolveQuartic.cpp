// Ferrari's method: the quartic is shifted to lose its cubic term, one real root of the
// resolvent cubic splits it into two quadratics, and the roots of those are polished by
// Newton steps on the original quartic. The work is done in double precision, which keeps
// the cancellations of the method harmless and every product of float-range coefficients
// finite; the roots are rounded to single precision at the end.
#include "narrowphase/SolveQuartic.h"

#include <algorithm>
#include <cmath>

namespace ZO {

namespace {

// Newton steps after the closed form: each one roughly doubles the correct digits, and the
// closed form is already close.
constexpr int kPolishSteps = 2;
// A discriminant this small against the squared size of its terms is rounding noise around
// a double root, which is kept rather than lost.
constexpr double kDoubleRootTolerance = 1e-12;

// The largest real root of m³ + a·m² + b·m + c.
double LargestCubicRoot(double a, double b, double c) {
  const double shift = a / 3.0;
  const double p = b - a * shift;
  const double q = 2.0 * shift * shift * shift - shift * b + c;
  const double halfQ = q * 0.5;
  const double thirdP = p / 3.0;
  const double discriminant = halfQ * halfQ + thirdP * thirdP * thirdP;
  double root;
  if (discriminant > 0.0) {
    const double s = std::sqrt(discriminant);
    root = std::cbrt(-halfQ + s) + std::cbrt(-halfQ - s);
  } else if (thirdP < 0.0) {
    // three real roots; the cosine of the smallest angle gives the largest
    const double radius = std::sqrt(-thirdP);
    const double cosine = std::clamp(-halfQ / (radius * radius * radius), -1.0, 1.0);
    root = 2.0 * radius * std::cos(std::acos(cosine) / 3.0);
  } else {
    root = 0.0;  // p = q = 0: a triple root at the shift
  }
  double m = root - shift;
  for (int step = 0; step < kPolishSteps; ++step) {
    const double value = ((m + a) * m + b) * m + c;
    const double slope = (3.0 * m + 2.0 * a) * m + b;
    if (slope == 0.0) break;
    m -= value / slope;
  }
  return m;
}

// Appends the real roots of y² + p·y + q.
void AddQuadraticRoots(double p, double q, double roots[4], int& count) {
  double discriminant = p * p * 0.25 - q;
  if (discriminant < 0.0) {
    if (discriminant < -kDoubleRootTolerance * std::max(p * p, std::fabs(q))) return;
    discriminant = 0.0;
  }
  const double s = std::sqrt(discriminant);
  roots[count++] = -p * 0.5 + s;
  roots[count++] = -p * 0.5 - s;
}

}  // namespace

int SolveQuartic(float aIn, float bIn, float cIn, float dIn, float rootsOut[4]) {
  const double a = aIn, b = bIn, c = cIn, d = dIn;
  // x = y − a/4 gives y⁴ + p·y² + q·y + r.
  const double shift = a * 0.25;
  const double shift2 = shift * shift;
  const double p = b - 6.0 * shift2;
  const double q = c - 2.0 * b * shift + 8.0 * shift2 * shift;
  const double r = d - c * shift + b * shift2 - 3.0 * shift2 * shift2;

  double roots[4];
  int count = 0;
  const double scale = std::max({std::fabs(p), std::sqrt(std::fabs(r)), 1e-30});
  if (std::fabs(q) <= 1e-14 * scale * scale * scale) {
    // biquadratic: z = y², z² + p·z + r
    double z[4];
    int zCount = 0;
    AddQuadraticRoots(p, r, z, zCount);
    for (int i = 0; i < zCount; ++i) {
      if (z[i] < 0.0) continue;
      const double y = std::sqrt(z[i]);
      roots[count++] = y;
      roots[count++] = -y;
    }
  } else {
    // (y² + p/2 + m)² = 2m·(y − q/(4m))² for the positive root m of the resolvent.
    const double m = LargestCubicRoot(p, p * p * 0.25 - r, -q * q * 0.125);
    if (m > 0.0) {
      const double s = std::sqrt(2.0 * m);
      const double offset = q / (2.0 * s);
      AddQuadraticRoots(-s, p * 0.5 + m + offset, roots, count);
      AddQuadraticRoots(s, p * 0.5 + m - offset, roots, count);
    }
  }

  for (int i = 0; i < count; ++i) {
    double x = roots[i] - shift;
    for (int step = 0; step < kPolishSteps; ++step) {
      const double value = (((x + a) * x + b) * x + c) * x + d;
      const double slope = ((4.0 * x + 3.0 * a) * x + 2.0 * b) * x + c;
      if (slope == 0.0) break;
      x -= value / slope;
    }
    rootsOut[i] = static_cast<float>(x);
  }
  return count;
}

}  // namespace ZO
