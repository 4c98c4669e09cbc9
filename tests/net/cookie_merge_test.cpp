/*
 * Tests MergeCookies, which joins two ;-separated cookie lists with the new entries first and
 * writes the result back into the old list, and CollectSetCookies, which gathers Set-Cookie pairs
 * from a response head.
 */
#include <gtest/gtest.h>

#include "net/cookie_merge.h"

namespace zorvek {
namespace {

// b takes its new value, c is dropped because its value is deleted, and a, found only in the old
// list, follows the new entries.
TEST(MergeCookies, NewEntriesWinByNameAndDeletedOnesGo) {
  Text oldList = "a=1; b=2";
  Text newList = "b=3; c=deleted";
  EXPECT_EQ(MergeCookies(oldList, newList), "b=3; a=1");
  EXPECT_EQ(oldList, "b=3; a=1");
}

// Both arguments are trimmed in place, and a repeated name keeps only its first entry.
TEST(MergeCookies, TrimsArgumentsAndKeepsFirstOfRepeatedEntries) {
  Text oldList = " x=1; x=2; y=1;";
  Text newList = "  z=1; z=1 ";
  EXPECT_EQ(MergeCookies(oldList, newList), "z=1; x=1; y=1");
  EXPECT_EQ(newList, "z=1; z=1");
}

// A line spelled set-cookie in lower case is not collected, and a head with no Set-Cookie gives
// empty text.
TEST(CollectSetCookies, TakesThePairBeforeTheFirstAttribute) {
  EXPECT_EQ(CollectSetCookies("HTTP/1.1 200 OK\r\nSet-Cookie: sid=9; Path=/\r\nSet-Cookie: k=1\r\n"
                              "set-cookie: x=1\r\n\r\n"),
            "sid=9; k=1");
  EXPECT_EQ(CollectSetCookies("HTTP/1.1 200 OK\r\n\r\n"), "");
}

}  // namespace
}  // namespace zorvek
