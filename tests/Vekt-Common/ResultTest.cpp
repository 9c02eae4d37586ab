#include <gtest/gtest.h>

#include "Vekt-Common/Interface/Result.h"

namespace vekt {
namespace {

TEST(ResultTest, DescribesCodesByNumberNameAndMeaning) {
    EXPECT_EQ(DescribeResult(kInvalidFormat), "12 kInvalidFormat: data in a form the engine cannot use");
    EXPECT_EQ(DescribeResult(kFileError), "33 kFileError: a file missing, unreadable or of the wrong kind");
    EXPECT_STREQ(ResultName(kOK), "kOK");
    EXPECT_STREQ(ResultName(kDeviceBusy), "kDeviceBusy");
}

TEST(ResultTest, UndefinedCodesAreNamedAsSuch) {
    EXPECT_STREQ(ResultName(static_cast<EResult>(9)), "unknown result");
    EXPECT_EQ(DescribeResult(static_cast<EResult>(-5)), "-5 unknown result: a code the engine does not define");
}

}  // namespace
}  // namespace vekt
