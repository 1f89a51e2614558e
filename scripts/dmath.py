# sin, cos and exp from + - * / alone, so generated sounds come out bit for bit the same on any
# machine with IEEE doubles (libm's last bits differ between platforms).
import math

PI = 3.141592653589793
TAU = 6.283185307179586
_PIO2_HI = 1.5707963267948966
_PIO2_LO = 6.123233995736766e-17
_LN2_HI = 0.6931471805599453
_LN2_LO = 2.3190468138462996e-17


def _sin_poly(r):
    z = r * r
    return r * (1.0 + z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040 + z * (
        1.0 / 362880 + z * (-1.0 / 39916800 + z * (1.0 / 6227020800 + z * (-1.0 / 1307674368000))))))))


def _cos_poly(r):
    z = r * r
    return 1.0 + z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (
        -1.0 / 3628800 + z * (1.0 / 479001600 + z * (-1.0 / 87178291200 + z * (1.0 / 20922789888000))))))))


def _reduce(x):
    k = int(math.floor(x / _PIO2_HI + 0.5))
    return k & 3, (x - k * _PIO2_HI) - k * _PIO2_LO


def sin(x):
    q, r = _reduce(x)
    return (_sin_poly(r), _cos_poly(r), -_sin_poly(r), -_cos_poly(r))[q]


def cos(x):
    q, r = _reduce(x)
    return (_cos_poly(r), -_sin_poly(r), -_cos_poly(r), _sin_poly(r))[q]


def sin_sq(x):
    s = sin(x)
    return s * s


def exp(x):
    if x < -745.0:
        return 0.0
    k = int(math.floor(x / _LN2_HI + 0.5))
    r = (x - k * _LN2_HI) - k * _LN2_LO
    e = 1.0
    for n in range(16, 0, -1):
        e = 1.0 + e * r / n
    return math.ldexp(e, k)


def pow2(x):
    return exp(x * _LN2_HI)
