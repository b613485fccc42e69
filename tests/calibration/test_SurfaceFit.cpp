#include "SurfaceFit.h"
#include <gtest/gtest.h>
TEST(SurfaceFit, Placeholder) {
    EXPECT_EQ(10, SurfaceParameterCount(3));
}
