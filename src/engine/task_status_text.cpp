/*
 * Maps engine values to display texts: status words, error texts looked up by line in a
 * CRLF-separated table, a truncated percent and an h:m:s remaining time.
 */
#include "engine/task_status_text.h"

#include <cmath>
#include <string>


namespace zorvek {

namespace {

// One line per engine exit code, 1 to 32, separated by CRLF.
constexpr char kErrorTable[] =
    "未知错误\r\n"
    "任务超时\r\n"
    "找不到资源\r\n"
    "指定数量的“资源未找到”错误\r\n"
    "下载失败，因为下载速度太慢\r\n"
    "网络问题\r\n"
    "还有未完成的下载\r\n"
    "当需要完成下载时，远程服务器不支持恢复\r\n"
    "磁盘空间不足\r\n"
    "块长度错误\r\n"
    "请勿下载相同文件\r\n"
    "请勿下载相同的信息散列的洪流\r\n"
    "文件已经存在\r\n"
    "重命名文件失败\r\n"
    "不能打开已有文件\r\n"
    "不能创建新的文件\r\n"
    "发生文件I/O错误\r\n"
    "无法创建目录\r\n"
    "名称解析失败\r\n"
    "无法解析该文档\r\n"
    "FTP命令失败\r\n"
    "HTTP响应超时或响应错误\r\n"
    "太多改变发生\r\n"
    "HTTP授权失败\r\n"
    "无法解析bencoded文件（通常是“种子”文件）\r\n"
    "“种子”文件被损坏或丢失的信息\r\n"
    "磁力链不正确\r\n"
    "不正确参数\r\n"
    "由于临时超载或维护，远程服务器无法处理请求\r\n"
    "无法解析RPC请求\r\n"
    "保留错误\r\n"
    "校验和失败";

Text WholeNumber(double value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace

Text StatusWordOf(const Text& engineStatus) {
  if (engineStatus == "active") return "下载";
  if (engineStatus == "paused") return "暂停";
  if (engineStatus == "waiting") return "开始中";
  if (engineStatus == "complete") return "完成";
  if (engineStatus == "removed") return "无项目";
  return engineStatus;
}

Text EngineErrorText(long long errorCode) {
  if (errorCode < 1 || errorCode > 32) return "未知错误";
  std::string_view table = kErrorTable;
  // Skips errorCode − 1 lines. The last line has no CRLF, so for code 32 the final find gives npos
  // and substr keeps the rest of the table.
  for (long long line = 1; line < errorCode; ++line) table = table.substr(table.find("\r\n") + 2);
  return Text(table.substr(0, table.find("\r\n")));
}

Text PercentText(double completed, double total) {
  if (total == 0) return "0";
  // The result is truncated, not rounded: 1023 of 2048 gives 49.95, shown as 49.
  return WholeNumber(std::trunc(completed / total * 100));
}

Text RemainingTimeText(double total, double completed, double speed) {
  // For total 10000, completed 6275 and speed 1: seconds is 3725, hours 1, minutes trunc(62.08 mod
  // 60) = 2, and seconds 3725 − 3600 − 120 = 5, giving "1:2:5".
  double seconds = speed == 0 ? 0 : std::trunc((total - completed) / speed);
  double hours = std::trunc(seconds / 3600);
  double minutes = std::trunc(std::fmod(seconds / 60, 60));
  double secs = seconds - hours * 3600 - minutes * 60;
  return WholeNumber(hours) + ":" + WholeNumber(minutes) + ":" + WholeNumber(secs);
}

}  // namespace zorvek
