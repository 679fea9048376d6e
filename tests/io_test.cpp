#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "common/io.hpp"
#include "helpers.hpp"

namespace {

using quibbet::testing::contents;
using quibbet::testing::rest_of;
using quibbet::testing::stream_of;

struct read_case {
    const char* input;
    std::vector<int> values;  // what successive reads yield before the end
    const char* rest;         // what is left once the last value is read
};

TEST(Read, TableOfInputs) {
    const read_case cases[] = {
        {"  -17 ", {-17}, ""},
        {"  -17 x", {-17}, "x"},  // the space after the digits is consumed, no more
        {"abc42", {42}, ""},
        {"-x5", {-5}, ""},
        {"--5", {-5}, ""},
        {"5-3", {5, 3}, ""},
        {"12\n", {12}, ""},
        {"12", {12}, ""},
        {"0", {0}, ""},
        {"007", {7}, ""},
        {"- 9 \t\r\n10", {-9, 10}, ""},
        {"\xff\x80-\xb9""1", {-1}, ""},  // high bytes are neither digits nor the end
        {"2147483647 -2147483648", {INT_MAX, INT_MIN}, ""},
        {"2147483648", {INT_MIN}, ""},  // digits wrap modulo 2^32
        {"4294967296 4294967297 -4294967295", {0, 1, 1}, ""},
        {"99999999999999999999", {1661992959}, ""},
        {"", {}, ""},
        {"  - \n x", {}, ""},  // ends in the skip phase: no number
        {"1 2 3 ", {1, 2, 3}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input \"" << c.input << "\"");
        std::FILE* f = stream_of(c.input);
        ASSERT_NE(f, nullptr);
        for (int want : c.values) {
            int x = 12345;
            ASSERT_TRUE(quibbet::read(x, f));
            EXPECT_EQ(x, want);
        }
        if (*c.rest != '\0') {
            EXPECT_EQ(rest_of(f), c.rest);
        } else {
            int x = 12345;
            EXPECT_FALSE(quibbet::read(x, f));
            EXPECT_EQ(x, 12345);  // nothing stored without a number
            EXPECT_FALSE(quibbet::read(x, f));  // and it stays at the end
        }
        std::fclose(f);
    }
}

TEST(Write, TableOfValues) {
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {-305, "-305"}, {10, "10"}, {-1, "-1"},
        {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}, {1000000, "1000000"},
    };
    for (const auto& [x, text] : cases) {
        std::FILE* f = std::tmpfile();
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
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    for (int x : values) {
        quibbet::write(x, f);
        quibbet::putch(' ', f);
    }
    std::rewind(f);
    for (int want : values) {
        int x = 0;
        ASSERT_TRUE(quibbet::read(x, f));
        ASSERT_EQ(x, want);
    }
    int x = 0;
    EXPECT_FALSE(quibbet::read(x, f));
    std::fclose(f);
}

}  // namespace
