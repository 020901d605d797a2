#pragma once

// The files of an update in the program's folder, shared by the program and
// the installer. Their names are fixed: nothing the server sends goes into them.
namespace updatefiles {

#ifdef _WIN32
#define FEEDLARK_EXECUTABLE_SUFFIX ".exe"
#else
#define FEEDLARK_EXECUTABLE_SUFFIX ""
#endif

inline constexpr const char* kProgram = "Feedlark" FEEDLARK_EXECUTABLE_SUFFIX;
inline constexpr const char* kInstaller = "iNstaller" FEEDLARK_EXECUTABLE_SUFFIX;
inline constexpr const char* kUpdatesFolder = "updates";
// A new program, for the installer to put in place of kProgram.
inline constexpr const char* kNewProgram = "updates/Feedlark" FEEDLARK_EXECUTABLE_SUFFIX;
// A new setup package, started directly.
inline constexpr const char* kSetupPackage = "updates/FeedlarkSetup" FEEDLARK_EXECUTABLE_SUFFIX;

#undef FEEDLARK_EXECUTABLE_SUFFIX

}  // namespace updatefiles
