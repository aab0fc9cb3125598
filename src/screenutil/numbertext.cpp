// Number texts: upper case, thousands separators, grouped integers, texts
// that fit a field, and fixed-point reals.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "screenutil/screenutil.h"

namespace su {

namespace {

constexpr size_t kMaxLeadBlanks = 54;

// Puts "," in front of every third character from the right of digits,
// never in front of the first one.
std::string GroupDigits(const std::string& digits) {
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// value / divisor rounded to the nearest integer, halves away from zero.
int64_t DivideRounded(int64_t value, int64_t divisor) {
  int64_t q = value / divisor;
  const int64_t r = value % divisor;
  if (r > 0 && 2 * r >= divisor) ++q;
  if (r < 0 && -2 * r >= divisor) --q;
  return q;
}

// Adds one unit in the last digit of a text of decimal digits and at most
// one "."; a carry out of the first digit adds a new leading "1".
void IncrementDecimal(std::string& text) {
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == '.') continue;
    if (text[i] != '9') {
      ++text[i];
      return;
    }
    text[i] = '0';
  }
  text.insert(text.begin(), '1');
}

// |value| in decimal with `digits` digits after the point, as printf
// rounds them.
std::string Expansion(double value, int digits) {
  std::vector<char> buf(1500);
  std::snprintf(buf.data(), buf.size(), "%.*f", digits, std::fabs(value));
  return std::string(buf.data());
}

// |value| with exactly `decimals` digits after the point, rounded from the
// exact binary value with halves away from zero; the sign is put back only
// when the rounded text is not zero.  The digit that decides is read from
// an expansion a little longer than the text: printf's own rounding of it
// can only have reached that digit through guard digits that all read 0,
// and only then (zero aside) is the whole expansion written out
// (1100 fraction digits hold the exact expansion of every double).
std::string FixedHalfAway(double value, int decimals) {
  if (!std::isfinite(value)) return value != value ? "NaN" : (value < 0 ? "-Inf" : "Inf");
  constexpr int kGuard = 20;
  std::string exact = Expansion(value, decimals + 1 + kGuard);
  const size_t point = exact.find('.');
  if (value != 0 && exact.find_first_not_of('0', point + 2 + decimals) == std::string::npos)
    exact = Expansion(value, 1100);
  std::string text = exact.substr(0, point + (decimals > 0 ? decimals + 1 : 0));
  if (exact[point + 1 + decimals] >= '5') IncrementDecimal(text);
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !zero) ? "-" + text : text;
}

// The value in the 1024-based unit of the power given (1 = K ... 4 = T),
// rounded to the nearest, its letter right after the figure: the one way a
// number too wide for its field is written.
std::string InUnit(int64_t value, int power, bool grouped) {
  const int64_t rounded = DivideRounded(value, int64_t{1} << (10 * power));
  return (grouped ? LongToGroupedText(rounded) : std::to_string(rounded)) + "KMGT"[power - 1];
}

}  // namespace

void UpperCaseText(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void InsertThousandsSeparators(std::string& text) {
  const size_t lead = std::min(text.find_first_not_of(' '), text.size());
  std::string number = text.substr(lead);
  const size_t point = number.find('.');
  const std::string fraction = point == std::string::npos ? "" : number.substr(point);
  std::string whole = number.substr(0, point);
  // A minus sign stays in front of the digits and is no group's member.
  const std::string sign = (!whole.empty() && whole[0] == '-') ? "-" : "";
  whole.erase(0, sign.size());
  text = std::string(std::min(lead, kMaxLeadBlanks), ' ') + sign + GroupDigits(whole) + fraction;
}

std::string IntToGroupedText(int32_t value) { return LongToGroupedText(value); }

std::string LongToGroupedText(int64_t value) {
  std::string text = std::to_string(value);
  InsertThousandsSeparators(text);
  return text;
}

std::string FitNumber(int64_t value, int width, bool grouped) {
  const auto fits = [width](const std::string& t) { return static_cast<int64_t>(t.size()) <= width; };
  std::string text = grouped ? LongToGroupedText(value) : std::to_string(value);
  for (int power = 1; power <= 4 && !fits(text); ++power) text = InUnit(value, power, grouped);
  return text;
}

std::string GroupedInUnit(int64_t value, int power) {
  return InUnit(value, std::clamp(power, 1, 4), true);
}

std::string RealToText(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 255);
  const size_t width = FixedHalfAway(value, 0).size();
  std::string text = FixedHalfAway(value, decimals);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace su
