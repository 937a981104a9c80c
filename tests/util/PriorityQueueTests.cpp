/*
 * Compares PriorityQueue with std::priority_queue over long random runs, then checks small fixed
 * cases and misuse. CompareWithStdHeap takes functions that build the queue and its items, so one
 * loop serves both built-in orders and a custom comparer. The queue has a fixed capacity, and the
 * loop stays within it so that refused calls are tested only in the last case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "util/PriorityQueue.h"

namespace {

struct Job {
    int priority = 0;
    int id = 0;
    bool operator==(const Job&) const = default;
};

// Drives the queue and a std::priority_queue with the same long random sequence of pushes and pops.
template <class T, class StdCompare, class MakeQueue, class MakeItem>
void CompareWithStdHeap(MakeQueue makeQueue, MakeItem makeItem, std::function<bool(const T&, const T&)> samePriority) {
    // The constant seed makes a failing step number reproducible.
    std::mt19937 random(99);
    const int capacity = 64;
    PriorityQueue<T> queue = makeQueue(capacity);
    std::priority_queue<T, std::vector<T>, StdCompare> reference;
    for (int step = 0; step < 20000; ++step) {
        // An empty queue always gets a push and a full one always a pop. In between, 55% pushes
        // let the size drift upward, so the full state is reached as well.
        bool push = reference.empty() || (int(reference.size()) < capacity && random() % 100 < 55);
        if (push) {
            T item = makeItem(random);
            queue.Push(item);
            reference.push(item);
        } else {
            // Items of equal priority may leave the two heaps in different order, so only the
            // priorities are compared.
            ASSERT_TRUE(samePriority(queue.Peek(), reference.top())) << "step " << step;
            T popped = queue.Pop();
            ASSERT_TRUE(samePriority(popped, reference.top())) << "step " << step;
            reference.pop();
        }
        ASSERT_EQ(queue.Count(), int(reference.size()));
    }
}

} // namespace

TEST(PriorityQueueTest, MatchesTheStandardHeapInBothOrders) {
    auto same = [](const int& a, const int& b) { return a == b; };
    auto item = [](std::mt19937& r) { return int(r() % 50); };  // many equal items
    // Mode 1 takes the smallest first, which std::priority_queue does with std::greater; mode 0
    // takes the largest first.
    CompareWithStdHeap<int, std::greater<int>>([](int c) { return PriorityQueue<int>(c, 1); }, item, same);
    CompareWithStdHeap<int, std::less<int>>([](int c) { return PriorityQueue<int>(c, 0); }, item, same);
}

TEST(PriorityQueueTest, MatchesTheStandardHeapWithACustomComparer) {
    struct Later {
        bool operator()(const Job& a, const Job& b) const { return a.priority < b.priority; }
    };
    // A negative result puts a first, so the higher priority leads. Priorities run from -500 to
    // 499, so the subtraction cannot overflow.
    auto byPriorityDescending = [](const Job& a, const Job& b) { return b.priority - a.priority; };
    static int nextId = 0;
    CompareWithStdHeap<Job, Later>([&](int c) { return PriorityQueue<Job>(c, byPriorityDescending); },
                                   [](std::mt19937& r) { return Job{int(r() % 1000) - 500, nextId++}; },
                                   [](const Job& a, const Job& b) { return a.priority == b.priority; });
}

TEST(PriorityQueueTest, OrdersEnumeratesAndKeepsItsItems) {
    PriorityQueue<int> smallest(8, 1), largest(8, 0);
    for (int v : {5, 1, 4}) {
        smallest.Push(v);
        largest.Push(v);
    }
    // Listing returns the items in priority order and leaves them in the queue, as the count of 3
    // afterwards shows.
    EXPECT_EQ(smallest.ToArray(), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(largest.GetEnumerator(), (std::vector<int>{5, 4, 1}));
    EXPECT_EQ(smallest.Count(), 3);
    EXPECT_TRUE(smallest.Contains(4));
    EXPECT_FALSE(smallest.Contains(7));
    EXPECT_EQ(smallest.Pop(), 1);
    EXPECT_EQ(smallest.Pop(), 4);
    EXPECT_EQ(smallest.Pop(), 5);
    // One queue has just been emptied by Pop and the other still holds three items, so Clear is
    // tried on both.
    smallest.Clear();
    EXPECT_EQ(smallest.Count(), 0);
    largest.Clear();
    EXPECT_EQ(largest.Count(), 0);
}

TEST(PriorityQueueTest, MisuseIsReportedAndSafe) {
    engine::LogCapture log;
    PriorityQueue<std::string> none(0, 1);
    EXPECT_FALSE(none.Push("a"));
    EXPECT_EQ(none.Count(), 0);
    PriorityQueue<std::string> negative(-5, 1);
    EXPECT_EQ(negative.Capacity(), 0);
    PriorityQueue<std::string> two(2, 1);
    // With nothing to return, Pop and Peek log an error and give a default value, here an empty
    // string.
    EXPECT_EQ(two.Pop(), "");
    EXPECT_EQ(two.Peek(), "");
    EXPECT_TRUE(two.Push("b"));
    EXPECT_TRUE(two.Push("a"));
    // The third Push exceeds the capacity of 2 and is refused, and the two stored items still come
    // out in order.
    EXPECT_FALSE(two.Push("c"));
    EXPECT_EQ(two.Pop(), "a");
    EXPECT_EQ(two.Pop(), "b");
    EXPECT_EQ(log.Count(engine::Log::Level::Error), 6);
}
