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

// What one read yields: a number, or a number outside 32 bits.
struct got {
    read_status status;
    int value;
};
constexpr got num(int v) { return {read_status::number, v}; }
constexpr got too_big = {read_status::out_of_range, 0};

struct read_case {
    const char* input;
    std::vector<got> reads;  // what successive reads yield before the end
    const char* rest;        // what is left once the last of them is read
};

TEST(Read, TableOfInputs) {
    const read_case cases[] = {
        {"  -17 ", {num(-17)}, ""},
        {"  -17 x", {num(-17)}, "x"},  // the space after the digits is consumed, no more
        {"abc42", {num(42)}, ""},
        {"-x5", {num(-5)}, ""},
        {"--5", {num(-5)}, ""},
        {"+5", {num(5)}, ""},
        {"5-3", {num(5), num(3)}, ""},
        {"12\n", {num(12)}, ""},
        {"12", {num(12)}, ""},
        {"0", {num(0)}, ""},
        {"-0", {num(0)}, ""},
        {"007", {num(7)}, ""},
        {"/9:", {num(9)}, ""},  // the bytes on either side of the digits are not digits
        {"1:2/3", {num(1), num(2), num(3)}, ""},
        {"- 9 \t\r\n10", {num(-9), num(10)}, ""},
        {"\xff\x80-\xb9\x31", {num(-1)}, ""},  // high bytes are neither digits nor the end ("\x31": '1')
        // The 32-bit limits, on both sides, with and without leading zeros.
        {"2147483647 -2147483648", {num(INT_MAX), num(INT_MIN)}, ""},
        {"0000000000002147483647 -00000000002147483648", {num(INT_MAX), num(INT_MIN)}, ""},
        {"2147483648 1", {too_big, num(1)}, ""},
        {"-2147483649 -1", {too_big, num(-1)}, ""},
        {"00000000002147483648", {too_big}, ""},
        {"4294967296 4294967297 -4294967295", {too_big, too_big, too_big}, ""},
        {"4294967301", {too_big}, ""},            // would wrap to 5
        {"18446744073709551617", {too_big}, ""},  // 2^64 + 1: would wrap to 1
        {"99999999999999999999999999999999999999 7", {too_big, num(7)}, ""},
        {"-2147483648", {num(INT_MIN)}, ""},  // at the end of the input
        {"2147483648", {too_big}, ""},        // likewise
        {"", {}, ""},
        {"  - \n x", {}, ""},  // ends in the skip phase: no number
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
