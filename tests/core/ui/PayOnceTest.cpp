/*
 * Checks that a PayOnce credits the player's save a single time, however often it is asked to pay.
 * Each case sets the balances, states what is owed, pays twice and reads the UserData singleton
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/save/UserData.h"
#include "core/ui/PayOnce.h"
#include "tests/support/Harness.h"

namespace {

using PayOnceTest = testing_support::Harness;

TEST_F(PayOnceTest, PaysWhatIsOwedOnceWhicheverPathComesFirst) {
    struct Case {
        const char* what;
        PayOnce::Currency currency;
        int owed, raisedTo;  // raisedTo 0: not raised
        int gold, diamonds;  // the save's after every path has asked to pay
    } cases[] = {
        {"gold", PayOnce::Currency::Gold, 25, 0, 125, 10},
        {"gold, doubled before it is paid", PayOnce::Currency::Gold, 25, 50, 150, 10},
        {"diamonds", PayOnce::Currency::Diamonds, 3, 0, 100, 13},
        {"nothing owed", PayOnce::Currency::Gold, 0, 0, 100, 10},
        {"a negative amount owes nothing", PayOnce::Currency::Gold, -5, 0, 100, 10},
    };
    for (const Case& c : cases) {
        UserData* data = UserData::getInstance();
        // The singleton keeps its balances between cases, so both are set again here.
        data->setUserGoldNumber(100);
        data->setUserDiamondNumber(10);
        PayOnce payment(c.currency);
        payment.owe(c.owed);
        // A second owe replaces the amount and does not add to it: 25 raised to 50 pays 50, so 100
        // gold becomes 150, not 175.
        if (c.raisedTo) payment.owe(c.raisedTo);
        const int expected = c.raisedTo ? c.raisedTo : std::max(c.owed, 0);
        EXPECT_EQ(payment.owes(), expected > 0) << c.what;
        EXPECT_EQ(payment.pay(), expected) << c.what;  // the answer, the close, the way out
        EXPECT_EQ(payment.pay(), 0) << c.what;
        EXPECT_FALSE(payment.owes()) << c.what;
        EXPECT_EQ(data->getUserGoldNumber(), c.gold) << c.what;
        EXPECT_EQ(data->getUserDiamondNumber(), c.diamonds) << c.what;
    }
}

}  // namespace
