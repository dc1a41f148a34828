// The library's one failure policy: every stop (out of memory, division by zero, a contract
// violation a routine checks) goes through fail(). It hands the line to the host's handler when
// one is installed (zpoly_set_error_handler); by default, or when the handler returns, it prints
// the line on standard output and ends the process with exit status 1.
#pragma once

namespace zp {

[[noreturn]] void fail(const char* line);

// The stop lines, named once.
inline constexpr const char* kOutOfMemory = "out of memory";
inline constexpr const char* kDivisionByZero = "division by zero";
inline constexpr const char* kQuotientOverflow = "quotient overflow";
inline constexpr const char* kBadModulus = "p must satisfy 2 <= p < 2^63";
inline constexpr const char* kInputsZero = "inputs must be non-zero";
inline constexpr const char* kBadDivisor2 = "divisor below 2^64";
inline constexpr const char* kZeroPolynomial = "f is zero";
inline constexpr const char* kNoSplit = "no split: f is not a product of distinct x - a, or the generator is not seeded";
inline constexpr const char* kBadBlockDegree = "block degree out of range";
inline constexpr const char* kBadExtension = "M must have degree n >= 1";
inline constexpr const char* kBadBounds = "bounds must be non-negative";
inline constexpr const char* kFactorAboveBound = "factor degree above dL";
inline constexpr const char* kNegativeCount = "count must be non-negative";
inline constexpr const char* kRepeatedAbscissa = "abscissas must be distinct";
inline constexpr const char* kBadComposeBlock = "m must be at least 1";
inline constexpr const char* kBadFactorDegree = "d must be at least 1";
// Truncated products and power series: the precision and the window, and the constant terms the
// series need.
inline constexpr const char* kBadPrecision = "n must be non-negative";
inline constexpr const char* kBadWindow = "lo must be non-negative";
inline constexpr const char* kPrecisionAboveP = "n must not exceed p";
inline constexpr const char* kEvenPrime = "p must be odd";
inline constexpr const char* kConstantNotInvertible = "f[0] must be non-zero";
inline constexpr const char* kConstantNotSquare = "f[0] must be a non-zero square";
inline constexpr const char* kConstantNotOne = "f[0] must be 1";
inline constexpr const char* kConstantNotZero = "f[0] must be 0";
// A pointer the other arguments make necessary (a cofactor's workspace or degree, the counter of
// an even interpolation, a workspace the degree needs) given as null: the line names it.
inline constexpr const char* kNullW = "W must be non-null";
inline constexpr const char* kNullT = "T must be non-null";
inline constexpr const char* kNullM = "M must be non-null";
inline constexpr const char* kNullDS = "dS must be non-null";
inline constexpr const char* kNullDT = "dT must be non-null";
inline constexpr const char* kNullCounter = "counter must be non-null";

}  // namespace zp
