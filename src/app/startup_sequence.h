// The start-up worker: while the loading window is shown, it reads the
// built-in configuration, prepares the working folder, unpacks and starts
// the download engine, reads the online configuration, dresses the main
// window (background, music, announcement) and finally destroys the loading
// window. Runs once, on its own thread; the UI thread meanwhile waits in the
// loading window's modal loop.
#pragma once

#include <cstdint>
#include <functional>

#include "app/startup_view.h"
#include "engine/engine_launch_options.h"

namespace zorvek {

// Runs every step in order. When the engine cannot be started, the working
// folder is deleted, the user is told, the operator's web page is opened
// and the program ends; nothing after that step runs.
void RunStartup(StartupView& view);

// Bounds of the bodies the operator's document names: a window's picture
// and one song. A longer one counts as that fetch failing.
inline constexpr std::int64_t kBackgroundPictureBodyLimit = 16 << 20;
inline constexpr std::int64_t kBackgroundMusicBodyLimit = 32 << 20;

// The steps, in the order RunStartup takes them.
void PrepareWorkFolder();
void PrepareEngineFiles();
bool StartEngineOrEndProgram();
void LoadBackgroundPicture(StartupView& view);
void FetchBackgroundMusic(StartupView& view);
void PresentAnnouncement(StartupView& view);

// How the engine is started: StartAria2Engine unless replaced. Tests put
// their own free ports into the options and start the real engine.
using EngineStarter = std::function<int(EngineLaunchOptions)>;
void SetEngineStarter(EngineStarter starter);  // empty: StartAria2Engine

// The address the music is fetched from: the fixed song for "默认".
Text MusicDownloadUrl(const Text& backgroundMusic);

}  // namespace zorvek
