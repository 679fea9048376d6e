#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "common/io.hpp"
#include "tests/helpers.hpp"

namespace {

using quibbet::testing::contents;
using quibbet::testing::rest_of;
using quibbet::testing::stream_of;

using quibbet::read_status;

// What one read yields: a number, a number outside 32 bits, or no number.
struct got {
    read_status status;
    int value;
};
constexpr got num(int v) { return {read_status::number, v}; }
constexpr got too_big = {read_status::out_of_range, 0};
constexpr got nan = {read_status::not_number, 0};

struct read_case {
    const char* input;
    std::vector<got> reads;  // what successive reads yield before the end
    const char* rest;        // what is left once the last of them is read
};

// The language of the standard stream extraction of an int: white space,
// an optional sign directly followed by digits; what ends the digits, but
// white space, starts what comes next.
TEST(Read, TableOfInputs) {
    const read_case cases[] = {
        {"  -17 ", {num(-17)}, ""},
        {"  -17 x", {num(-17)}, "x"},  // the space after the digits is consumed, no more
        {"+5", {num(5)}, ""},
        {"5-3", {num(5), num(-3)}, ""},  // the '-' that ends the 5 starts the next number
        {"1-2+3", {num(1), num(-2), num(3)}, ""},
        {"12abc", {num(12), nan}, "abc"},  // glued text: the next read refuses it, and leaves it
        {"9:", {num(9), nan}, ":"},
        {"1.5", {num(1), nan}, ".5"},
        {"1,000", {num(1), nan}, ",000"},
        {"12\n", {num(12)}, ""},
        {"12", {num(12)}, ""},
        {"0", {num(0)}, ""},
        {"-0", {num(0)}, ""},
        {"007", {num(7)}, ""},
        {"9 \t\r\n\v\f10", {num(9), num(10)}, ""},  // the "C" locale's white space, all of it
        // No number: any other byte, a sign without digits right after it.
        {"abc42", {nan}, "abc42"},
        {"/9", {nan}, "/9"},  // the bytes on either side of the digits are not digits
        {"-x5", {nan}, "x5"},
        {"--5", {nan}, "-5"},
        {"- 9", {nan}, " 9"},
        {"+-5", {nan}, "-5"},
        {"\xe2\x88\x92"
         "5",
         {nan},
         "\xe2\x88\x92"
         "5"},  // a Unicode minus, as pasted from a page
        {"\xef\xbb\xbf"
         "3",
         {nan},
         "\xef\xbb\xbf"
         "3"},  // a UTF-8 byte-order mark
        {"\xff\x80"
         "1",
         {nan},
         "\xff\x80"
         "1"},  // high bytes are neither digits nor white space
        {"\x1a"
         "1",
         {nan},
         "\x1a"
         "1"},
        {"1 -", {num(1), nan}, ""},  // a sign at the end of the input
        {"  - \n x", {nan}, " \n x"},
        // The 32-bit limits, on both sides, with and without leading zeros.
        {"2147483647 -2147483648", {num(INT_MAX), num(INT_MIN)}, ""},
        {"0000000000002147483647 -00000000002147483648", {num(INT_MAX), num(INT_MIN)}, ""},
        {"+2147483647 +2147483648", {num(INT_MAX), too_big}, ""},
        {"2147483648 1", {too_big, num(1)}, ""},
        {"-2147483649 -1", {too_big, num(-1)}, ""},
        {"00000000002147483648", {too_big}, ""},
        {"4294967296 4294967297 -4294967295", {too_big, too_big, too_big}, ""},
        {"4294967301", {too_big}, ""},            // would wrap to 5
        {"18446744073709551617", {too_big}, ""},  // 2^64 + 1: would wrap to 1
        {"99999999999999999999999999999999999999 7", {too_big, num(7)}, ""},
        {"12345678901x", {too_big}, "x"},     // past nine digits, glued
        {"-2147483648", {num(INT_MIN)}, ""},  // at the end of the input
        {"2147483648", {too_big}, ""},        // likewise
        {"", {}, ""},
        {" \n\t ", {}, ""},  // white space to the end: no number, the end
        {"1 2 3 ", {num(1), num(2), num(3)}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input \"" << c.input << "\"");
        std::FILE* f = stream_of(c.input);
        ASSERT_NE(f, nullptr);
        for (const got& want : c.reads) {
            int x = 12345;
            ASSERT_EQ(quibbet::read(x, f), want.status);
            EXPECT_EQ(x, want.status == read_status::number ? want.value : 12345);  // stored only if a number
        }
        if (*c.rest != '\0') {
            EXPECT_EQ(rest_of(f), c.rest);
        } else {
            int x = 12345;
            EXPECT_EQ(quibbet::read(x, f), read_status::end);
            EXPECT_EQ(x, 12345);                               // nothing stored without a number
            EXPECT_EQ(quibbet::read(x, f), read_status::end);  // and it stays at the end
        }
        std::fclose(f);
    }
}

TEST(Write, TableOfValues) {
    const std::pair<int, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {-305, "-305"},
        {10, "10"},
        {-1, "-1"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
        {1000000, "1000000"},
    };
    for (const auto& [x, text] : cases) {
        std::FILE* f = quibbet::testing::temp_stream();
        ASSERT_NE(f, nullptr);
        quibbet::write(x, f);
        EXPECT_EQ(contents(f), text);
        std::fclose(f);
    }
}

TEST(ReadWrite, RoundTripOfBoundaryAndRandomValues) {
    std::vector<int> values = {0, 1, -1, 9, 10, -9, -10, 99, 100, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) values.push_back(static_cast<int>(rng()));
    std::FILE* f = quibbet::testing::temp_stream();
    ASSERT_NE(f, nullptr);
    for (int x : values) {
        quibbet::write(x, f);
        quibbet::putc_to(' ', f);
    }
    std::rewind(f);
    for (int want : values) {
        int x = 0;
        ASSERT_EQ(quibbet::read(x, f), read_status::number);
        ASSERT_EQ(x, want);
    }
    int x = 0;
    EXPECT_EQ(quibbet::read(x, f), read_status::end);
    std::fclose(f);
}

}  // namespace
