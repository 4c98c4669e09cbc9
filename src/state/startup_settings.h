// Fixed values of the start-up sequence.
#pragma once

namespace zorvek {

// The song fetched when the online document asks for the music "默认".
inline constexpr char kDefaultMusicUrl[] = "https://music.163.com/song/media/outer/url?id=1330348068.mp3";

// The working folder "datatemp" in the per-user application-data folder.
inline constexpr char kWorkFolderName[] = "datatemp";

// File names in the working folder.
inline constexpr char kEngineArchiveName[] = "Aria2.zip";
inline constexpr char kMusicFileName[] = "Bgm.mp3";

// The online value that means "use the built-in one".
inline constexpr char kDefaultValue[] = "默认";

// The only value of "公告自动展开" that opens the announcement at start-up.
inline constexpr char kYes[] = "是";

}  // namespace zorvek
