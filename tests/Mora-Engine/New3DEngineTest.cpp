#include <gtest/gtest.h>

#include "ExpectThrows.h"
#include "Mora-Engine/Mora-Engine.h"

using testing_support::CatchMora;

namespace {

// Whatever implementation a type yields is of no interest here.
void MakeAndDelete(int type) {
    if (mora::I3DEngine* engine = mora::New3DEngine(type)) engine->Delete();
}

}  // namespace

TEST(New3DEngine, UnsupportedTypesThrowAndLeaveTheFlag) {
    for (int legacyType : {0, 1}) {
        MakeAndDelete(legacyType);
        const bool flag = mora::IsLegacyVektDevice();
        for (int type : {3, 7, -1}) {
            const mora::CMoraException failure = CatchMora([&] { mora::New3DEngine(type); });
            EXPECT_EQ(failure.GetMessage(), "Unsupported engine type");
            EXPECT_EQ(failure.GetCallStack(), "::New3DEngine<-");
            EXPECT_EQ(mora::IsLegacyVektDevice(), flag);
        }
    }
}

TEST(New3DEngine, TheLatestCoreTypeDecidesTheLegacyFlag) {
    MakeAndDelete(1);
    EXPECT_TRUE(mora::IsLegacyVektDevice());
    MakeAndDelete(2);
    EXPECT_TRUE(mora::IsLegacyVektDevice());
    MakeAndDelete(0);
    EXPECT_FALSE(mora::IsLegacyVektDevice());
}
