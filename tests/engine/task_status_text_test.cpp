/*
 * Checks the display text built from engine task data: words for status names, table lines for
 * error codes, and percent and remaining-time strings.
 */
#include "engine/task_status_text.h"

#include <gtest/gtest.h>

namespace zorvek {
namespace {

TEST(TaskStatusText, StatusWords) {
  const std::pair<Text, Text> cases[] = {
      {"active", "下载"},     {"paused", "暂停"},   {"waiting", "开始中"}, {"complete", "完成"},
      {"removed", "无项目"}, {"error", "error"}, {"seeding", "seeding"}, {"", ""},
  };
  // Names outside the table, such as "error", "seeding" and the empty one, come back unchanged.
  for (const auto& [engine, word] : cases) EXPECT_EQ(StatusWordOf(engine), word) << engine;
}

TEST(TaskStatusText, ErrorTableLinesByCode) {
  EXPECT_EQ(EngineErrorText(1), "未知错误");
  EXPECT_EQ(EngineErrorText(3), "找不到资源");
  EXPECT_EQ(EngineErrorText(4), "指定数量的“资源未找到”错误");
  EXPECT_EQ(EngineErrorText(9), "磁盘空间不足");
  EXPECT_EQ(EngineErrorText(25), "无法解析bencoded文件（通常是“种子”文件）");
  EXPECT_EQ(EngineErrorText(32), "校验和失败");
  // Codes the table does not hold must not break the query.
  EXPECT_EQ(EngineErrorText(0), "未知错误");
  EXPECT_EQ(EngineErrorText(33), "未知错误");
}

TEST(TaskStatusText, PercentAndRemainingTime) {
  const double MiB = 1048576;
  EXPECT_EQ(PercentText(500 * MiB, 1000 * MiB), "50");
  // 500 MiB left at 1 MiB per second is 500 s, shown unpadded as 0:8:20; hours pass 24 without
  // wrapping.
  EXPECT_EQ(RemainingTimeText(1000 * MiB, 500 * MiB, MiB), "0:8:20");
  // Fractions are cut, not rounded: 2 of 3 shows "66", and a zero total shows "0".
  EXPECT_EQ(PercentText(2, 3), "66");
  EXPECT_EQ(PercentText(5, 0), "0");
  EXPECT_EQ(RemainingTimeText(0, 0, 0), "0:0:0");
  EXPECT_EQ(RemainingTimeText(3725, 0, 1), "1:2:5");
  EXPECT_EQ(RemainingTimeText(3725.9, 0, 1), "1:2:5");
  EXPECT_EQ(RemainingTimeText(100 * 3600, 0, 1), "100:0:0");
}

}  // namespace
}  // namespace zorvek
