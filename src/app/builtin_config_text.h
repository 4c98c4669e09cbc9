// The configuration text this build carries: one field per line, each
// written as label "<" value ">" label. Every build serves one package and
// brings its own text; the enciphered "下载地址" must be made with the key
// and byte of the settings table (state/settings.h).
#pragma once

#include <string_view>

namespace zorvek {

inline constexpr std::string_view kBuiltInConfigText =
    "下载器标题<Zorvek示例客户端 高速下载安装>下载器标题\r\n"
    "下载器文件名<ZorvekClient.7z>下载器文件名\r\n"
    "下载地址<1E0002102C393400363B6A142C3837002A002D73F2CE2CF>下载地址\r\n"
    "网页地址<https://zorvek.example.com/>网页地址\r\n"
    "文档名称<腾讯文档id>文档名称";

}  // namespace zorvek
