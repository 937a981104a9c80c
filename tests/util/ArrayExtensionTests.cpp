/*
 * Tests for the ArrayExtension helpers on vectors, std::array and plain arrays, including what
 * they do with empty callables and empty containers.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "util/ArrayExtension.h"

TEST(ArrayExtensionTest, ForEachVisitsInOrderWithOrWithoutTheIndex) {
    std::vector<std::string> words{"a", "b", "c"};
    std::string joined;
    ArrayExtension::ForEach(words, [&](const std::string& w) { joined += w; });
    ArrayExtension::ForEach(words, [&](const std::string& w, int i) { joined += std::to_string(i) + w; });
    EXPECT_EQ(joined, "abc0a1b2c");

    int plain[] = {1, 2, 3};
    // The action receives a reference to the element, so it can change the array in place.
    ArrayExtension::ForEach(plain, [](int& v) { v *= 10; });
    EXPECT_EQ(plain[2], 30);

    std::function<void(int&)> none;
    ArrayExtension::ForEach(plain, none);  // an empty action does nothing
    EXPECT_EQ(plain[0], 10);
}

TEST(ArrayExtensionTest, FindAndIndexOfGiveTheFirstMatch) {
    std::array<int, 5> values{3, 8, 5, 8, 1};
    // Both 8s and the 5 exceed 4; the first match is the 8 at index 1, and the result points into
    // the array itself rather than at a copy.
    int* found = ArrayExtension::Find(values, [](int v) { return v > 4; });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &values[1]);
    EXPECT_EQ(ArrayExtension::IndexOf(values, [](int v) { return v == 8; }), 1);
    EXPECT_EQ(ArrayExtension::Find(values, [](int v) { return v > 100; }), nullptr);
    EXPECT_EQ(ArrayExtension::IndexOf(values, [](int v) { return v > 100; }), -1);

    // A null function pointer and an empty std::function both count as matching nothing, giving
    // null or -1 instead of being called.
    bool (*nullPredicate)(int) = nullptr;
    EXPECT_EQ(ArrayExtension::Find(values, nullPredicate), nullptr);
    EXPECT_EQ(ArrayExtension::IndexOf(values, std::function<bool(int)>{}), -1);
    EXPECT_EQ(ArrayExtension::IndexOf(std::vector<int>{}, [](int) { return true; }), -1);
}
