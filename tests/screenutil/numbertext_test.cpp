// Number texts: grouping, grouped integers, field-fitting numbers and reals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "screenutil/screenutil.h"

namespace {

// Wide enough for a shown value's distance from the true one near 2^63.
__extension__ typedef __int128 Wide;

// Only the letters a to z change. Digits, punctuation, blanks, capitals and bytes above 127 come
// back as they were.
TEST(NumberText, UpperCaseTouchesOnlyLetters) {
  std::string text = "abc xyz-09 ABC \x81\xE9~{";
  su::UpperCaseText(text);
  EXPECT_EQ(text, "ABC XYZ-09 ABC \x81\xE9~{");
}

// Commas go only into the digits before the point, so "12345.678901" keeps its fraction ungrouped,
// and a leading minus stays in front of the first group. Shorter leading blank runs are kept, and
// the text grows by one character per comma. A run of 60 blanks comes back as 54, so both long
// cases give the same 59-character text.
TEST(NumberText, ThousandsSeparators) {
  const struct {
    std::string before, after;
  } cases[] = {
      {"", ""},
      {"0", "0"},
      {"999", "999"},
      {"1000", "1,000"},
      {"123456", "123,456"},
      {"1234567", "1,234,567"},
      {"2147483647", "2,147,483,647"},
      {"   1234", "   1,234"},
      {"  12345", "  12,345"},
      {"1234.5", "1,234.5"},
      {"12.75", "12.75"},
      {"1234567.25", "1,234,567.25"},
      {"12345.678901", "12,345.678901"},
      {"-1234567", "-1,234,567"},
      {std::string(60, ' ') + "1234", std::string(54, ' ') + "1,234"},
      {std::string(54, ' ') + "1234", std::string(54, ' ') + "1,234"},
  };
  for (const auto& c : cases) {
    // The input is quoted so that blank-padded cases can be told apart in a failure message.
    SCOPED_TRACE("\"" + c.before + "\"");
    std::string text = c.before;
    su::InsertThousandsSeparators(text);
    EXPECT_EQ(text, c.after);
  }
}

// The int64 extremes are included because the magnitude of the minimum has no positive int64
// counterpart.
TEST(NumberText, GroupedIntegers) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {12345, "12,345"},
      {32767, "32,767"},
      {-32768, "-32,768"},
      {1000000000, "1,000,000,000"},
      {2147483647, "2,147,483,647"},
      {2147483648LL, "2,147,483,648"},
      {5000000000000LL, "5,000,000,000,000"},
      {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(su::LongToGroupedText(c.value), c.text);
    // The 32-bit form is tried only on values that int32 holds. From 2147483648 upward the cast
    // would change the value.
    if (c.value >= INT32_MIN && c.value <= INT32_MAX) {
      EXPECT_EQ(su::IntToGroupedText(static_cast<int32_t>(c.value)), c.text);
    }
  }
}

// Each case takes the first text no wider than the field. For example, 1000 grouped in width 4
// gives "1,000", which is five characters, so it falls back to "1K". The value 120564*K+100
// grouped in width 7 gives "120,564K", which is eight characters, so it moves to M: 117.7 rounds
// to "118M". int64 max is 2^63 - 1, and 2^63 / 2^40 = 8388608, so the last case is the widest unit
// shown grouped even though it overflows width 2.
TEST(NumberText, FitNumberPicksTheFirstFormThatFits) {
  // Units are powers of 1024, so T is 2^40.
  constexpr int64_t K = 1024, M = K * K, G = M * K, T = G * K;
  const struct {
    int64_t value;
    int width;
    bool grouped;
    const char* text;
  } cases[] = {
      {999, 3, true, "999"},
      {1000, 5, true, "1,000"},
      {1000, 4, false, "1000"},
      {1000, 4, true, "1K"},
      {120564 * K + 100, 10, true, "120,564K"},  // never a blank before the unit
      {1225164 * K, 11, true, "1,225,164K"},
      {1177 * M, 7, true, "1,177M"},
      {120564 * K + 100, 7, false, "120564K"},
      {120564 * K + 100, 7, true, "118M"},  // the separator pushes it to the next unit
      {12345, 3, false, "12K"},
      {1535, 3, false, "1K"},       // 1.499 K
      {1536, 3, false, "2K"},       // 1.5 K rounds up
      {5 * G, 4, false, "5G"},
      {5 * G - 1, 4, false, "5G"},  // never 4 G for nearly 5
      {3 * T, 3, true, "3T"},
      {std::numeric_limits<int64_t>::max(), 2, true, "8,388,608T"},  // wider: nothing fits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.width));
    EXPECT_EQ(su::FitNumber(c.value, c.width, c.grouped), c.text);
  }
}

// Whatever the value, a field of 10 holds the text, and the number shown is
// the value to within half of the unit shown.
TEST(NumberText, FitNumberNeverShowsANumberCutShort) {
  for (int width = 3; width <= 12; ++width) {
    // The values run 1, 10, 73, 514 and so on, through value*7+3. The loop stops below max/7 so
    // the next step cannot overflow.
    for (int64_t value = 1; value > 0 && value < std::numeric_limits<int64_t>::max() / 7;
         value = value * 7 + 3) {
      for (bool grouped : {false, true}) {
        const std::string text = su::FitNumber(value, width, grouped);
        SCOPED_TRACE(std::to_string(value) + " in " + std::to_string(width) + ": " + text);
        // Size is checked only from width 10 up. Narrower fields may be overrun, as the int64 max
        // case shows.
        if (width >= 10) {
          EXPECT_LE(static_cast<int>(text.size()), width);
        }
        // Reads the number back by chaining its digits and skipping commas. A trailing K, M, G or
        // T gives the unit 2^10, 2^20, 2^30 or 2^40.
        int64_t shown = 0, unit = 1;
        for (char ch : text)
          if (ch >= '0' && ch <= '9') shown = shown * 10 + (ch - '0');
        const size_t unitAt = std::string_view("KMGT").find(text.back());
        if (unitAt != std::string_view::npos) unit = int64_t{1} << (10 * (unitAt + 1));
        // The product needs Wide because a shown 8,388,608T is 2^63, one past int64 max.
        const Wide error = static_cast<Wide>(shown) * unit - value;
        // Twice the error is at most one unit, which means the value is within half a unit.
        EXPECT_LE(2 * (error < 0 ? -error : error), unit);
      }
    }
  }
}

TEST(NumberText, GroupedInUnit) {
  // The second argument picks the unit, from 1 for K to 4 for T. For example, 123456789 / 1024 =
  // 120563.3 gives "120,563K", and 270553174016 / 2^30 = 251.97 gives "252G".
  EXPECT_EQ(su::GroupedInUnit(123456789, 1), "120,563K");
  EXPECT_EQ(su::GroupedInUnit(1536, 1), "2K");  // 1.5 K rounds up
  EXPECT_EQ(su::GroupedInUnit(270553174016LL, 3), "252G");
  EXPECT_EQ(su::GroupedInUnit(int64_t{5} << 40, 4), "5T");
}

// Rounding is decided on the stored binary value. 0.125 is an exact half, so it goes away from
// zero, while 2.675 is stored just below the half. Carries may add a digit, as 9.96 becomes
// "10.0".
TEST(NumberText, RealToTextRoundsHalvesAwayFromZero) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {45.678, 1, "45.7"},
      {9.96, 1, "10.0"},
      {0.04, 1, "0.0"},
      {100, 1, "100.0"},
      {0.125, 2, "0.13"},     // an exact half: away from zero
      {2.675, 2, "2.67"},     // held as 2.67499999...
      {99.996, 2, "100.00"},
      {33.333333, 2, "33.33"},
      {7, 3, "7.000"},
      {1234567.891, 2, "1234567.89"},
      {12.5, 0, "13"},
      {0.5, 0, "1"},
      {-2.5, 0, "-3"},
      {-1.25, 1, "-1.3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(su::RealToText(c.value, c.decimals), c.text);
  }
}

// Random reals of every magnitude against their exact expansion rounded
// by hand: the short expansion the text is read from never decides
// otherwise.
TEST(NumberText, RealToTextAgreesWithTheExactExpansion) {
  // The fixed seed makes every run draw the same 20000 cases.
  std::mt19937_64 random(1991);
  std::vector<char> buf(1500);
  for (int i = 0; i < 20000; ++i) {
    // Shifting the 64-bit draw right by 11 leaves 53 bits, which a double holds exactly. A second
    // draw picks the sign.
    const double mantissa = static_cast<double>(random() >> 11) * (random() % 2 ? 1 : -1);
    // Scaling by 2^0 to 2^-89 and then by 1/10000 spreads magnitudes from about 9e11 down to far
    // below one.
    const double value = std::ldexp(mantissa, -static_cast<int>(random() % 90)) / 1e4;
    const int decimals = static_cast<int>(random() % 24);
    // This prints far more digits than the rounding needs, so the deciding digit comes from the
    // full expansion of the absolute value.
    std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(value));
    const std::string exact(buf.data());
    const size_t point = exact.find('.');
    // Keeps the integer part and the wanted decimals. With 0 decimals the point is dropped too.
    std::string want = exact.substr(0, point + (decimals > 0 ? decimals + 1 : 0));
    // Rounding up the magnitude when the next digit is 5 or more is half away from zero, since the
    // sign is added afterwards.
    if (exact[point + 1 + decimals] >= '5') {  // one unit up in the last digit
      size_t k = want.size();
      // The carry turns 9s into 0s and steps over the point. If it runs off the front, k wraps to
      // npos and a 1 is put in front, so "99.99" becomes "100.00".
      while (k-- > 0 && (want[k] == '9' || want[k] == '.'))
        if (want[k] == '9') want[k] = '0';
      if (k == std::string::npos) {
        want.insert(0, "1");
      } else {
        ++want[k];
      }
    }
    // A minus is added only when some digit is nonzero, so -0.001 at 2 decimals is expected as
    // "0.00".
    if (value < 0 && want.find_first_not_of("0.") != std::string::npos) want.insert(0, "-");
    const std::string got = su::RealToText(value, decimals);
    // Leading blanks of the result are ignored, so RealToText may pad.
    ASSERT_EQ(got.substr(got.find_first_not_of(' ')), want) << value << " " << decimals;
  }
}

}  // namespace
