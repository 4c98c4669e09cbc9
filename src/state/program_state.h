// The one record of global state through which the subsystems pass
// configuration and run-time values to each other.
//
// Two threads touch it: the start-up worker writes its fields while the UI
// thread waits in the loading window's modal loop, and the UI code reads them
// only after the loading window is gone; everything later happens on the UI
// thread. Text fields are GBK; storing a new text releases the old one.
#pragma once

#include <cstdint>

#include "core/text.h"
#include "state/download_request.h"

namespace zorvek {

struct ProgramState {
  std::int64_t freeSpaceMb = 0;      // whole MiB free on the drive queried last
  std::uint64_t partialPackageBytes = 0;  // room a partial package took when the download started
  Text packageFileName;              // built-in "下载器文件名"
  Text serviceName;                  // online "网盘名称：【"
  Text gid;                          // engine id of the running download task
  Text shareLink;                    // online "分享地址：【"
  Text resolvedReferer;              // referer derived by the 超星云 resolver
  Text feishuCookies;                // cookies of the 飞书 resolver's first request
  Text museDeviceId;                 // device id made up by the muse云盘 resolver
  Text rpcPort;                      // engine JSON-RPC port, decimal digits
  void* archiverModule = nullptr;    // archiver library loaded in memory
  void* extractProgressRoutine = nullptr;  // progress routine for the archiver (never set)
  Text promptDeletePackage;          // online "提示删除安装包：【"
  std::uintptr_t gdiplusToken = 0;   // non-zero once the graphics layer is started
  Text backgroundMusic;              // online "Bgm：【"
  Text installFolderName;            // online "文件夹名称：【"
  Text mainProgramName;              // online "主程序名称：【"
  Text documentId;                   // decoded built-in "下载地址"
  Text officialSiteUrl;              // built-in "网页地址"
  Text announcement;                 // online "公告内容：【", "。" made line breaks
  Text documentService;              // built-in "文档名称"
  Text backgroundImage;              // online "img：【"
  Text announcementAutoOpen;         // online "公告自动展开：【"
  DownloadRetry downloadRetry;       // the running download while its share is gone
};

// The process-wide instance, zero at start.
ProgramState& State();

// The exit routine: releases every text field; numbers and handles stay.
void FreeGlobalsAtExit();

}  // namespace zorvek
