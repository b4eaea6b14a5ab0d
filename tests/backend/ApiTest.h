#pragma once
// Base of the endpoint tests: each case runs once on SQLite and once on PostgreSQL.
#include "TestServer.h"

#include <gtest/gtest.h>

namespace sl::backend::test {

class ApiTest : public ::testing::TestWithParam<DatabaseKind> {
  protected:
    TestServer server{GetParam()};
};

}  // namespace sl::backend::test

#define STORYLOOM_ON_BOTH_DATABASES(Suite)                                                  \
    INSTANTIATE_TEST_SUITE_P(SQLite, Suite,                                                 \
                             ::testing::Values(::sl::backend::test::DatabaseKind::sqlite)); \
    INSTANTIATE_TEST_SUITE_P(PostgreSQL, Suite,                                             \
                             ::testing::Values(::sl::backend::test::DatabaseKind::postgresql))
